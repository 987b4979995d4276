/*
 * Turns numbered entries of the string table into the texts, accessible names and standard buttons
 * of the widgets. okCancel() takes its captions from text() and passes them to name(), which
 * strips them with plain() for screen readers while the button keeps its mnemonic.
 */
#include "app/UiText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>

namespace kivo::app {

QString UiText::text(int number) { return StringTable::Process().LoadString(number); }

QString UiText::format(int number, const QList<FormatArg>& args) { return StringTable::Process().Format(number, args); }

QString UiText::menuLabel(int number)
{
    QString label = text(number);
    const qsizetype tab = label.indexOf(u'\t');
    return tab < 0 ? label : label.left(tab);
}

QString UiText::plain(const QString& label)
{
    QString out;
    out.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i) {
        // A doubled ampersand is a literal one and a single one only marks the mnemonic: "Save &&
        // E&xit" becomes "Save & Exit".
        if (label[i] == u'&') {
            if (i + 1 < label.size() && label[i + 1] == u'&')
                out += u'&', ++i;
            continue;
        }
        out += label[i];
    }
    // The key part goes before the dots are tested, since they end the label only then:
    // "&Open...\tCtrl+O" becomes "Open...", then "Open".
    const qsizetype tab = out.indexOf(u'\t');
    if (tab >= 0)
        out.truncate(tab);
    if (out.endsWith(QLatin1String("...")))
        out.chop(3);
    return out.trimmed();
}

void UiText::name(QWidget* widget, const QString& objectName, const QString& label)
{
    widget->setObjectName(objectName);
    widget->setAccessibleName(plain(label));
}

} // namespace kivo::app

namespace kivo::app {

QDialogButtonBox* UiText::okCancel(QDialog* dialog, bool withCancel)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(text(140), QDialogButtonBox::AcceptRole);
    name(ok, QStringLiteral("1"), ok->text());
    ok->setDefault(true);
    if (withCancel) {
        QPushButton* cancel = buttons->addButton(text(141), QDialogButtonBox::RejectRole);
        name(cancel, QStringLiteral("2"), cancel->text());
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace kivo::app
