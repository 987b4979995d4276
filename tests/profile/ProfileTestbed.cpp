/*
 * Lays out a small installation in a temporary folder and hands out an environment whose callbacks
 * record messages, script errors and created engines in the testbed. Those callbacks and the
 * catalog pointer refer to the testbed itself, so it has to outlive the models made from it. The
 * fake engine answers calls from a table of lambdas that it gets at creation; functions and
 * scriptParses therefore have to be set before the load that creates it.
 */
#include "ProfileTestbed.h"

#include "xml/XmlNames.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kivo::test {

bool FakeScriptEngine::parseScriptText(const QString& text)
{
    parsedText = text;
    if (!m_parseOk && m_sink)
        m_sink(ScriptError{1, 1002, QStringLiteral("Syntax error"), text.section(QLatin1Char('\n'), 0, 0)});
    return m_parseOk;
}

// The name is recorded before the lookup, so a call to an unknown function shows in calls as well.
// args goes on by reference, which lets a function change its arguments.
ScriptCallResult FakeScriptEngine::call(const QString& name, QVector<ScriptArg>& args)
{
    calls << name;
    auto it = m_functions.find(name);
    if (it == m_functions.end()) {
        ScriptCallResult failed;
        failed.error = QStringLiteral("Unknown function '%1'").arg(name);
        return failed;
    }
    return (*it)(args);
}

ScriptCallResult scriptValue(const QVariant& value)
{
    ScriptCallResult r;
    r.ok = true;
    r.value = value;
    return r;
}

ScriptCallResult scriptNode(const XmlNode& node)
{
    ScriptCallResult r;
    r.ok = true;
    r.node = node;
    return r;
}

QString ProfileTestbed::fixturePath(const QString& name)
{
    // not __FILE__: a compiler cache with a base folder makes it relative to the build folder
    return QStringLiteral(KIVOCPS_TESTS_DIR "/profile/fixtures/") + name;
}

QString ProfileTestbed::fixtureText(const QString& name) { return QString::fromUtf8(readAll(fixturePath(name))); }

QString ProfileTestbed::profileText(const QList<QPair<QString, QString>>& replacements)
{
    QString text = fixtureText(QStringLiteral("profile_v1.xml"));
    for (const auto& [from, to] : replacements) {
        // Without this check a misspelt replacement would leave the profile unchanged and the test
        // would pass or fail for the wrong reason. Pairs are applied in order, each to the result
        // of the one before.
        EXPECT_TRUE(text.contains(from)) << from.toStdString();
        text.replace(from, to);
    }
    return text;
}

// installPath is computed from temp, so temp has to stay declared ahead of it in the class.
ProfileTestbed::ProfileTestbed(bool rules) : installPath(temp.file(QStringLiteral("install"))), useRules(rules)
{
    temp.write(QStringLiteral("install/profiletemplate/DataProfile.xsd"), readAll(fixturePath(QStringLiteral("DataProfile.xsd"))));
    temp.write(QStringLiteral("install/profiletemplate/DataProfile.vbs"),
               rules ? readAll(fixturePath(QStringLiteral("DataProfile.vbs"))) : QByteArray("Option Explicit\r\n' rules\r\n"));
    temp.write(QStringLiteral("install/profiletemplate/Model.rc9"), readAll(fixturePath(QStringLiteral("profile_v1.xml"))));
    for (auto [doc, file] : {std::pair{&settings.upDownGrade, "UpDownGradeSetting.stv"}, std::pair{&settings.region, "Region.stv"}}) {
        doc->setSelectionNamespaces(dfnsSelectionNamespaces());
        EXPECT_TRUE(doc->loadXml(fixtureText(QString::fromLatin1(file))));
    }
    catalog = std::make_unique<ProductCatalog>(settings);
    catalog->setRegionName(QStringLiteral("Europe"));
    catalog->GetModelRegions(modelRegions);
}

ProfileEnvironment ProfileTestbed::environment()
{
    ProfileEnvironment env;
    env.installPath = installPath;
    env.regionName = QStringLiteral("Europe");
    env.upDownGradeSetting = settings.upDownGrade;
    env.catalog = catalog.get();
    env.modelRegions = modelRegions;
    env.showMessage = [this](int number, const QString& text) { messages.append({number, text}); };
    env.scriptError = [this](const ScriptError& e) { scriptErrors.append(e); };
    // Returning here leaves createScriptEngine unset, which selects the interpreter.
    if (useRules)
        return env; // the installed engine
    env.createScriptEngine = [this]() -> std::unique_ptr<ScriptEngine> {
        auto made = std::make_unique<FakeScriptEngine>(functions, scriptParses);
        // A borrowed pointer: the engine belongs to whoever asked for it, and engine is valid just
        // as long as that owner keeps it.
        engine = made.get();
        ++enginesCreated;
        return made;
    };
    return env;
}

QString ProfileTestbed::writeFile(const QString& name, const QString& text) { return temp.write(name, text.toUtf8()); }

} // namespace kivo::test
