/*
 * Runs a CKivoCPSDoc through its life: checking a file, opening it, making one from a template or
 * a radio's text, and saving. The test bed supplies the installation, writes profiles with chosen
 * replacements and records messages, while ScriptedUi answers in place of the windows. The tests
 * compare message numbers, files on disk and the document in memory; the last two can differ,
 * since fields added on opening are taken off the file again by a save.
 */
#include "ProfileTestbed.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/SettingFileReader.h"
#include "xml/XmlNames.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::ProfileTestbed;
using kivo::test::readAll;

namespace {

// Each answer is a field a test sets beforehand, and the request is kept for checking afterwards.
// An empty savePath means the user cancelled, and answer starts as Cancel, so a test has to choose
// Yes or No itself.
class ScriptedUi : public CProfileDocumentUi {
public:
    bool commitEdits() override { ++commits; return commitOk; }
    QString askSavePath(const SaveRequest& request) override { lastRequest = request; return savePath; }
    Answer askSaveChanges(const QString& name) override { askedFor = name; return answer; }

    int commits = 0;
    bool commitOk = true;
    QString savePath;
    SaveRequest lastRequest;
    Answer answer = Cancel;
    QString askedFor;
};

class CKivoCPSDocTest : public ::testing::Test {
protected:
    // Each pair is a text and its replacement in the bed's standard profile; the path of the
    // written file comes back. The name is the same by default, so the acceptance cases write to
    // one path in turn.
    QString profileFile(const QList<QPair<QString, QString>>& changes = {}, const char* name = "p.rc9")
    {
        return bed.writeFile(QString::fromLatin1(name), ProfileTestbed::profileText(changes));
    }
    // The numbers keep the order shown, so comparing with a list also proves that no further
    // message appeared.
    QList<int> messageNumbers() const
    {
        QList<int> numbers;
        for (const auto& m : bed.messages)
            numbers << m.first;
        return numbers;
    }
    // Reads through SettingFileReader because a saved profile is scrambled, and sets the selection
    // namespaces, without which the dfns: prefix in the callers' queries means nothing.
    static XmlDocument savedDocument(const QString& path)
    {
        QString text;
        EXPECT_TRUE(SettingFileReader::readTextFile(path, text));
        XmlDocument doc;
        doc.setSelectionNamespaces(dfnsSelectionNamespaces());
        EXPECT_TRUE(doc.loadXml(text)) << text.left(200).toStdString();
        return doc;
    }

    ProfileTestbed bed;
    ScriptedUi ui;
};

} // namespace

TEST_F(CKivoCPSDocTest, AcceptanceCheck)
{
    struct Case {
        QList<QPair<QString, QString>> changes;
        bool accepted;
        QList<int> messages;
        const char* text; // part of the last message
    };
    // Version 3 is refused with 342 while the phase is R, and the same version passes with phase
    // Dev. A vox_level of 12 is refused with 135, the number also used for text that does not
    // parse.
    const Case cases[] = {
        {{}, true, {}, ""},
        // Region 12 is named in the model-region table: 310 followed by 503 with its name.
        {{{"model=\"AUR41607\"", "model=\"AUR41612\""}}, false, {310}, "region. Please use the \"Asia\"."},
        {{{"model=\"AUR41607\"", "model=\"AUR41613\""}}, false, {310}, "region."}, // named with an empty name
        {{{"model=\"AUR41607\"", "model=\"AUR41609\""}}, false, {310}, "region."},
        {{{"codeplug_version=\"1\"", "codeplug_version=\"3\""}}, false, {342}, "Please update your CPS."},
        {{{"codeplug_version=\"1\"", "codeplug_version=\"3\""}, {"codeplug_phase=\"R\"", "codeplug_phase=\"Dev\""}}, true, {}, ""},
        // the reason names the file, the field and where it is
        {{{"vox_level=\"2\"", "vox_level=\"12\""}}, false, {135}, "vox_level=\"12\""},
    };
    for (const Case& c : cases) {
        // The bed lives through the whole loop, so messages of the previous case have to go first.
        bed.messages.clear();
        const QString path = profileFile(c.changes);
        SCOPED_TRACE(ProfileTestbed::profileText(c.changes).section(QLatin1Char('\n'), 2, 2).toStdString());
        EXPECT_EQ(CKivoCPSDoc::CheckProfileFile(path, bed.environment()), c.accepted);
        EXPECT_EQ(messageNumbers(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_TRUE(bed.messages.last().second.contains(QString::fromLatin1(c.text))) << bed.messages.last().second.toStdString();
        }
        // The open that loads the file once refuses the same with the same messages, and keeps nothing.
        const auto shown = bed.messages;
        bed.messages.clear();
        CKivoCPSDoc doc(bed.environment(), &ui);
        EXPECT_EQ(doc.OnOpenCheckedDocument(path), c.accepted);
        EXPECT_EQ(bed.messages, shown);
        EXPECT_EQ(doc.GetPathName(), c.accepted ? path : QString());
        EXPECT_EQ(doc.ProfileText().isEmpty(), !c.accepted);
        EXPECT_EQ(doc.RootItem().isNull(), !c.accepted);
    }
    EXPECT_FALSE(CKivoCPSDoc::CheckProfileFile(bed.temp.file(QStringLiteral("missing.rc9")), bed.environment()));
    CKivoCPSDoc missing(bed.environment(), &ui);
    EXPECT_FALSE(missing.OnOpenCheckedDocument(bed.temp.file(QStringLiteral("missing.rc9"))));
}

TEST_F(CKivoCPSDocTest, SavedFileIsScrambledUtf16WithoutTheAddedFields)
{
    CKivoCPSDoc doc(bed.environment(), &ui);
    ASSERT_TRUE(doc.OnOpenDocument(profileFile())); // plain "<?xml" text opens as it is
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("p.rc9"));
    EXPECT_FALSE(doc.IsModified());
    doc.SetModifiedFlag(true);
    const QString out = bed.temp.file(QStringLiteral("saved.rc9"));
    ASSERT_TRUE(doc.DoSave(out));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), out);

    const QByteArray bytes = readAll(out);
    ASSERT_GE(bytes.size(), 4);
    // FF FE is the byte order mark of little-endian UTF-16. The next unit is '<' with the key
    // applied by XOR to its low byte, and its high byte stays 00.
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
    EXPECT_EQ(quint8(bytes[1]), 0xFE);
    EXPECT_EQ(quint8(bytes[2]), quint8('<' ^ SettingFileReader::ScrambleKey));
    EXPECT_EQ(quint8(bytes[3]), 0x00);

    const XmlDocument saved = savedDocument(out);
    const XmlNode setting = saved.selectSingleNode(QStringLiteral("//dfns:setting"));
    EXPECT_FALSE(setting.hasAttribute(QStringLiteral("x"))); // version 2's field is taken off again
    EXPECT_EQ(setting.getAttribute(QStringLiteral("y")), QStringLiteral("7"));
    EXPECT_EQ(saved.selectSingleNode(QStringLiteral("//dfns:factory_setting")).getAttribute(QStringLiteral("sub_region")),
              QStringLiteral("0"));
    // The document keeps editing with the field.
    EXPECT_EQ(doc.DataModel().ValidatedDocument().selectSingleNode(QStringLiteral("//dfns:setting")).getAttribute(QStringLiteral("x")),
              QStringLiteral("5"));

    // The saved file opens again.
    CKivoCPSDoc again(bed.environment(), &ui);
    EXPECT_TRUE(again.OnOpenDocument(out));
}

// The open succeeds with the changed frequency, so the band is judged at the save. 511 is the sole
// message, and no file may be left at the target path.
TEST_F(CKivoCPSDocTest, OutOfBandChannelFrequencyRefusesTheSaveWith511)
{
    CKivoCPSDoc doc(bed.environment(), &ui);
    ASSERT_TRUE(doc.OnOpenDocument(profileFile({{"<frequency freq=\"450000000\"", "<frequency freq=\"480000000\""}})));
    const QString out = bed.temp.file(QStringLiteral("never.rc9"));
    EXPECT_FALSE(doc.DoSave(out));
    EXPECT_EQ(messageNumbers(), QList<int>({511}));
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(CKivoCPSDocTest, SavingARepeaterlessProfileCopiesReceiveToTransmit)
{
    CKivoCPSDoc doc(bed.environment(), &ui);
    ASSERT_TRUE(doc.OnOpenDocument(profileFile({{"disable_repeater_feature=\"0\"", "disable_repeater_feature=\"1\""}})));
    const QString out = bed.temp.file(QStringLiteral("copied.rc9"));
    ASSERT_TRUE(doc.DoSave(out));
    // Checks the file and the document in memory, as the copy has to reach both. The three stems
    // give pairs such as tx_code and rx_code.
    for (const XmlDocument& d : {savedDocument(out), doc.DataModel().ValidatedDocument()}) {
        for (const XmlNode& channel : d.selectNodes(QStringLiteral("//dfns:channel"))) {
            for (const char* pair : {"code", "freq_ndx", "bw"})
                EXPECT_EQ(channel.getAttribute(QStringLiteral("tx_%1").arg(QLatin1String(pair))),
                          channel.getAttribute(QStringLiteral("rx_%1").arg(QLatin1String(pair))));
        }
    }
}

// A write that cannot even start reports 533 and leaves the document modified.
TEST_F(CKivoCPSDocTest, AFailedWriteReports533)
{
    CKivoCPSDoc doc(bed.environment(), &ui);
    ASSERT_TRUE(doc.OnOpenDocument(profileFile()));
    doc.SetModifiedFlag(true);
    const QString missingFolder = bed.temp.file(QStringLiteral("no/such/folder/p.rc9"));
    EXPECT_FALSE(doc.DoSave(missingFolder));
    EXPECT_EQ(messageNumbers(), QList<int>({533}));
    EXPECT_TRUE(doc.IsModified());
}

// Follows one untitled document through a cancelled save, the three answers to the save question,
// a real save and a failed commit; the later steps build on the state the earlier ones left.
TEST_F(CKivoCPSDocTest, SaveAsProposesTheTitleAndSaveModifiedAsks)
{
    CKivoCPSDoc doc(bed.environment(), &ui);
    ASSERT_TRUE(doc.OnNewDocument(bed.installPath + QStringLiteral("/profiletemplate/Model.rc9")));
    EXPECT_EQ(doc.DataModel().ValidatedDocument().selectNodes(QStringLiteral("//dfns:setting/dfns:extra")).length(), 1);
    // The proposed name drops the title from the colon on and adds the extension: Radio:1 becomes
    // Radio.rc9.
    doc.SetTitle(QStringLiteral("Radio:1"));
    doc.SetModifiedFlag(true);

    ui.savePath = QString(); // cancel
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_EQ(ui.lastRequest.proposedPath, QStringLiteral("Radio.rc9"));
    EXPECT_EQ(ui.lastRequest.defaultExtension, QStringLiteral("rc9"));
    ASSERT_EQ(ui.lastRequest.filters.size(), 2);
    EXPECT_EQ(ui.lastRequest.filters[0].first, QStringLiteral("Q5 & Q7 CPS Files (*.rc9)"));
    EXPECT_EQ(ui.lastRequest.filters[1], qMakePair(QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")));

    // SaveModified returns whether the caller may go on: Cancel gives false, No gives true without
    // saving. The flag stays set after No, which is why Yes below still saves.
    ui.answer = CProfileDocumentUi::Cancel;
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(ui.askedFor, QStringLiteral("Radio:1"));
    ui.answer = CProfileDocumentUi::No;
    EXPECT_TRUE(doc.SaveModified());

    ui.answer = CProfileDocumentUi::Yes;
    ui.savePath = bed.temp.file(QStringLiteral("new.rc9"));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("new.rc9"));
    // The element the template got from version 2 is not saved.
    EXPECT_EQ(savedDocument(ui.savePath).selectNodes(QStringLiteral("//dfns:setting/dfns:extra")).length(), 0);

    // The document has a path by now, so the save fails because commitEdits returns false, not for
    // want of a path.
    ui.commitOk = false;
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.DoFileSave());
}

TEST_F(CKivoCPSDocTest, NewFromARadioTextNamesChannelsAndIsModified)
{
    CKivoCPSDoc doc(bed.environment(), &ui);
    ASSERT_TRUE(doc.OnNewDocumentFromText(ProfileTestbed::profileText()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.DataModel().ValidatedDocument().selectNodes(QStringLiteral("//dfns:channel[@name='CHAN 3']")).length(), 1);
    // The tag is cut off, so the text is not well-formed XML. The list below also shows that the
    // first, good text raised no message.
    EXPECT_FALSE(doc.OnNewDocumentFromText(QStringLiteral("<KivoProfile")));
    EXPECT_EQ(messageNumbers(), QList<int>({135}));
}
