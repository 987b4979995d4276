#pragma once

#include <QString>

class QWidget;

namespace kivo {

// Texts of the report windows, from the string table.
namespace ViewerText {

QString text(int number);
// objectName is the control's identifier; the accessible name its label without "&".
void name(QWidget* widget, const QString& objectName, const QString& label);
// A message box with the application's caption, modal over parent.
void showMessage(QWidget* parent, int number, const QString& text);

} // namespace ViewerText
} // namespace kivo
