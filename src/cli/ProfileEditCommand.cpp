#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"
#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QRegularExpression>
#include <limits>
#include <optional>

namespace kivo::cli {
namespace {

struct Refusal {
    int number = 0;
    QString text;
};

// Message-box styles with an affirmative button (OK/Cancel, Yes/No/Cancel, Yes/No): the rule asks.
bool isQuestion(int style)
{
    const int buttons = style & 0x0F;
    return buttons == 1 || buttons == 3 || buttons == 4;
}

QVariant hookNumber(quint32 v)
{
    return v <= quint32(std::numeric_limits<qint32>::max()) ? QVariant(qint32(v)) : QVariant(double(v));
}

class ProfileEditor {
public:
    ProfileEditor(CDataItem root, bool yes) : m_root(std::move(root)), m_yes(yes) {}

    // Each operation answers a refusal of the rules, or nothing; bad arguments raise UsageError.
    struct UsageError {
        QString text;
    };

    std::optional<Refusal> set(const QString& operation)
    {
        static const QRegularExpression re(QStringLiteral("^(\\w+)(?:\\[(\\d+)\\])?@(\\w+)=(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
        const auto m = re.match(operation);
        if (!m.hasMatch())
            throw UsageError{QStringLiteral("--set wants ELEMENT[N]@ATTR=VALUE, not '%1'").arg(operation)};
        CDataItem item = element(m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
        const QString attribute = m.captured(3);
        const QVariant value = typed(item.GetAttributeValue(attribute), m.captured(4));
        int a = 0, b = 0;
        int result = item.SetAttributeValue(attribute, value, a, 0, b);
        if (result == 1 && m_yes && isQuestion(b))
            result = item.SetAttributeValue(attribute, value, a, 1, b);
        if (result == 0)
            return std::nullopt;
        return result == 1 ? refusal(a) : refusal(Msg::InvalidValue);
    }

    std::optional<Refusal> addChannel()
    {
        CDataItem channels = child(m_root, QStringLiteral("channels"));
        CDataItem added;
        if (!channels.CanAddChild() || !channels.AddNewChild(added))
            return Refusal{0, QStringLiteral("The rules allow no further channel.")};
        return std::nullopt;
    }

    std::optional<Refusal> deleteChannel(const QString& position)
    {
        CDataItem channels = child(m_root, QStringLiteral("channels"));
        const int index = positionIndex(position, channels.GetChildCount(), QStringLiteral("--delete-channel"));
        CDataItem channel;
        channels.GetChildByIndex(index, channel);
        const bool enabled = !channel.GetFlagValue(QStringLiteral("disable_channel"));
        if ((CDataItem::GetEnabledChannelCount(m_root) <= 1 && enabled) || !channel.CanDeleteChild())
            return refusal(Msg::LastValidChannel);
        int a = 0, b = 0;
        int result = channels.RemoveChildByIndex(index, a, 0, b);
        if (result == 2) {
            if (!m_yes)
                return refusal(a);
            result = channels.RemoveChildByIndex(index, a, 1, b);
        }
        return result == 0 ? std::nullopt : std::optional<Refusal>(refusal(a));
    }

    std::optional<Refusal> addFrequency(const QString& values)
    {
        const QList<quint32> v = numbers(values, 4, QStringLiteral("--add-frequency"));
        CDataItem frequencies = child(m_root, QStringLiteral("frequencies"));
        if (!frequencies.CanAddChild())
            return Refusal{0, QStringLiteral("The rules allow no further frequency.")};
        int a = 0, b = 0;
        if (!frequencies.AddFrequency(v[0], v[1], v[2], v[3], a, b))
            return refusal(a);
        return std::nullopt;
    }

    std::optional<Refusal> setFrequency(const QString& operation)
    {
        const int colon = operation.indexOf(QLatin1Char(':'));
        CDataItem frequencies = child(m_root, QStringLiteral("frequencies"));
        const int index = positionIndex(operation.left(colon), frequencies.GetChildCount(), QStringLiteral("--set-frequency"));
        const QList<quint32> v = numbers(colon < 0 ? QString() : operation.mid(colon + 1), 4, QStringLiteral("--set-frequency"));
        int a = 0, b = 0;
        auto run = [&](int confirm) {
            return frequencies.SetFreqAttributeValue(qint32(index), hookNumber(v[0]), hookNumber(v[1]), hookNumber(v[2]),
                                                     hookNumber(v[3]), a, b, confirm);
        };
        int result = run(0);
        if (result == 1 && m_yes && isQuestion(b))
            result = run(1);
        if (result == 0)
            return std::nullopt;
        return result == 1 ? refusal(a) : refusal(Msg::InvalidValue);
    }

    std::optional<Refusal> deleteFrequency(const QString& position)
    {
        CDataItem frequencies = child(m_root, QStringLiteral("frequencies"));
        const int index = positionIndex(position, frequencies.GetChildCount(), QStringLiteral("--delete-frequency"));
        if (!frequencies.CanDeleteFrequency(quint32(index)))
            return refusal(Msg::FrequencyInUse);
        int a = 0, b = 0;
        return frequencies.RemoveChildByIndex(index, a, 0, b) == 0 ? std::nullopt : std::optional<Refusal>(refusal(a));
    }

private:
    static Refusal refusal(int number)
    {
        if (number == 0)
            return {0, QStringLiteral("The rules refused the change.")};
        return {number, StringTable::Process().LoadString(number)};
    }

    static CDataItem child(const CDataItem& parent, const QString& name)
    {
        CDataItem item;
        parent.GetChildByName(name, item);
        return item;
    }

    static int positionIndex(const QString& text, int count, const QString& option)
    {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > count)
            throw UsageError{QStringLiteral("%1: no entry %2 (there are %3)").arg(option, text).arg(count)};
        return n - 1;
    }

    static QList<quint32> numbers(const QString& text, int count, const QString& option)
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
    CDataItem element(const QString& name, int n) const
    {
        static const QHash<QString, QString> holders = {{QStringLiteral("preset"), QStringLiteral("setting")},
                                                        {QStringLiteral("channel"), QStringLiteral("channels")},
                                                        {QStringLiteral("frequency"), QStringLiteral("frequencies")}};
        if (!holders.contains(name)) {
            if (n != 1)
                throw UsageError{QStringLiteral("there is only one %1").arg(name)};
            return child(m_root, name);
        }
        const XmlNode holder = child(m_root, holders.value(name)).Element();
        int seen = 0;
        for (XmlNode c = holder.firstChild(); c; c = c.nextSibling())
            if (c.nodeType() == XmlNodeType::Element && c.baseName() == name && ++seen == n)
                return CDataItem(c, m_root.ScriptObject());
        throw UsageError{QStringLiteral("no %1 number %2 (there are %3)").arg(name).arg(n).arg(seen)};
    }

    // The text as the type the attribute has now, as a page would pass it.
    static QVariant typed(const QVariant& current, const QString& text)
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

    CDataItem m_root;
    bool m_yes;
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

    ProfileEditor editor(doc->RootItem(), yes);
    using Op = std::optional<Refusal> (ProfileEditor::*)(const QString&);
    const QHash<QString, Op> withValue = {{QStringLiteral("--set"), &ProfileEditor::set},
                                          {QStringLiteral("--delete-channel"), &ProfileEditor::deleteChannel},
                                          {QStringLiteral("--add-frequency"), &ProfileEditor::addFrequency},
                                          {QStringLiteral("--set-frequency"), &ProfileEditor::setFrequency},
                                          {QStringLiteral("--delete-frequency"), &ProfileEditor::deleteFrequency}};
    try {
        for (int i = 0; i < args.size(); ++i) {
            std::optional<Refusal> refused;
            if (args[i] == QLatin1String("--add-channel")) {
                refused = editor.addChannel();
            } else if (withValue.contains(args[i]) && i + 1 < args.size()) {
                refused = (editor.*withValue.value(args[i]))(args[i + 1]);
                ++i;
            } else {
                ctx.error(QStringLiteral("unknown or incomplete operation '%1'").arg(args[i]));
                return ExitUsage;
            }
            if (refused) {
                ctx.error(QStringLiteral("refused: %1: %2").arg(refused->number).arg(refused->text));
                return ExitRefused;
            }
            doc->SetModifiedFlag(true);
        }
    } catch (const ProfileEditor::UsageError& e) {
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
