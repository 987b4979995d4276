/*
 * Gives the report windows their string-table texts, their widget names and their message boxes.
 */
#include "reports/viewer/ViewerText.h"

#include "platform/StringTable.h"
#include "settings/AppEnvironment.h"

#include <QMessageBox>
#include <QWidget>

namespace kivo::ViewerText {

QString text(int number) { return StringTable::Process().LoadString(number); }

void name(QWidget* widget, const QString& objectName, const QString& label)
{
    widget->setObjectName(objectName);
    QString plain = label;
    // A doubled ampersand is parked as \x01 so that removing the mnemonic marks spares it: "Save
    // && &Print" becomes "Save & Print".
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    widget->setAccessibleName(plain);
}

void showMessage(QWidget* parent, int number, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, AppEnvironment::ApplicationName, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("message%1").arg(number));
    // The number stays readable on the box apart from its object name.
    box.setProperty("messageNumber", number);
    box.exec();
}

} // namespace kivo::ViewerText
