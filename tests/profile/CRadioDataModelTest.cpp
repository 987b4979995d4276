/*
 * Loads profiles into the data model and takes them back out for saving, against a throwaway
 * installation from the testbed. A test makes a model from the testbed's environment, loads a
 * profile from a file or from text, then reads the validated document (the edited form) or, after
 * TakeOffDoc, the operable one (the form to be saved). Failed loads show in two ways: an exception
 * with a message number and a context, or a false return with a message recorded by the testbed.
 * The last test runs the fixture rule script under the interpreter to check what a load takes from
 * an earlier compilation.
 */
#include "ProfileTestbed.h"
#include "platform/CKivoCPSException.h"
#include "profile/CRadioDataModel.h"
#include "profile/RulesAhead.h"
#include "xml/XmlNames.h"

#include <QFile>
#include <gtest/gtest.h>
#include <thread>

using namespace kivo;
using kivo::test::ProfileTestbed;

namespace {

class CRadioDataModelTest : public ::testing::Test {
protected:
    // Runs one load on a model of its own and gives the number of the exception, or 0 if none was
    // thrown; a load that just returns false gives 0 too. context is written on a throw alone, so
    // a string reused after a load without one still holds the earlier text.
    int raised(const QString& source, bool isFile, QString* context = nullptr)
    {
        CRadioDataModel model(bed.environment());
        try {
            model.LoadProfile(source, isFile);
        } catch (const CKivoCPSException& e) {
            if (context)
                *context = e.context();
            return e.messageNumber();
        }
        return 0;
    }
    static QString setting(const XmlDocument& doc, const char* attribute)
    {
        return doc.selectSingleNode(QStringLiteral("//dfns:setting")).getAttribute(QString::fromLatin1(attribute));
    }
    static int extras(const XmlDocument& doc) { return doc.selectNodes(QStringLiteral("//dfns:setting/dfns:extra")).length(); }

    ProfileTestbed bed;
};

} // namespace

// A version-1 profile gets version 2's fields while it is edited and loses them for saving;
// the element a version adds comes only with a new profile from a template.
TEST_F(CRadioDataModelTest, VersionRoundTrip)
{
    CRadioDataModel model(bed.environment());
    // Model.rc9 holds the same text as profileText(), so the extra element counted here and absent
    // after the second load comes from the way of loading, not from the content.
    ASSERT_TRUE(model.LoadProfile(bed.installPath + QStringLiteral("/profiletemplate/Model.rc9"), true));
    EXPECT_EQ(model.ProfileCodeplugVersion(), 1);
    ASSERT_EQ(model.AddedFields().length(), 2);
    EXPECT_EQ(setting(model.ValidatedDocument(), "x"), QStringLiteral("5")); // the region's entry, not the common one
    EXPECT_EQ(extras(model.ValidatedDocument()), 1);
    // Version 2's fields are removed by this call, so the operable document is read after it: x
    // and the extra element are gone, while y, which the version-1 text has itself, stays at 7.
    model.TakeOffDoc();
    EXPECT_TRUE(setting(model.OperableDocument(), "x").isNull());
    EXPECT_EQ(extras(model.OperableDocument()), 0);
    EXPECT_EQ(setting(model.OperableDocument(), "y"), QStringLiteral("7"));

    ASSERT_TRUE(model.LoadProfile(ProfileTestbed::profileText(), false));
    EXPECT_EQ(setting(model.ValidatedDocument(), "x"), QStringLiteral("5"));
    EXPECT_EQ(extras(model.ValidatedDocument()), 0);
    EXPECT_EQ(bed.enginesCreated, 1); // a second load keeps the engine
}

TEST_F(CRadioDataModelTest, ReplaceByTakesAnotherAttributesValue)
{
    // The entry is changed before environment() hands the document on. With replaceby naming y, x
    // takes y's 7 instead of the 5 it gets in the round trip.
    XmlNode entry = bed.settings.upDownGrade.selectSingleNode(QStringLiteral("//dfns:CPVer2/dfns:Europe/dfns:CPField"));
    entry.setAttribute(QStringLiteral("replaceby"), QStringLiteral("y"));
    CRadioDataModel model(bed.environment());
    ASSERT_TRUE(model.LoadProfile(ProfileTestbed::profileText(), false));
    EXPECT_EQ(setting(model.ValidatedDocument(), "x"), QStringLiteral("7"));
}

TEST_F(CRadioDataModelTest, NewestVersionProfileIsLeftAsItIs)
{
    // The result is a version-2 profile with an x of its own (3) and no y. Nothing has to be added
    // on loading, and nothing may be taken off for saving: removing version 2's fields here would
    // lose the x that the profile brought along.
    const QString text = ProfileTestbed::profileText({{"codeplug_version=\"1\"", "codeplug_version=\"2\""}, {"y=\"7\"", "x=\"3\""}});
    CRadioDataModel model(bed.environment());
    ASSERT_TRUE(model.LoadProfile(text, false));
    EXPECT_EQ(model.AddedFields().length(), 0);
    const QString edited = model.ValidatedDocument().xml();
    model.TakeOffDoc();
    EXPECT_EQ(model.OperableDocument().xml(), edited);
}

// The number tells the kind of failure: 135 for text that does not parse or breaks the schema, 136
// for a codeplug version that is absent or not a number, 137 for a rule script that does not
// compile. As the source is text here, the text itself stands after "File:" in the context.
TEST_F(CRadioDataModelTest, LoadFailures)
{
    QString context;
    // Well formed but against the schema: 135 with the message 223 text.
    EXPECT_EQ(raised(ProfileTestbed::profileText({{"vox_level=\"2\"", "vox_level=\"12\""}}), false, &context), 135);
    EXPECT_TRUE(context.contains(QStringLiteral("Profile Loading Error.\r\nFile: <?xml"))) << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral("vox_level"))) << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral("CRadioDataModel::LoadProfile")));

    EXPECT_EQ(raised(QStringLiteral("<KivoProfile"), false, &context), 135);
    EXPECT_TRUE(context.contains(QStringLiteral("Profile Loading Error.\r\nFile: <KivoProfile\r\nDesc: "))) << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral("CRadioDataModel::InitialOperaDoc")));

    EXPECT_EQ(raised(QStringLiteral("<KivoProfile xmlns='%1'/>").arg(ProfileNamespaceUri), false), 136);
    EXPECT_EQ(raised(ProfileTestbed::profileText({{"codeplug_version=\"1\"", "codeplug_version=\"one\""}}), false), 136);

    // The testbed passes this flag to an engine when it creates one, and raised() makes a new
    // model, so the next load gets an engine that refuses the script.
    bed.scriptParses = false;
    EXPECT_EQ(raised(ProfileTestbed::profileText(), false, &context), 137);
    EXPECT_TRUE(context.contains(QStringLiteral("ParseScriptText failed")));
}

TEST_F(CRadioDataModelTest, MissingInstalledFilesShow315AndLoadNothing)
{
    for (const char* file : {"DataProfile.xsd", "DataProfile.vbs"}) {
        SCOPED_TRACE(file);
        // A testbed for each file, since the pass before has spoilt its installation and recorded
        // a message. One file is removed and the other left empty; both end in message 315 and a
        // false return, not in an exception.
        ProfileTestbed fresh;
        const QString path = fresh.installPath + QStringLiteral("/profiletemplate/") + QString::fromLatin1(file);
        if (QString::fromLatin1(file).endsWith(QLatin1String("vbs")))
            fresh.temp.write(QStringLiteral("install/profiletemplate/DataProfile.vbs"), QByteArray()); // empty
        else
            QFile::remove(path);
        CRadioDataModel model(fresh.environment());
        EXPECT_FALSE(model.LoadProfile(ProfileTestbed::profileText(), false));
        ASSERT_EQ(fresh.messages.size(), 1);
        EXPECT_EQ(fresh.messages[0].first, 315);
        EXPECT_TRUE(model.RootItem().isNull());
    }
}

// The window compiles the rule script and schema ahead on a thread of their own: its first load
// runs the installed rules, a rule script edited since then is compiled again (and its fault
// reported as ever), and a load on another thread compiles its own.
TEST(RulesAheadTest, TheFirstLoadTakesWhatWasCompiledAheadOnlyForTheSameText)
{
    // The fake engine runs no script text, so this test needs the fixture rules under the
    // interpreter.
    ProfileTestbed bed(true);
    ProfileEnvironment env = bed.environment();
    env.rulesAhead = std::make_shared<RulesAhead>(env);
    const auto voxAccepted = [](CRadioDataModel& model) {
        CDataItem setting;
        model.RootItem().GetChildByName(QStringLiteral("setting"), setting);
        int message = 0, confirm = 0;
        return setting.SetAttributeValue(QStringLiteral("vox_level"), 4, message, 0, confirm) == 0;
    };
    {
        CRadioDataModel model(env);
        ASSERT_TRUE(model.LoadProfile(ProfileTestbed::profileText(), false));
        EXPECT_TRUE(voxAccepted(model));
    }
    bool otherThread = false;
    // join() ends the thread before otherThread is read, so a plain bool is enough, and what the
    // lambda captured by reference is still there while it runs.
    std::thread([&] {
        CRadioDataModel model(env);
        otherThread = model.LoadProfile(ProfileTestbed::profileText(), false) && voxAccepted(model);
    }).join();
    EXPECT_TRUE(otherThread);

    ProfileTestbed edited(true);
    ProfileEnvironment later = edited.environment();
    later.rulesAhead = std::make_shared<RulesAhead>(later);
    // Adopted before the file is overwritten, so what was compiled ahead belongs to the old text
    // and the load has to notice the difference.
    later.rulesAhead->adoptOnce();
    edited.writeFile(QStringLiteral("install/profiletemplate/DataProfile.vbs"), QStringLiteral("Function Broken(\r\n"));
    CRadioDataModel model(later);
    try {
        model.LoadProfile(ProfileTestbed::profileText(), false);
        ADD_FAILURE() << "the edited rule script was not compiled again";
    } catch (const CKivoCPSException& e) {
        EXPECT_EQ(e.messageNumber(), 137);
    }
    ASSERT_EQ(edited.scriptErrors.size(), 1);
    EXPECT_EQ(edited.scriptErrors[0].line, 1);
}
