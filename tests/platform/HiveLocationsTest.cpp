/*
 * Checks where the two hives are looked for and what a new user gets from the installed machine
 * hive. Paths passed to resolve win over the environment, which wins over the default. The last
 * test fills in the machine hive template, opens it read-only beside a user hive that does not
 * exist yet, and follows the settings through RegistryConfig.
 */
#include "platform/HiveLocations.h"

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

#include "TestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kivo {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The members are initialised before the body runs, so the old value is saved before it is
    // changed. A null string removes the variable, while an empty one would set it to empty text.
    ScopedEnv(const char* name, const QString& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
                                                        m_old(qEnvironmentVariable(name))
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value.toUtf8());
    }
    ~ScopedEnv() { m_had ? qputenv(m_name, m_old.toUtf8()) : qunsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object, as string literals do.
    const char* m_name;
    bool m_had;
    QString m_old;
};

TEST(HiveLocationsTest, OptionThenEnvironmentThenDefault)
{
    ScopedEnv machine("KIVOCPS_MACHINE_HIVE", QString());
    ScopedEnv user("KIVOCPS_USER_HIVE", QString());
    auto where = HiveLocations::resolve();
    // The prefix in front depends on the running program, so only the end is compared.
    EXPECT_TRUE(where.machineHive.endsWith("/etc/kivocps/machine.ini")) << where.machineHive.toStdString();
    EXPECT_EQ(where.userHive,
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kivocps/user.ini");

    // These save the unset state made by the first pair. Destruction runs in reverse order, so the
    // first pair restores the real environment last.
    ScopedEnv machineSet("KIVOCPS_MACHINE_HIVE", "/env/machine.ini");
    ScopedEnv userSet("KIVOCPS_USER_HIVE", "/env/user.ini");
    where = HiveLocations::resolve();
    EXPECT_EQ(where.machineHive, "/env/machine.ini");
    EXPECT_EQ(where.userHive, "/env/user.ini");
    where = HiveLocations::resolve("/opt/m.ini", "/opt/u.ini");
    EXPECT_EQ(where.machineHive, "/opt/m.ini");
    EXPECT_EQ(where.userHive, "/opt/u.ini");
}

TEST(HiveLocationsTest, AnInstallationToUsrKeepsItsMachineHiveInEtc)
{
    EXPECT_EQ(HiveLocations::machineHiveOfPrefix("/usr"), "/etc/kivocps/machine.ini");
    // The path is cleaned before it is compared, so this counts as /usr. /usr/local below is a
    // prefix of its own, not a part of /usr.
    EXPECT_EQ(HiveLocations::machineHiveOfPrefix("/usr/bin/.."), "/etc/kivocps/machine.ini");
    EXPECT_EQ(HiveLocations::machineHiveOfPrefix("/usr/local"), "/usr/local/etc/kivocps/machine.ini");
    EXPECT_EQ(HiveLocations::machineHiveOfPrefix("/home/d/kivo"), "/home/d/kivo/etc/kivocps/machine.ini");
}

TEST(HiveLocationsTest, InstalledMachineHiveGivesANewUserItsDefaults)
{
    test::TempFolder tmp;
    QByteArray text = test::readAll(test::sourceDataDir() + "/../cmake/machine-hive.ini.in");
    ASSERT_FALSE(text.isEmpty());
    text.replace("@KIVOCPS_INSTALL_PATH@", "/opt/kivo/share/kivocps");
    const Hive machine(tmp.write("etc/kivocps/machine.ini", text), Hive::Access::ReadOnly);
    Hive user(tmp.file("user.ini"), Hive::Access::ReadWrite);
    // Any message the configuration raises fails the test, even when the calls below return what
    // is expected.
    RegistryConfig config(machine, user, [](int n, const QString&) { ADD_FAILURE() << "message " << n; });
    ASSERT_TRUE(config.initializeRegistry());
    EXPECT_EQ(config.readInstallPath(), "/opt/kivo/share/kivocps");
    EXPECT_EQ(config.readUserLanguage(), "English");
    EXPECT_TRUE(config.helpPanePreferred());
    EXPECT_EQ(config.helpFilePath("German"), "/opt/kivo/share/kivocps/help/German.qch");
    // resourceLibraryPath takes no language and follows the stored one, so the store has to come
    // first; helpFilePath above was told its language.
    ASSERT_TRUE(config.storeUserLanguage("German"));
    EXPECT_EQ(config.resourceLibraryPath(), "/opt/kivo/share/kivocps/lang/German.strings");
    EXPECT_TRUE(QFileInfo::exists(test::sourceDataDir() + "/lang/German.strings"));
    EXPECT_TRUE(QFileInfo::exists(test::sourceDataDir() + "/lang/English.strings"));

    const auto english = config.readDealerTextsForReport("English");
    // The result has to be tested before it is dereferenced, hence ASSERT and not EXPECT.
    ASSERT_TRUE(english);
    // No sample address is printed to a customer before the dealer set the texts.
    for (const QString* text : {&english->left, &english->middle, &english->right})
        EXPECT_EQ(*text, QString());
    config.copyDealerDefaults();
    const auto german = config.readDealerTextsForDialog("German");
    ASSERT_TRUE(german);
    EXPECT_EQ(german->left, QString());
}

} // namespace
} // namespace kivo
