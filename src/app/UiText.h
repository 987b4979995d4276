#pragma once

#include <QList>
#include <QString>

#include "platform/StringTable.h"

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace kivo::app {

// Texts of the string table as the widgets show them.
struct UiText {
    static QString text(int number);
    static QString format(int number, const QList<FormatArg>& args);
    // A menu text without the key part after its tab ("&New\tCtrl+N" gives "&New").
    static QString menuLabel(int number);
    // What a screen reader reads: the label without its mnemonic ampersands.
    static QString plain(const QString& label);
    // objectName and accessible name of a control in one step.
    static void name(QWidget* widget, const QString& objectName, const QString& label);
    // The dialog's "&OK" (1, default) and "&Cancel" (2) buttons, connected to accept and reject.
    static QDialogButtonBox* okCancel(QDialog* dialog, bool withCancel = true);
};

} // namespace kivo::app
