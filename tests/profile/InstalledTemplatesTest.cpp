// The installed model templates through the document: accepted, created, saved, reopened, and
// through a radio image and back.

#include "ProfileTestbed.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/AppEnvironment.h"

#include <QDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace kivo;

// Only the reopened document takes part in the image round trip. The document made from the
// template is left alone after saving, so its channel count serves as the baseline at the end.
TEST(InstalledTemplatesTest, EveryTemplateRoundTripsThroughFileAndImage)
{
    kivo::test::TestInstallation install;
    AppEnvironment::Options options;
    options.machineHiveOption = install.machineHive();
    options.userHiveOption = install.userHive();
    // One sink fills this list from both the application start and the profile environment, so a
    // message raised during start-up also fails the check inside the loop.
    QList<int> messages;
    options.sink = [&](int number, const QString&) { messages << number; };
    const auto app = AppEnvironment::start(options);
    ASSERT_TRUE(app);
    ProfileEnvironment env = ProfileEnvironment::fromApp(*app);
    env.showMessage = options.sink;
    QList<ScriptError> scriptErrors;
    env.scriptError = [&](const ScriptError& e) { scriptErrors << e; };

    const QDir folder(install.file(QStringLiteral("profiletemplate")));
    const QStringList templates = folder.entryList({QStringLiteral("*.rc9")}, QDir::Files);
    // Without this the loop would run zero times and the test would pass having checked nothing.
    if (templates.isEmpty())
        GTEST_SKIP() << "no templates installed";
    kivo::test::TempFolder out;
    for (const QString& name : templates) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder.filePath(name);
        ASSERT_TRUE(CKivoCPSDoc::CheckProfileFile(path, env)) << messages.value(0);
        CKivoCPSDoc doc(env);
        ASSERT_TRUE(doc.OnNewDocument(path));
        const QString saved = out.file(name);
        ASSERT_TRUE(doc.DoSave(saved)) << messages.value(0);
        CKivoCPSDoc reopened(env);
        ASSERT_TRUE(reopened.OnOpenDocument(saved));

        VirtualCP image{};
        RadioIdentity identity{};
        ASSERT_TRUE(reopened.GetVirtualCPData(image, identity));
        // The copy takes as many bytes as the field has and adds no terminator. The literal is 11
        // bytes long with its closing zero, so the field must not be larger than that.
        std::memcpy(image.serial, "123ABC4567", sizeof image.serial); // as a radio reports it; templates have none
        ASSERT_TRUE(reopened.SetVirtualCPData(image)) << messages.value(0);
        EXPECT_EQ(reopened.DataModel().ValidatedDocument().selectNodes(QStringLiteral("//dfns:channel")).length(),
                  doc.DataModel().ValidatedDocument().selectNodes(QStringLiteral("//dfns:channel")).length());
        // Neither list is cleared between templates, so one bad template also makes the templates
        // after it fail; the first failing trace is the one to look at.
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0);
        EXPECT_TRUE(scriptErrors.isEmpty()) << scriptErrors.value(0).siteText().toStdString();
    }
}
