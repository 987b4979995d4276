/*
 * Puts messages and questions to the user as modal boxes, all built by run(), and passes plain
 * notices to the notice sink when one is set. Passwords go through a dialog of their own.
 */
#include "app/MessageBoxPrompter.h"

#include "app/CAskPwdDlg.h"
#include "app/UiText.h"
#include "platform/MessageNumbers.h"
#include "radio/CableInventory.h"
#include "settings/AppEnvironment.h"

#include <QMessageBox>
#include <QPushButton>

namespace kivo::app {

int MessageBoxPrompter::run(int number, const QString& text, Style style, int buttons)
{
    // Indexed by style, so the order must follow the values of the Style enum.
    static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Question};
    QMessageBox box(icons[style], AppEnvironment::ApplicationName, text, QMessageBox::StandardButtons(buttons), m_parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setProperty("messageNumber", number);
    // Only a message with nothing to answer: the button closes the box like OK.
    const QString page = m_openHelp && buttons == QMessageBox::Ok ? CableInventory::helpPageIn(text) : QString();
    QPushButton* more = nullptr;
    if (!page.isEmpty()) {
        more = box.addButton(UiText::text(Msg::MoreInformation), QMessageBox::HelpRole);
        UiText::name(more, QStringLiteral("moreInformation"), UiText::plain(more->text()));
    }
    // The help page opens only after the box has closed. The result for the extra button is not a
    // standard button, which does no harm because the callers that pass Ok alone ignore it.
    const int result = box.exec();
    if (more && box.clickedButton() == more)
        m_openHelp(page);
    return result;
}

void MessageBoxPrompter::showMessage(int number, const QString& text, Style style)
{
    // Only unnumbered information goes to the sink; a warning, or information with a number, still
    // gets a box.
    if (style == Information && number == 0 && m_notice) {
        m_notice(text);
        return;
    }
    run(number, text, style, QMessageBox::Ok);
}

void MessageBoxPrompter::showNotice(int number, const QString& text)
{
    if (m_notice)
        m_notice(text);
    else
        run(number, text, Information, QMessageBox::Ok);
}

Prompter::Answer MessageBoxPrompter::askYesNo(int number, const QString& text)
{
    // Anything but Yes counts as No, including a box closed without a choice.
    return run(number, text, Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes ? Yes : No;
}

Prompter::Answer MessageBoxPrompter::askYesNoCancel(int number, const QString& text)
{
    switch (run(number, text, Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    // Closing the box lands here too, so it never passes for a No.
    default: return Cancel;
    }
}

std::optional<QString> MessageBoxPrompter::askPassword(const QString& label)
{
    CAskPwdDlg dialog(label, m_parent);
    // No value means the user cancelled, which differs from an accepted empty password.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

} // namespace kivo::app
