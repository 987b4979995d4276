/*
 * Covers saving a copy of a produced report under a name the user picks, and the margins used for
 * printing. A detailed report is copied as it is; a handout takes its pictures along into a folder
 * beside the copy, and its image links are rewritten to match. Save answers with an empty string
 * on success and with a reason otherwise. The margin tests read and write the user hive directly.
 */
#include "platform/Hive.h"
#include "reports/PageMargins.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPictures.h"
#include "reports/ReportSaveAs.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(ReportSaveAsTest, DetailedReportAloneHandoutWithItsPictures)
{
    test::TempFolder folder;
    const QByteArray detailed = ReportGenerator::encodeReport("<html><body>Detailed</body></html>");
    // The two flags say whether the report has pictures and whether it is for a display model.
    const SavedReport plain{folder.write("Report/Detailed Report.htm", detailed), folder.file("Report"), false, false};
    EXPECT_EQ(ReportSaveAs::save(plain, folder.file("copy.htm")), "");
    EXPECT_EQ(test::readAll(folder.file("copy.htm")), detailed);
    EXPECT_FALSE(QFile::exists(folder.file("copy_files")));

    // Mixes upper and lower case and both kinds of quotes, and repeats src="1.jpg" as plain text,
    // where it must not be rewritten.
    const QString html = "<img src=\"HandoutHeader.jpg\"><IMG alt=\"\" SRC='1.jpg'><img src=\"11.jpg\"><p>src=\"1.jpg\" as text</p>";
    const SavedReport handout{folder.write("Report/Customer Handout.htm", ReportGenerator::encodeReport(html)),
                              folder.file("Report"), true, false};
    for (const QString& name : ReportPictures::names(false))
        if (name != "11.jpg")
            folder.write("Report/" + name, name.toUtf8());
    // The blank and the # test the two forms of the name: the folder on disk keeps them, while the
    // link needs %20 and %23, since a bare # would start a fragment.
    const QString target = folder.file("out/Kunde #1.htm");
    ASSERT_TRUE(QDir().mkpath(folder.file("out")));
    EXPECT_EQ(ReportSaveAs::save(handout, target), "");
    EXPECT_EQ(ReportSaveAs::pictureFolder(target), folder.file("out/Kunde #1_files"));
    EXPECT_EQ(ReportPictures::found(folder.file("out/Kunde #1_files"), false).size(), 13);
    EXPECT_EQ(test::readAll(folder.file("out/Kunde #1_files/1.jpg")), "1.jpg");
    // the pictures' references point there, escaped for a link; a missing picture's and text stay
    EXPECT_EQ(ReportGenerator::decodeReport(test::readAll(target)),
              "<img src=\"Kunde%20%231_files/HandoutHeader.jpg\"><IMG alt=\"\" SRC='Kunde%20%231_files/1.jpg'><img src=\"11.jpg\">"
              "<p>src=\"1.jpg\" as text</p>");
}

// Both failures must be told with a reason and must leave the existing target untouched, so
// reading the source has to succeed before the target is replaced.
TEST(ReportSaveAsTest, AFailedSaveLeavesTheTargetAsItWas)
{
    test::TempFolder folder;
    const SavedReport report{folder.write("Detailed Report.htm", ReportGenerator::encodeReport("new")), folder.path(),
                             false, false};
    const QString target = folder.write("existing.htm", "old");
    // the report file went away: nothing to save, the old file stays
    ASSERT_TRUE(QFile::remove(report.path));
    EXPECT_NE(ReportSaveAs::save(report, target), "");
    EXPECT_EQ(test::readAll(target), "old");
    // a path through a file: the reason is told
    folder.write("Detailed Report.htm", ReportGenerator::encodeReport("new"));
    // The target is a file, so nothing can be created beneath it.
    EXPECT_NE(ReportSaveAs::save(report, target + "/x.htm"), "");
    EXPECT_EQ(test::readAll(target), "old");
}

TEST(PageMarginsTest, PrintingMarginsFromTheHiveAndPageSetupsChoice)
{
    test::TempFolder tmp;
    Hive user(tmp.file("user.ini"), Hive::Access::ReadWrite);
    const QString key = PageMargins::pageSetupKey();
    // QMarginsF takes left, top, right, bottom, so the wider margin belongs to the sides.
    const QMarginsF report(0.23667, 0.16667, 0.23667, 0.16667);
    EXPECT_EQ(PageMargins::reportMargins(), report);
    EXPECT_EQ(PageMargins::current(user), report); // nothing stored: the report's

    // Stored text and the left margin expected from it. Blanks around a number are ignored and 0
    // is valid; empty, non-numeric, negative or far too large text, and a decimal comma, fall back
    // to the report's 0.23667.
    const struct {
        QString stored;
        qreal left;
    } cases[] = {{"0.5", 0.5}, {" 1.25 ", 1.25}, {"0", 0}, {"", 0.23667}, {"wide", 0.23667}, {"-1", 0.23667},
                 {"0,5", 0.23667}, {"nan", 0.23667}, {"99", 0.23667}};
    ASSERT_TRUE(user.createKey(key));
    for (const auto& c : cases) {
        ASSERT_TRUE(user.setValue(key, "margin_left", RegValue::sz(c.stored)));
        EXPECT_DOUBLE_EQ(PageMargins::current(user).left(), c.left) << c.stored.toStdString();
        // Nothing is stored for the top, which shows that each side falls back on its own.
        EXPECT_DOUBLE_EQ(PageMargins::current(user).top(), 0.16667);
    }

    // Four different values, so that two swapped sides would be noticed.
    PageMargins::store(user, QMarginsF(1, 0.5, 0.75, 0.25));
    EXPECT_EQ(user.readString(key, "margin_left"), "1.00000");
    EXPECT_EQ(user.readString(key, "margin_right"), "0.75000");
    EXPECT_EQ(user.readString(key, "margin_top"), "0.50000");
    EXPECT_EQ(user.readString(key, "margin_bottom"), "0.25000");
    // A second hive opened on the same file sees the margins, so they have reached the disk while
    // the first one is still open.
    EXPECT_EQ(PageMargins::current(Hive(tmp.file("user.ini"), Hive::Access::ReadOnly)), QMarginsF(1, 0.5, 0.75, 0.25));
}

} // namespace
} // namespace kivo
