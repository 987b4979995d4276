#pragma once

#include "ViewRig.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace kivo::test {

// Puts the focus into a field, selects its text and types over it, key by key.
inline QLineEdit* typeInto(ViewRig& rig, int fieldId, const QString& text)
{
    auto* field = rig.control<QLineEdit>(fieldId);
    EXPECT_TRUE(field) << fieldId;
    if (!field)
        return nullptr;
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    return field;
}

// Leaves the focused control with Tab, and lets a refused field take the focus back.
inline void tabAway()
{
    if (QWidget* w = QApplication::focusWidget())
        QTest::keyClick(w, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

// The focused control's identifier.
inline QString focused()
{
    QCoreApplication::processEvents();
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

} // namespace kivo::test
