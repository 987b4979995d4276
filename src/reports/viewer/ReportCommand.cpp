/*
 * Takes a report from the user's choice to the closed viewer. Pending edits are committed first,
 * because the generator works from the validated document's XML and not from what the page still
 * shows. The margins are switched only around the viewer, so leaving the chooser or failing to
 * produce a report never touches them.
 */
#include "reports/viewer/ReportCommand.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"
#include "reports/PageMargins.h"
#include "reports/viewer/CReportDlg.h"
#include "reports/viewer/CReportOptionDlg.h"
#include "reports/viewer/ViewerText.h"
#include "settings/AppEnvironment.h"

#include <QPointer>

namespace kivo {
namespace {

// Puts the user's margins back however the viewer ends.
class ReportMarginsScope {
public:
    explicit ReportMarginsScope(Hive& user) : m_user(user), m_remembered(PageMargins::setReportMargins(user)) {}
    ~ReportMarginsScope() { PageMargins::restore(m_user, m_remembered); }
    ReportMarginsScope(const ReportMarginsScope&) = delete;
    ReportMarginsScope& operator=(const ReportMarginsScope&) = delete;

private:
    Hive& m_user;
    QStringList m_remembered;
};

} // namespace

void showReport(QWidget* parent, const SavedReport& report, Hive& user)
{
    // Must be declared before the viewer: locals are destroyed in reverse order, so the user's
    // margins return after the viewer is gone, even when an exception leaves this function.
    const ReportMarginsScope margins(user);
    CReportDlg viewer(report, user, parent);
    viewer.exec();
}

void runReportCommand(QWidget* parent, AppEnvironment& environment, CKivoCPSDoc& document,
                      const std::function<bool()>& commitEdits)
{
    QPointer<QWidget> owner(parent);
    // The sink holds a guarded pointer, so a parent destroyed in the meantime reads as null and
    // the message box opens without one.
    const MessageSink messages = [owner](int number, const QString& text) {
        ViewerText::showMessage(owner, number, text);
    };
    try {
        if (commitEdits && !commitEdits())
            return;
        CReportOptionDlg chooser(parent);
        if (chooser.exec() != QDialog::Accepted)
            return;

        const ReportSettings settings = ReportSettings::fromApp(environment);
        const ReportGenerator generator(settings, environment.registry(), messages);
        const auto saved = generator.produce(chooser.selectedKind(), document.DataModel().ValidatedDocument().xml());
        if (saved)
            showReport(parent, *saved, environment.userHive());
    } catch (const CKivoCPSException& e) {
        ShowMessage(messages, e.messageNumber());
    }
}

} // namespace kivo
