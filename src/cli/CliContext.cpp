#include "cli/CliContext.h"

#include "settings/AppEnvironment.h"

#include <cstdio>

namespace kivo::cli {

QTextStream& CliContext::out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& CliContext::err()
{
    static QTextStream stream(stderr);
    return stream;
}

void CliContext::error(const QString& text)
{
    out().flush();
    err() << text << Qt::endl;
}

AppEnvironment* CliContext::environment()
{
    if (!m_envTried) {
        m_envTried = true;
        AppEnvironment::Options options;
        options.machineHiveOption = machineHive;
        options.userHiveOption = userHive;
        options.sink = [this](int, const QString& text) { error(text); };
        options.scriptEngineCheck = scriptEngineCheck;
        m_env = AppEnvironment::Start(options);
    }
    return m_env.get();
}

CliContext::CliContext() = default;
CliContext::~CliContext() = default;

QString takeOption(QStringList& args, const QStringList& names)
{
    for (int i = 0; i < args.size(); ++i) {
        for (const QString& name : names) {
            if (args[i] == name && i + 1 < args.size()) {
                const QString value = args[i + 1];
                args.remove(i, 2);
                return value;
            }
            if (name.startsWith(QLatin1String("--")) && args[i].startsWith(name + QLatin1Char('='))) {
                const QString value = args[i].mid(name.size() + 1);
                args.removeAt(i);
                return value;
            }
        }
    }
    return {};
}

bool takeFlag(QStringList& args, const QStringList& names)
{
    for (int i = 0; i < args.size(); ++i)
        if (names.contains(args[i])) {
            args.removeAt(i);
            return true;
        }
    return false;
}

} // namespace kivo::cli
