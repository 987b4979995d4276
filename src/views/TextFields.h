#pragma once

#include "platform/NumericFilter.h"

class QLineEdit;
class QWidget;

namespace kivo {

// What the pages' typed fields share: the number filter, when a field commits, and the focus that
// goes back to a refused field.
namespace TextFields {

// Puts a filtered text into the field as one edit the field can undo, the caret where it says.
void applyFilter(QLineEdit* field, const NumericFilter::Result& result);
// Whether the focus went to another control of the page or to the page itself (not to the tree,
// a menu or another window), so that a field that lost it commits.
bool focusStayedOn(const QWidget* page);
// Focuses the field with its whole text selected, once the message in front of it is gone.
void refocus(QLineEdit* field);

} // namespace TextFields

} // namespace kivo
