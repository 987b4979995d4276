/*
 * Drives the report chooser with synthetic keys and clicks and checks how it closes and which kind
 * of report it then names. A test builds a Chooser, which shows the dialog and looks up its child
 * widgets by object name, then sends input either straight to the shown dialog or through run(),
 * which enters the modal loop. The outcome comes in two parts: exec() tells accepted from
 * rejected, and selectedKind() tells which row was taken.
 */
#include "ViewerTestSupport.h"
#include "reports/viewer/CReportOptionDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kivo {
namespace {

// The dialog must stay the first member: the pointers below are initialised in declaration order
// by searching its children.
struct Chooser {
    CReportOptionDlg dialog;
    QListWidget* list = dialog.findChild<QListWidget*>("1082");
    QPushButton* ok = dialog.findChild<QPushButton*>("1");
    QPushButton* cancel = dialog.findChild<QPushButton*>("2");

    Chooser()
    {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // The rectangle is in viewport coordinates, so clicks at this point go to list->viewport() and
    // not to the list itself.
    QPoint rowCentre(int row) const { return list->visualItemRect(list->item(row)).center(); }
    // Runs the dialog as the Report command does; drive is what the user does in it.
    int run(const std::function<void()>& drive)
    {
        // Queued before exec(), which blocks until the dialog closes; the timer fires inside its
        // event loop.
        QTimer::singleShot(0, &dialog, drive);
        return dialog.exec();
    }
};

TEST(CReportOptionDlgTest, TwoRowsWithPicturesTheHandoutChosen)
{
    Chooser c;
    ASSERT_TRUE(c.list && c.ok && c.cancel);
    EXPECT_EQ(c.dialog.windowTitle(), "Reports");
    EXPECT_EQ(c.dialog.findChild<QLabel*>("1083")->text(), "Choose a report template.");
    EXPECT_EQ(c.list->accessibleName(), "Choose a report template.");
    EXPECT_EQ(c.ok->accessibleName(), "OK");
    EXPECT_EQ(c.cancel->accessibleName(), "Cancel");
    ASSERT_EQ(c.list->count(), 2);
    EXPECT_EQ(c.list->item(0)->text(), "Customer Handout");
    EXPECT_EQ(c.list->item(1)->text(), "Detailed Report");
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(c.list->item(row)->icon().isNull());
        // actualSize() never exceeds the size asked for, so equality means the picture really
        // fills 25 by 20.
        EXPECT_EQ(c.list->item(row)->icon().actualSize(QSize(25, 20)), QSize(25, 20));
    }
    EXPECT_TRUE(c.list->item(0)->isSelected());
    EXPECT_EQ(c.dialog.focusWidget(), c.list); // focused once the window is active
    EXPECT_TRUE(c.ok->isEnabled());
    if (const QString dir = qEnvironmentVariable("KIVOCPS_SCREENSHOT_DIR"); !dir.isEmpty())
        c.dialog.grab().save(dir + "/report-chooser.png");

    // Enter takes the selected row
    EXPECT_EQ(c.run([&] { QTest::keyClick(c.list, Qt::Key_Return); }), QDialog::Accepted);
    EXPECT_EQ(c.dialog.selectedKind(), ReportGenerator::Kind::Handout);
}

TEST(CReportOptionDlgTest, OkOnlyWhileARowIsSelected)
{
    Chooser c;
    QTest::mouseClick(c.list->viewport(), Qt::LeftButton, Qt::ControlModifier, c.rowCentre(0)); // unselects it
    EXPECT_TRUE(c.list->selectedItems().isEmpty());
    EXPECT_FALSE(c.ok->isEnabled());
    QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, c.rowCentre(1));
    EXPECT_TRUE(c.ok->isEnabled());
    EXPECT_EQ(c.run([&] { QTest::mouseClick(c.ok, Qt::LeftButton); }), QDialog::Accepted);
    EXPECT_EQ(c.dialog.selectedKind(), ReportGenerator::Kind::Detailed);
}

TEST(CReportOptionDlgTest, DoubleClickChoosesCancelAndEscapeDoNot)
{
    Chooser c;
    EXPECT_EQ(c.run([&] {
        QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, c.rowCentre(1));
        QTest::mouseDClick(c.list->viewport(), Qt::LeftButton, {}, c.rowCentre(1));
    }), QDialog::Accepted);
    EXPECT_EQ(c.dialog.selectedKind(), ReportGenerator::Kind::Detailed);

    // A fresh Chooser for each refusal keeps the earlier Accepted result out of the check.
    Chooser second;
    EXPECT_EQ(second.run([&] { QTest::keyClick(second.list, Qt::Key_Escape); }), QDialog::Rejected);
    Chooser third;
    EXPECT_EQ(third.run([&] { QTest::mouseClick(third.cancel, Qt::LeftButton); }), QDialog::Rejected);
}

} // namespace
} // namespace kivo
