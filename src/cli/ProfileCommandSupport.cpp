/*
 * Connects the command-line context to profile documents. profileEnvironment turns the started
 * installation into an environment whose messages go to the context's error output, and the
 * template functions list and resolve files through that environment. openProfile and
 * newFromTemplate probe the file for readability first, so that a reason is printed before the
 * document class sees the path. Failures are printed through env.showMessage and come back as
 * null, false or an empty path.
 */
#include "cli/ProfileCommandSupport.h"

#include "cli/CliContext.h"
#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "settings/AppEnvironment.h"
#include "settings/SettingFileReader.h"
#include "profile/CodeLabel.h"

#include <QDir>
#include <QFileInfo>

namespace kivo::cli {

std::optional<ProfileEnvironment> profileEnvironment(CliContext& ctx)
{
    AppEnvironment* app = ctx.environment();
    if (!app)
        return std::nullopt;
    ProfileEnvironment env = ProfileEnvironment::fromApp(*app);
    env.rulesAtFirstCall = true;
    // Both handlers hold ctx by reference, so the environment must not be used after ctx is gone.
    // The message number is dropped; the text alone is printed.
    env.showMessage = [&ctx](int, const QString& text) { ctx.error(text); };
    env.scriptError = [&ctx](const ScriptError& error) { ctx.error(error.siteText()); };
    return env;
}

ButtonFeatures buttonFeatures(CliContext& ctx)
{
    const AppEnvironment* app = ctx.environment();
    return app ? ButtonFeatures::fromDocument(app->settings().buttonList, app->regionName(), StringTable::Process())
               : ButtonFeatures();
}

QString fieldNamesHelp(CliContext& ctx)
{
    QStringList tones, dpl;
    // Code 0 is left out of the help. A name starting with D goes to the DPL list without its last
    // letter, so D023N would be listed as D023, and the heading names the letters to add.
    for (int code = 1; code < CodeLabel::TableSize; ++code) {
        const QString name = CodeLabel::name(code);
        if (name.startsWith(u'D'))
            dpl << name.chopped(1);
        else
            tones << name;
    }
    QStringList lines = {QStringLiteral("Tones:"), wrapped(tones.join(u' ')),
                         QStringLiteral("DPL codes (add N for normal, I for inverted):"), wrapped(dpl.join(u' '))};
    // Tones and codes come from a fixed table, so the help works without an installation; just the
    // button features depend on one.
    if (const AppEnvironment* app = ctx.environmentQuietly()) {
        const ButtonFeatures features =
            ButtonFeatures::fromDocument(app->settings().buttonList, app->regionName(), StringTable::Process());
        lines << QStringLiteral("Button features of this installation:") << wrapped(features.names().join(QStringLiteral(", ")));
    }
    return lines.join(u'\n');
}

QStringList templateNames(const ProfileEnvironment& env)
{
    // An empty file name makes profileTemplateFile yield the template directory itself. A
    // directory that does not exist gives an empty list.
    QStringList names = QDir(env.profileTemplateFile(QString()))
                            .entryList({QStringLiteral("*") + CKivoCPSDoc::FileExtension}, QDir::Files, QDir::Name);
    for (QString& name : names)
        name.chop(CKivoCPSDoc::FileExtension.size());
    return names;
}

QString templatePath(const ProfileEnvironment& env, const QString& nameOrPath, QString* error)
{
    // A name is any case, with or without the extension; a file that is there is taken as given.
    if (nameOrPath.contains(QLatin1Char('/')))
        return nameOrPath;
    QString name = nameOrPath.trimmed();
    if (name.endsWith(CKivoCPSDoc::FileExtension, Qt::CaseInsensitive))
        name.chop(CKivoCPSDoc::FileExtension.size());
    const QStringList names = templateNames(env);
    // An installed template wins over a file of the same name in the working directory. The path
    // is built from the stored spelling, which matters where file names are case-sensitive.
    for (const QString& known : names)
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return env.profileTemplateFile(known + CKivoCPSDoc::FileExtension);
    if (QFileInfo::exists(nameOrPath))
        return nameOrPath;
    if (error)
        *error = StringTable::Process().Format(Msg::UnknownTemplate, {nameOrPath, names.join(QStringLiteral(", "))});
    return {};
}

namespace {

// The check itself says nothing about a file it cannot read; the command line says why.
bool readableForCheck(const ProfileEnvironment& env, const QString& path)
{
    QString text, reason;
    try {
        if (!SettingFileReader::readTextFile(path, text, &reason)) {
            env.showMessage(0, StringTable::Process().Format(Msg::CannotRead, {path, reason}));
            return false;
        }
    } catch (const CKivoCPSException&) {
        // a read error: the check shows its message
    }
    return true;
}

} // namespace

bool acceptProfile(const ProfileEnvironment& env, const QString& path)
{
    // The order matters: the probe prints why a file cannot be read, and the check is then
    // skipped.
    return readableForCheck(env, path) && CKivoCPSDoc::CheckProfileFile(path, env);
}

std::unique_ptr<CKivoCPSDoc> openProfile(const ProfileEnvironment& env, const QString& path)
{
    if (!readableForCheck(env, path))
        return nullptr;
    auto doc = std::make_unique<CKivoCPSDoc>(env);
    if (!doc->OnOpenCheckedDocument(path))
        return nullptr;
    return doc;
}

std::unique_ptr<CKivoCPSDoc> newFromTemplate(const ProfileEnvironment& env, const QString& nameOrPath)
{
    QString error;
    const QString path = templatePath(env, nameOrPath, &error);
    // An empty path is templatePath's sign of failure, and error is filled in that case.
    if (path.isEmpty()) {
        env.showMessage(0, error);
        return nullptr;
    }
    if (!acceptProfile(env, path))
        return nullptr;
    auto doc = std::make_unique<CKivoCPSDoc>(env);
    if (!doc->OnNewDocument(path))
        return nullptr;
    return doc;
}

} // namespace kivo::cli
