/*
 * Gives the report tests a bench that produces reports from a test installation, a way to answer
 * message boxes, a PDF reader and a switch for root's file permission override. ReportBench sets
 * up one registry on its two hives and passes it to the generators it makes, and the message
 * numbers of both gather in one list. readPdf depends on pdftotext, so a test asks havePdfTools
 * first.
 */
#include "ViewerTestSupport.h"

#include "settings/SettingFileReader.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kivo::test {

// The message callback captures this, so a bench has to stay where it was constructed.
ReportBench::ReportBench()
    : machine(install.machineHive(), Hive::Access::ReadOnly),
      user(install.userHive(), Hive::Access::ReadWrite),
      registry(machine, user, [this](int n, const QString&) { messages << n; })
{
    EXPECT_TRUE(registry.initializeRegistry());
}

QString ReportBench::profile(const QString& model) const
{
    QString text;
    // A failed read marks the test as failed but does not stop it.
    EXPECT_TRUE(SettingFileReader::readTextFile(install.file(QStringLiteral("profiletemplate/") + model + QStringLiteral(".rc9")), text));
    return text;
}

ReportGenerator ReportBench::generator() const
{
    ReportSettings settings;
    settings.installPath = install.installPath();
    settings.languageKey = QStringLiteral("English");
    // The method is const, so the cast is what lets the callback append to messages. It also
    // captures this: a generator must not report after its bench is gone.
    return ReportGenerator(settings, registry, [this](int n, const QString&) { const_cast<QList<int>&>(messages) << n; });
}

SavedReport ReportBench::produce(ReportGenerator::Kind kind, const QString& model) const
{
    const auto saved = generator().produce(kind, profile(model), temp.file(QStringLiteral("fallback")));
    // value(0) yields 0 when no message was recorded, where plain indexing would be invalid.
    EXPECT_TRUE(saved) << messages.value(0);
    return saved.value_or(SavedReport{});
}

void answerNextMessage(QStringList& texts)
{
    // The list is held by reference until a box opens, so it must live that long.
    onNextModal<QMessageBox>([&texts](QMessageBox* box) {
        texts << box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

bool havePdfTools() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

PdfPages readPdf(const QString& path)
{
    PdfPages pdf;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString xhtml = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern with two alternatives: a page fills groups 1 and 2, a word groups 3 to 7, so an
    // empty group 1 marks a word.
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                       "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const auto& m : tag.globalMatch(xhtml)) {
        if (!m.captured(1).isEmpty()) {
            pdf.sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        QString text = m.captured(7);
        // The ampersand is replaced last; done first, "&amp;lt;" would end up as "<" instead of
        // "&lt;".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
        // A page tag precedes its words, so after the second one the index is 1.
        pdf.words << PdfWord{text, QRectF(topLeft, bottomRight), int(pdf.sizes.size()) - 1};
    }
    return pdf;
}

QString PdfPages::text() const
{
    QStringList all;
    for (const PdfWord& w : words)
        all << w.text;
    return all.join(u' ');
}

namespace {

bool setOverride(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface passes each set as two 32-bit halves; CAP_DAC_OVERRIDE lies in
    // the first.
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1u << CAP_DAC_OVERRIDE;
    if (on)
        data[0].effective |= bit & data[0].permitted;
    else
        data[0].effective &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

WithoutPermissionOverride::WithoutPermissionOverride()
{
    if (geteuid() == 0)
        m_dropped = setOverride(false);
}

WithoutPermissionOverride::~WithoutPermissionOverride()
{
    // Restores only what the constructor managed to drop.
    if (m_dropped)
        setOverride(true);
}

} // namespace kivo::test
