/*
 * Starts the application environment on a test installation and hands out documents made from its
 * templates, collecting messages and script errors in lists for the tests to check. The
 * environment has to be up first, because environment() and newFromTemplate() build on app. Two
 * free functions help to compare profiles and to find an item by a short path.
 */
#include "ProductData.h"

#include "settings/SettingFileReader.h"
#include "xml/XmlDocument.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kivo::test {

ProductData::ProductData() { restart(); }

// The new environment is started before the assignment releases the old one. Recorded messages are
// kept, so a test that restarts sees those of both starts. The callback captures this, so the
// object must not move.
void ProductData::restart()
{
    AppEnvironment::Options options;
    options.machineHiveOption = install.machineHive();
    options.userHiveOption = install.userHive();
    options.sink = [this](int number, const QString& text) { messages.append({number, text}); };
    app = AppEnvironment::start(options);
    EXPECT_TRUE(app) << "start-up failed";
}

ProfileEnvironment ProductData::environment()
{
    ProfileEnvironment env = ProfileEnvironment::fromApp(*app);
    env.showMessage = [this](int number, const QString& text) { messages.append({number, text}); };
    env.scriptError = [this](const ScriptError& e) { scriptErrors << e.siteText(); };
    return env;
}

QStringList ProductData::templateNames() const
{
    return QDir(install.file(QStringLiteral("profiletemplate"))).entryList({QStringLiteral("*.rc9")}, QDir::Files, QDir::Name);
}

QString ProductData::templatePath(const QString& name) const
{
    return install.file(QStringLiteral("profiletemplate/") + name);
}

std::unique_ptr<CKivoCPSDoc> ProductData::newFromTemplate(const QString& name)
{
    auto doc = std::make_unique<CKivoCPSDoc>(environment());
    // The file check comes first, and OnNewDocument() runs only when it passes.
    if (!CKivoCPSDoc::CheckProfileFile(templatePath(name), environment()) || !doc->OnNewDocument(templatePath(name)))
        return nullptr;
    return doc;
}

QString ProductData::profileTemplateText(const QString& fileName) const
{
    QString text;
    EXPECT_TRUE(SettingFileReader::readTextFile(templatePath(fileName), text)) << fileName.toStdString();
    return text;
}

QString canonicalXml(const QString& text)
{
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXml(text)) << doc.parseError().reason.toStdString();
    return doc.documentElement().xml();
}

CDataItem itemAt(const CDataItem& root, const QString& path)
{
    static const QRegularExpression re(QStringLiteral("^(\\w+)(?:\\[(\\d+)\\])?$"));
    const auto m = re.match(path);
    EXPECT_TRUE(m.hasMatch()) << path.toStdString();
    const QString name = m.captured(1);
    CDataItem item;
    if (m.captured(2).isEmpty()) {
        root.GetChildByName(name, item);
        return item;
    }
    // For "channel[3]" the index is 2 and the holder is "channels"; "preset[n]" looks under
    // "setting", and other indexed names look under "frequencies".
    const int index = m.captured(2).toInt() - 1;
    CDataItem holder;
    if (name == QLatin1String("preset"))
        root.GetChildByName(QStringLiteral("setting"), holder);
    else
        root.GetChildByName(name == QLatin1String("channel") ? QStringLiteral("channels") : QStringLiteral("frequencies"), holder);
    holder.GetChildByIndex(index, item);
    return item;
}

} // namespace kivo::test
