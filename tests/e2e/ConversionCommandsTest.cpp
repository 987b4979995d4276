/*
 * Converts radio files to profiles and back through the command line and compares the results as
 * exact text. The first test holds image2xml against a stored reference, once on stdout and once
 * through -o. The second goes round for each radio: decode it, apply the profile to the same radio
 * with xml2image, decode the result and expect the same profile. The last one checks the exit
 * codes and output for input that cannot be used.
 */
#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kivo;

namespace {
const QString kRadios = QStringLiteral(KIVOCPS_TESTS_DIR "/codeplug/data/");
}

TEST(CliConversions, Image2XmlPrintsTheExactProfileTextAndWritesIt)
{
    test::TestInstallation install;
    test::TempFolder tmp;
    const QByteArray expected = test::readAll(kRadios + "uhf19.xml");
    // An empty reference would equal an empty output, so the test stops here before the
    // comparisons mean nothing.
    ASSERT_FALSE(expected.isEmpty());
    const test::CliRun printed = test::runCli(install, {"image2xml", kRadios + "uhf19.radio"});
    EXPECT_EQ(printed.code, 0) << printed.err.toStdString();
    EXPECT_EQ(printed.out.toUtf8(), expected);

    const QString out = tmp.file("uhf19.xml");
    EXPECT_EQ(test::runCli(install, {"image2xml", kRadios + "uhf19.radio", "-o", out}).code, 0);
    EXPECT_EQ(test::readAll(out), expected);
}

TEST(CliConversions, Xml2ImageOfTheDecodedProfileLeavesEveryRadioAsItWas)
{
    test::TestInstallation install;
    test::TempFolder tmp;
    // the radios of every model this installation takes (a profile of another region is refused,
    // as check and write refuse it)
    QStringList radios = {kRadios + "uhf122.radio"};
    for (const QString& name : QDir(install.file("demo")).entryList({"*.radio"}, QDir::Files))
        radios << install.file("demo/" + name);
    // The list has to hold uhf122 and at least six demo radios. With an empty demo folder the loop
    // would still pass, having tried a single radio.
    ASSERT_GE(radios.size(), 7);
    for (const QString& source : radios) {
        const QString radio = QFileInfo(source).completeBaseName();
        const QString xml = tmp.file(QString("%1.xml").arg(radio));
        const QString written = tmp.file(QString("%1-written.radio").arg(radio));
        ASSERT_EQ(test::runCli(install, {"image2xml", source, "-o", xml}).code, 0) << radio.toStdString();
        const test::CliRun dry = test::runCli(install, {"xml2image", xml, "--radio", source, "-o", written});
        ASSERT_EQ(dry.code, 0) << radio.toStdString() << dry.err.toStdString();
        // what the radio would hold after the write reads back as the same profile
        const test::CliRun again = test::runCli(install, {"image2xml", written});
        // The profile texts are compared, not the radio files, so a difference in bytes that the
        // profile does not show goes unnoticed here.
        EXPECT_EQ(again.out.toUtf8(), test::readAll(xml)) << radio.toStdString();
    }
}

TEST(CliConversions, BadInputIsRefusedWithItsReason)
{
    test::TestInstallation install;
    test::TempFolder tmp;
    // The third line is the bad one: it has no colon after the address, and zz is not a
    // hexadecimal byte.
    const QString broken = tmp.write("broken.radio", "# a radio\n10000: 00 11\n10010 zz\n");
    const test::CliRun r = test::runCli(install, {"image2xml", broken});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("3")) << r.err.toStdString(); // the line number
    // Nothing may reach stdout on failure, or a redirected output would hold part of a profile.
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_NE(test::runCli(install, {"image2xml", tmp.file("absent.radio")}).code, 0);
    // The profile is good but --radio is missing, so this is wrong usage with exit 2.
    EXPECT_EQ(test::runCli(install, {"xml2image", kRadios + "uhf19.xml"}).code, 2);
}
