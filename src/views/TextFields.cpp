/*
 * Replaces a field's text with its filtered form, tells whether the focus is still within a page,
 * and hands the focus back to a field.
 */
#include "views/TextFields.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace kivo::TextFields {

void applyFilter(QLineEdit* field, const NumericFilter::Result& result)
{
    if (!result.changed)
        return;
    const QSignalBlocker quiet(field); // the filter does not run again on its own change
    field->selectAll();
    field->insert(result.text);
    field->setCursorPosition(result.caret);
    field->setModified(true);
}

bool focusStayedOn(const QWidget* page)
{
    const QWidget* next = QApplication::focusWidget();
    return next && (next == page || page->isAncestorOf(next));
}

void refocus(QLineEdit* field)
{
    // Runs from the event loop, once the focus change in progress is over; the field may be gone
    // by then.
    QTimer::singleShot(0, field, [field = QPointer<QLineEdit>(field)] {
        if (!field)
            return;
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

} // namespace kivo::TextFields
