/*
 * Checks the printing of reports on three levels: as rewritten table tags in a string, as a
 * laid-out QTextDocument, and as a PDF read back word by word. The PDF tests share one path:
 * ReportBench generates the HTML, printToPdf writes it and returns the page count together with
 * the words and boxes found in the file, and the test compares those boxes with the margins. The
 * PDF tests skip themselves when pdftotext is missing; the string and layout tests run without it.
 */
#include "ViewerTestSupport.h"
#include "reports/PageMargins.h"
#include "reports/render/ReportPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPageRanges>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::PdfPages;
using test::PdfWord;
using test::ReportBench;

// Margins are given in inches but word boxes come in points, so a margin of 0.5 inch is compared
// as 36.
constexpr qreal kInch = 72.0; // points

TEST(ReportPrinterTest, TablesGetTheWidthTheStyleSheetGivesTheirClass)
{
    // The rules differ in spacing, final semicolon and unit. A percentage is expected to stay as
    // it is, while 640px becomes a bare 640, because the HTML width attribute takes pixels without
    // a unit.
    const QString style = "<style>table.std { width: 100%; } table.wide {border:0; width:640px} "
                          "table.capped { max-width: 50% }</style>";
    // The width goes in right after the tag name and the rest of the tag keeps its quotes and
    // capitals. One matching name in a list of classes is enough.
    const struct {
        QString table;
        QString expected;
    } cases[] = {
        {"<table class=\"std\" border=\"1\">", "<table width=\"100%\" class=\"std\" border=\"1\">"},
        {"<table class='std'>", "<table width=\"100%\" class='std'>"},
        {"<TABLE CLASS=std>", "<TABLE width=\"100%\" CLASS=std>"},
        {"<table class=\"ItemVal std\">", "<table width=\"100%\" class=\"ItemVal std\">"},
        {"<table class=\"wide\">", "<table width=\"640\" class=\"wide\">"},
        {"<table class=\"std\" width=\"50%\">", "<table class=\"std\" width=\"50%\">"}, // its own width stays
        {"<table class=\"other\">", "<table class=\"other\">"},
        {"<table class=\"capped\">", "<table class=\"capped\">"},                   // max-width is no width
        {"<table>", "<table>"},
    };
    for (const auto& c : cases) {
        // The style sheet is part of the comparison, so it has to come back unchanged as well.
        EXPECT_EQ(ReportPrinter::honourTableWidths(style + c.table), style + c.expected) << c.table.toStdString();
        EXPECT_EQ(ReportPrinter::honourTableWidths(c.table), c.table); // no style sheet, nothing to honour
    }
}

// The inner table of the dealer block: one row, three cells, the first holding the left text.
QTextTable* dealerTable(QTextFrame* frame, const QString& leftText)
{
    // Searches depth first: each child frame is tested before its own children are. The cast gives
    // null for a frame that is no table, and the left text tells the dealer table from other
    // tables with three columns.
    for (QTextFrame* child : frame->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(child);
        if (table && table->columns() == 3 && table->cellAt(0, 0).firstCursorPosition().block().text().startsWith(leftText))
            return table;
        if (QTextTable* inner = dealerTable(child, leftText))
            return inner;
    }
    // Also reached by a frame without children, which ends the recursion. Callers must check for
    // null.
    return nullptr;
}

TEST(ReportPrinterTest, DealerBlockSpansTheSheetInThirdsOnScreen)
{
    ReportBench bench;
    ASSERT_TRUE(bench.setDealer({"Shop", "Thanks", "Phone"})); // short texts: nothing but its width widens it
    const auto html = bench.generator().genSpecReport(bench.profile(ReportBench::rotaryModel()));
    ASSERT_TRUE(html);
    // Two widths show that the table follows the sheet. With a document margin of 4, for example,
    // the content at 600 is 592, so the table must be wider than about 574 and each column within
    // about 18 of 197.
    for (int width : {600, 1000}) {
        QTextDocument doc;
        ReportPrinter::prepare(doc, *html, bench.generator().reportFolder());
        doc.setTextWidth(width);
        QTextTable* table = dealerTable(doc.rootFrame(), "Shop");
        ASSERT_TRUE(table);
        const qreal content = width - 2 * doc.documentMargin();
        EXPECT_GT(doc.documentLayout()->frameBoundingRect(table).width(), 0.97 * content) << width;
        for (int column = 0; column < 3; ++column) {
            const QRectF cell = doc.documentLayout()->blockBoundingRect(table->cellAt(0, column).firstCursorPosition().block());
            EXPECT_NEAR(cell.width(), content / 3, content * 0.03) << width << " column " << column;
        }
    }
}

struct Printed {
    int pages = 0;
    PdfPages pdf;
};

Printed printToPdf(const QString& html, const QString& folder, const QString& path, const QMarginsF& inches,
                   const QPageRanges& ranges = {})
{
    Printed printed;
    {
        // The enclosing braces destroy the writer before readPdf opens the path, so the file is
        // complete and closed by then.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(inches, QPageLayout::Inch);
        // Empty ranges, the default, mean the whole document.
        writer.setPageRanges(ranges);
        printed.pages = ReportPrinter::print(html, folder, writer);
    }
    printed.pdf = test::readPdf(path);
    return printed;
}

QList<PdfWord> wordsOf(const PdfPages& pdf, const QString& text)
{
    // Matches whole words exactly, capitals included, and keeps their order in the PDF. The list
    // is empty when nothing matches, so callers check it before first() or last().
    QList<PdfWord> found;
    for (const PdfWord& w : pdf.words)
        if (w.text == text)
            found << w;
    return found;
}

TEST(ReportPrinterTest, PaperHasTheMarginsAndTheDealerBlockInThirds)
{
    if (!test::havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ReportBench bench;
    ASSERT_TRUE(bench.setDealer({"Shop\r\nSpringfield", "Thank you", "Phone\r\ndealer@example.com"}));
    const auto html = bench.generator().genSpecReport(bench.profile(ReportBench::displayModel()));
    ASSERT_TRUE(html);
    // Four different values, so that mixed-up sides show: 36, 72, 54 and 18 points.
    const QMarginsF margins(0.5, 1.0, 0.75, 0.25); // left, top, right, bottom
    const Printed printed = printToPdf(*html, bench.generator().reportFolder(), bench.temp.file("h.pdf"), margins);
    ASSERT_GT(printed.pages, 0);
    ASSERT_EQ(printed.pdf.sizes.size(), printed.pages);
    const QSizeF page = printed.pdf.sizes.first();
    const qreal left = margins.left() * kInch, right = page.width() - margins.right() * kInch;
    // Both start at the opposite edge, so the first word already replaces them.
    qreal leftmost = page.width(), rightmost = 0;
    for (const PdfWord& w : printed.pdf.words) {
        leftmost = qMin(leftmost, w.box.left());
        rightmost = qMax(rightmost, w.box.right());
        EXPECT_GE(w.box.top(), margins.top() * kInch - 0.5) << w.text.toStdString();
        EXPECT_LE(w.box.bottom(), page.height() - margins.bottom() * kInch + 0.5) << w.text.toStdString();
    }
    // Some text must really reach the left margin, whereas on the right the margin is only a
    // limit.
    EXPECT_NEAR(leftmost, left, 6);
    EXPECT_LE(rightmost, right + 0.5);

    // the dealer's columns: left at the left margin, right at the right one, the notes in the middle
    const auto springfield = wordsOf(printed.pdf, "Springfield");
    const auto mail = wordsOf(printed.pdf, "dealer@example.com");
    const auto thank = wordsOf(printed.pdf, "Thank");
    const auto you = wordsOf(printed.pdf, "you");
    ASSERT_EQ(springfield.size(), 1);
    ASSERT_EQ(mail.size(), 1);
    ASSERT_FALSE(thank.isEmpty());
    ASSERT_FALSE(you.isEmpty());
    // On A4, about 595 points wide, left is 36 and right 541, so the middle checked below is 288.5
    // and not the centre of the sheet.
    const qreal padding = 8; // of the two tables around the texts
    EXPECT_NEAR(springfield.first().box.left(), left, padding);
    EXPECT_NEAR(mail.first().box.right(), right, padding);
    EXPECT_NEAR((thank.last().box.left() + you.last().box.right()) / 2, (left + right) / 2, padding);
}

TEST(ReportPrinterTest, LongDealerTextsStayInTheirColumnsOnThePage)
{
    if (!test::havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ReportBench bench;
    QString word;
    // 28 rounds of nine letters give 252, cut to 250: one word without a blank to wrap at.
    while (word.size() < 250)
        word += "Radiohaus";
    word.truncate(250);
    QStringList lines;
    for (int i = 1; i <= 25; ++i)
        lines << QString("Line%1").arg(i, 2, 10, QChar('0'));
    // 25 lines of six characters with two for each break make 198, so left(250) cuts nothing off.
    const QString middle = lines.join("\r\n").left(250);
    QString prose;
    while (prose.size() < 240)
        prose += "Call us any day between eight and six. ";
    // Seven sentences of 39 characters make 273. The cut at 250 falls just after a blank, and
    // trimming it leaves 249, which the words joined by single blanks can equal.
    prose = prose.left(250).trimmed();
    ASSERT_TRUE(bench.setDealer({word, middle, prose}));
    const auto html = bench.generator().genSpecReport(bench.profile(ReportBench::rotaryModel()));
    ASSERT_TRUE(html);
    const QMarginsF margins = PageMargins::reportMargins();
    const Printed printed = printToPdf(*html, bench.generator().reportFolder(), bench.temp.file("long.pdf"), margins);
    ASSERT_GT(printed.pages, 0);
    const QSizeF page = printed.pdf.sizes.first();
    const qreal left = margins.left() * kInch, right = page.width() - margins.right() * kInch;
    const qreal third = (right - left) / 3;
    const qreal slack = (right - left) * 0.02; // the three cells are 33% wide each

    for (const PdfWord& w : printed.pdf.words) {
        EXPECT_GE(w.box.left(), left - 1) << w.text.toStdString();
        EXPECT_LE(w.box.right(), right + 1) << w.text.toStdString();
    }
    const auto first = wordsOf(printed.pdf, lines.first());
    ASSERT_EQ(first.size(), 1);
    const PdfWord& top = first.first(); // the dealer block starts on its line

    // the long word whole, wrapped inside the left third
    const auto inDealerBlock = [&top](const PdfWord& w) {
        // Words on later pages all count as dealer block, which holds only while nothing else is
        // printed after it.
        return w.page > top.page || (w.page == top.page && w.box.top() >= top.box.top() - 1);
    };
    // The pieces are joined without a blank, so a letter lost or moved at a wrap shows up.
    QString longWord;
    for (const PdfWord& w : printed.pdf.words)
        if (inDealerBlock(w) && w.box.right() <= left + third + 1)
            longWord += w.text;
    EXPECT_EQ(longWord.toStdString(), word.toStdString());

    // every line of the notes centred in the middle third
    for (const QString& text : middle.split("\r\n")) {
        const auto line = wordsOf(printed.pdf, text);
        ASSERT_EQ(line.size(), 1) << text.toStdString();
        EXPECT_NEAR(line.first().box.center().x(), (left + right) / 2, 6) << text.toStdString();
    }
    // the contact text whole, in the right third
    QStringList contact;
    for (const PdfWord& w : printed.pdf.words)
        if (inDealerBlock(w) && w.box.left() >= right - third - slack)
            contact << w.text;
    EXPECT_EQ(contact.join(' ').toStdString(), prose.toStdString());
}

TEST(ReportPrinterTest, WideChannelTablesShrinkInsteadOfBreakingNumbers)
{
    if (!test::havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ReportBench bench;
    const QString profile = bench.profile(ReportBench::displayModel());
    const auto html = bench.generator().genOverviewReport(profile);
    ASSERT_TRUE(html);
    const Printed printed = printToPdf(*html, bench.generator().reportFolder(), bench.temp.file("d.pdf"),
                                       PageMargins::reportMargins());
    // The page range below needs a second page.
    ASSERT_GT(printed.pages, 1);
    // each frequency of a channel appears whole in the frequency table and in the channel table
    for (const QString mhz : {"446.006250", "446.018750", "446.068750"})
        EXPECT_GE(wordsOf(printed.pdf, mhz).size(), 3) << mhz.toStdString();

    // a page range prints only those pages
    const Printed second = printToPdf(*html, bench.generator().reportFolder(), bench.temp.file("p2.pdf"),
                                      PageMargins::reportMargins(), QPageRanges::fromString("2"));
    EXPECT_EQ(second.pages, 1);
    ASSERT_EQ(second.pdf.sizes.size(), 1);
    // Pages count from 0, so page two of the full print is index 1.
    QStringList pageTwo;
    for (const PdfWord& w : printed.pdf.words)
        if (w.page == 1)
            pageTwo << w.text;
    EXPECT_EQ(second.pdf.text(), pageTwo.join(' '));

    // a file that cannot be made is no page at all
    QPdfWriter nowhere(bench.temp.file("no/such/folder/d.pdf"));
    EXPECT_EQ(ReportPrinter::print(*html, bench.generator().reportFolder(), nowhere), -1);
}

} // namespace
} // namespace kivo
