#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"
#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "profile/ProfileEditor.h"

#include <QRegularExpression>

namespace kivo::cli {
namespace {

// Bad arguments of an operation.
struct UsageError {
    QString text;
};

CDataItem child(const CDataItem& parent, const QString& name)
{
    CDataItem item;
    parent.GetChildByName(name, item);
    return item;
}

int positionIndex(const QString& text, int count, const QString& option)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > count)
        throw UsageError{QStringLiteral("%1: no entry %2 (there are %3)").arg(option, text).arg(count)};
    return n - 1;
}

QList<quint32> numbers(const QString& text, int count, const QString& option)
{
    QList<quint32> values;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        values << part.trimmed().toUInt(&ok);
        if (!ok)
            throw UsageError{QStringLiteral("%1: '%2' is not a number").arg(option, part)};
    }
    if (values.size() != count)
        throw UsageError{QStringLiteral("%1 wants %2 numbers separated by commas").arg(option).arg(count)};
    return values;
}

// The element of the profile that a --set names: N counts the preset, channel and frequency
// elements from 1.
CDataItem element(const CDataItem& root, const QString& name, int n)
{
    static const QHash<QString, QString> holders = {{QStringLiteral("preset"), QStringLiteral("setting")},
                                                    {QStringLiteral("channel"), QStringLiteral("channels")},
                                                    {QStringLiteral("frequency"), QStringLiteral("frequencies")}};
    if (!holders.contains(name)) {
        if (n != 1)
            throw UsageError{QStringLiteral("there is only one %1").arg(name)};
        return child(root, name);
    }
    const XmlNode holder = child(root, holders.value(name)).Element();
    int seen = 0;
    for (XmlNode c = holder.firstChild(); c; c = c.nextSibling())
        if (c.nodeType() == XmlNodeType::Element && c.baseName() == name && ++seen == n)
            return CDataItem(c, root.ScriptObject());
    throw UsageError{QStringLiteral("no %1 number %2 (there are %3)").arg(name).arg(n).arg(seen)};
}

// The text as the type the attribute has now, as a page would pass it.
QVariant typed(const QVariant& current, const QString& text)
{
    bool ok = true;
    QVariant value;
    switch (current.typeId()) {
    case QMetaType::Bool:
        if (text == QLatin1String("1") || text == QLatin1String("true"))
            value = true;
        else if (text == QLatin1String("0") || text == QLatin1String("false"))
            value = false;
        else
            ok = false;
        break;
    case QMetaType::Int: value = text.toInt(&ok); break;
    case QMetaType::UInt: value = text.toUInt(&ok); break;
    case QMetaType::LongLong: value = text.toLongLong(&ok); break;
    case QMetaType::Double: value = text.toDouble(&ok); break;
    default: value = text;
    }
    if (!ok)
        throw UsageError{QStringLiteral("'%1' is not a value of that attribute").arg(text)};
    return value;
}

// The command-line syntax of each operation, over the one edit call of the library.
class Operations {
public:
    Operations(CKivoCPSDoc& doc, bool yes)
        : m_doc(doc), m_editor(doc, [yes](int, const QString&, int) { return yes; }) {}

    EditOutcome set(const QString& operation)
    {
        static const QRegularExpression re(QStringLiteral("^(\\w+)(?:\\[(\\d+)\\])?@(\\w+)=(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
        const auto m = re.match(operation);
        if (!m.hasMatch())
            throw UsageError{QStringLiteral("--set wants ELEMENT[N]@ATTR=VALUE, not '%1'").arg(operation)};
        const CDataItem item = element(m_doc.RootItem(), m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
        const QString attribute = m.captured(3);
        return m_editor.setAttribute(item, attribute, typed(item.GetAttributeValue(attribute), m.captured(4)));
    }

    EditOutcome addChannel(const QString&) { return m_editor.addChannel(); }

    EditOutcome deleteChannel(const QString& position)
    {
        return m_editor.deleteChannel(positionIndex(position, count(QStringLiteral("channels")), QStringLiteral("--delete-channel")));
    }

    EditOutcome addFrequency(const QString& values)
    {
        const QList<quint32> v = numbers(values, 4, QStringLiteral("--add-frequency"));
        return m_editor.addFrequency(v[0], v[1], v[2], v[3]);
    }

    EditOutcome setFrequency(const QString& operation)
    {
        const int colon = operation.indexOf(QLatin1Char(':'));
        const int index = positionIndex(operation.left(colon), count(QStringLiteral("frequencies")), QStringLiteral("--set-frequency"));
        const QList<quint32> v = numbers(colon < 0 ? QString() : operation.mid(colon + 1), 4, QStringLiteral("--set-frequency"));
        return m_editor.setFrequency(index, v[0], v[1], v[2], v[3]);
    }

    EditOutcome deleteFrequency(const QString& position)
    {
        return m_editor.deleteFrequency(
            positionIndex(position, count(QStringLiteral("frequencies")), QStringLiteral("--delete-frequency")));
    }

private:
    int count(const QString& list) const { return child(m_doc.RootItem(), list).GetChildCount(); }

    CKivoCPSDoc& m_doc;
    ProfileEditor m_editor;
};

int edit(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    const QString out = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const bool yes = takeFlag(args, {QStringLiteral("--yes")});
    if (args.isEmpty() || out.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli edit FILE -o OUT [--yes] OPS..."));
        return ExitUsage;
    }
    const QString file = args.takeFirst();
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const auto doc = openProfile(*env, file);
    if (!doc)
        return ExitFailure;

    Operations operations(*doc, yes);
    using Op = EditOutcome (Operations::*)(const QString&);
    const QHash<QString, Op> withValue = {{QStringLiteral("--set"), &Operations::set},
                                          {QStringLiteral("--delete-channel"), &Operations::deleteChannel},
                                          {QStringLiteral("--add-frequency"), &Operations::addFrequency},
                                          {QStringLiteral("--set-frequency"), &Operations::setFrequency},
                                          {QStringLiteral("--delete-frequency"), &Operations::deleteFrequency}};
    try {
        for (int i = 0; i < args.size(); ++i) {
            EditOutcome outcome;
            if (args[i] == QLatin1String("--add-channel")) {
                outcome = operations.addChannel(QString());
            } else if (withValue.contains(args[i]) && i + 1 < args.size()) {
                outcome = (operations.*withValue.value(args[i]))(args[i + 1]);
                ++i;
            } else {
                ctx.error(QStringLiteral("unknown or incomplete operation '%1'").arg(args[i]));
                return ExitUsage;
            }
            if (outcome.result == EditOutcome::Refused || outcome.result == EditOutcome::Declined) {
                ctx.error(QStringLiteral("refused: %1: %2").arg(outcome.reasonNumber).arg(outcome.reasonText()));
                return ExitRefused;
            }
        }
    } catch (const UsageError& e) {
        ctx.error(e.text);
        return ExitUsage;
    } catch (const CKivoCPSException& e) {
        ctx.error(StringTable::Process().LoadString(e.MessageNumber()));
        return ExitFailure;
    }
    return doc->DoSave(out) ? ExitOk : ExitFailure;
}

CliCommandRegistrar registrar(
    {QStringLiteral("edit"), QStringLiteral("FILE -o OUT [--yes] OPS..."),
     QStringLiteral("Apply changes to a profile under the installed rules and save it as OUT."),
     QStringLiteral("Operations, applied in order, each through the rule script's hooks:\n"
                    "  --set ELEMENT[N]@ATTR=VALUE   write an attribute (N counts preset, channel and frequency from 1;\n"
                    "                                factory_setting, limit and setting take no N)\n"
                    "  --add-channel                 add a channel as the rules make it\n"
                    "  --delete-channel N            delete channel N\n"
                    "  --add-frequency HZ,BW,POWER,COMPANDER\n"
                    "  --set-frequency N:HZ,BW,POWER,COMPANDER\n"
                    "  --delete-frequency N\n"
                    "--yes answers the rules' questions with yes (otherwise a question refuses). A refusal prints\n"
                    "\"refused: NUMBER: text\", writes nothing and exits 3. Saving checks the channel frequencies\n"
                    "(message 511)."),
     edit});

} // namespace
} // namespace kivo::cli
