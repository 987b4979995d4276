/*
 * Implements the edit command: it opens one profile, applies the operations to the document in
 * memory in the order given, compares the result with what a save would store, and writes the file
 * once at the end. Operations turns the text of each option into stored values through
 * ProfileFields, passes them to ProfileEditor and prints what changed. Bad arguments and
 * unanswered questions are thrown from wherever they arise and turned into exit codes in edit().
 * Because saving comes last, an operation that is refused or unusable leaves the output unwritten,
 * even when earlier operations were accepted.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "cli/ProfileCommandSupport.h"
#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/ProfileChange.h"
#include "profile/ProfileEditor.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileOutline.h"
#include "profile/SaveCheck.h"

#include <QRegularExpression>
#include <QSet>

namespace kivo::cli {
namespace {

// Bad arguments of an operation.
struct UsageError {
    // Complete message text; edit() prints it as it stands and returns ExitUsage.
    QString text;
};

// A question of the rules that no option answered.
struct Unanswered {
    // The question as the rules worded it; edit() prints it with the hint to use --yes or --no.
    QString question;
};

const StringTable& strings() { return StringTable::Process(); }

// Nothing is reported here when the child is missing; a caller that has to know tests the returned
// item with isNull, as element() does.
CDataItem child(const CDataItem& parent, const QString& name)
{
    CDataItem item;
    parent.GetChildByName(name, item);
    return item;
}

QList<XmlNode> elementsOf(const XmlNode& holder, const QString& name) { return ProfileFields::elementsOf(holder, name); }

// A channel, frequency or preset by its position from 1; a channel also by its name.
int positionIndex(const QList<XmlNode>& elements, const QString& name, const QString& text)
{
    // The result counts from 0, so "3" gives 2. Text that reads as a number is a position and is
    // not tried as a name, so an out-of-range number throws even if a channel is called that.
    // Among channels with equal names the first one is found.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= elements.size())
        return n - 1;
    if (!ok && name == QLatin1String("channel"))
        for (int i = 0; i < elements.size(); ++i)
            if (elements[i].getAttribute(QStringLiteral("name")).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                return i;
    throw UsageError{strings().Format(Msg::NoSuchElement, {name, text, int(elements.size())})};
}

// The channels a --set names: N or NAME, a range N-M, several joined by commas, or * for every
// channel in use; in the order given, each once.
QList<int> channelIndices(const QList<XmlNode>& channels, int inUse, const QString& text)
{
    // The star stops at the channels in use, whereas positions and names are looked up in the
    // whole list. With no channel in use the result is empty, which setChannels turns into an
    // error.
    if (text.trimmed() == QLatin1String("*")) {
        QList<int> all;
        for (int i = 0; i < inUse; ++i)
            all << i;
        return all;
    }
    static const QRegularExpression range(QStringLiteral("^\\s*(\\d+)\\s*-\\s*(\\d+)\\s*$"));
    QList<int> indices;
    for (const QString& part : text.split(QLatin1Char(','))) {
        // A range needs digits on both sides of the hyphen, so a name such as SHOP-1 is looked up
        // as a single channel.
        const auto m = range.match(part);
        QList<int> some;
        if (m.hasMatch()) {
            const int first = positionIndex(channels, QStringLiteral("channel"), m.captured(1));
            const int last = positionIndex(channels, QStringLiteral("channel"), m.captured(2));
            // Both ends are included and the range may run backwards: "3-1" gives the indices 2,
            // 1, 0.
            for (int i = first; first <= last ? i <= last : i >= last; i += first <= last ? 1 : -1)
                some << i;
        } else {
            some << positionIndex(channels, QStringLiteral("channel"), part);
        }
        // A channel named twice keeps its first place: "1-3,2" gives 0, 1, 2. Without this the
        // same channel would go through the rules twice.
        for (int i : some)
            if (!indices.contains(i))
                indices << i;
    }
    return indices;
}

// The text as the type the attribute has now, as a page would pass it.
QVariant typed(const QVariant& current, const QString& text)
{
    // The text is already in stored form, as ProfileFields::parse returned it. A number that does
    // not convert is handed on as text instead of becoming 0. A boolean cannot fail: "1" is true
    // and other text is false. Any other current type, an invalid QVariant included, keeps the
    // text.
    bool ok = true;
    QVariant value;
    switch (current.typeId()) {
    case QMetaType::Bool: value = text == QLatin1String("1"); break;
    case QMetaType::Int: value = text.toInt(&ok); break;
    case QMetaType::UInt: value = text.toUInt(&ok); break;
    case QMetaType::LongLong: value = text.toLongLong(&ok); break;
    case QMetaType::Double: value = text.toDouble(&ok); break;
    default: value = text;
    }
    return ok ? value : QVariant(text);
}

// The command-line syntax of each operation, over the one edit call of the library, in the units of
// ProfileFields. Each accepted operation prints what it changed.
class Operations {
public:
    Operations(CliContext& ctx, CKivoCPSDoc& doc, ProfileFields& fields, std::optional<bool> answer)
        : m_ctx(ctx), m_doc(doc), m_fields(fields),
          m_editor(doc, [answer](int, const QString& text, int) {
              // Throwing is the way out of the middle of an edit when neither --yes nor --no was
              // given; the exception passes through the editor up to edit(). With an answer given,
              // every question gets that same answer.
              if (!answer)
                  throw Unanswered{text};
              return *answer;
          })
    {
    }

    // Runs one operation; a refusal or question ends the command (see edit()).
    EditOutcome run(const QString& option, const QString& value)
    {
        // clear() leaves a null string, by which edit() tells that a refusal did not come from a
        // --set. Without it the message would name the field of an earlier operation.
        m_lastSet.clear();
        if (option == QLatin1String("--set"))
            return set(value);
        if (option == QLatin1String("--add-channel"))
            return added(m_editor.addChannel(), QStringLiteral("channels"));
        if (option == QLatin1String("--delete-channel"))
            return deleted(QStringLiteral("channels"), QStringLiteral("channel"), value,
                           [this](int i) { return m_editor.deleteChannel(i); });
        if (option == QLatin1String("--add-frequency")) {
            // A new entry has no element to read its values against yet, so an existing one serves
            // for parsing.
            const auto v = frequencyValues(frequencyTemplate(), value, option);
            return added(m_editor.addFrequency(v[0], v[1], v[2], v[3]), QStringLiteral("frequencies"));
        }
        if (option == QLatin1String("--set-frequency")) {
            // For "2:446.00625,12.5,low,off" the position is "2", index 1, and the rest holds the
            // values. Without a colon, left(-1) returns the whole text as the position, and the
            // empty value text then fails in frequencyValues.
            const qsizetype colon = value.indexOf(QLatin1Char(':'));
            const QList<XmlNode> entries = elementsOf(child(root(), QStringLiteral("frequencies")).element(), QStringLiteral("frequency"));
            const int index = positionIndex(entries, QStringLiteral("frequency"), value.left(colon));
            const auto v = frequencyValues(entries[index], colon < 0 ? QString() : value.mid(colon + 1), option);
            return changed(m_editor.setFrequency(index, v[0], v[1], v[2], v[3]));
        }
        if (option == QLatin1String("--delete-frequency"))
            return deleted(QStringLiteral("frequencies"), QStringLiteral("frequency"), value,
                           [this](int i) { return m_editor.deleteFrequency(i); });
        if (option == QLatin1String("--move-channel"))
            return moveChannel(value);
        if (option == QLatin1String("--sort-channels"))
            return sortChannels(value);
        // edit() filters the option names before calling run, so this is reached when it lets one
        // through that has no branch above. A new option has to be added in both places.
        throw UsageError{QStringLiteral("unknown operation %1").arg(option)};
    }

    // The channels of a --set over several channels that the rules refused; the others changed.
    int refusedRows() const { return m_refusedRows; }

    // The fields --set wrote, to see whether the saved file holds them.
    const QList<SaveCheck::Field>& setFields() const { return m_setFields; }
    // The number of change lines printed so far. Each place that prints such a line raises it, so
    // the total in the closing message matches the output.
    int changes() const { return m_changes; }
    // The element and attribute of the last --set, and what was typed, for a refusal's message.
    const XmlNode& lastElement() const { return m_lastElement; }
    // Together with lastElement, belongs to the last refusal just when lastSet is not null; run
    // clears the text but leaves these two as they were.
    const QString& lastAttribute() const { return m_lastAttribute; }
    const QString& lastSet() const { return m_lastSet; }

private:
    CDataItem root() const { return m_doc.RootItem(); }

    EditOutcome set(const QString& operation)
    {
        // "channel[3]@rx_code=67.0" is captured as channel, 3, rx_code and 67.0. The brackets may
        // hold anything but a closing bracket, so channel names with spaces work. The value runs
        // from the first equals sign after the field to the end, further equals signs and line
        // breaks included.
        static const QRegularExpression re(QStringLiteral("^(\\w+)(?:\\[([^\\]]+)\\])?@(\\w+)=(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
        const auto m = re.match(operation);
        if (!m.hasMatch())
            throw UsageError{QStringLiteral("--set wants ELEMENT[N]@FIELD=VALUE, not '%1'").arg(operation)};
        // Several elements at once are possible for channels alone; "preset[1-2]" goes on to
        // positionIndex, which rejects it.
        if (m.captured(1) == QLatin1String("channel") && isRange(m.captured(2)))
            return setChannels(m.captured(2), m.captured(3), m.captured(4));
        const CDataItem item = element(m.captured(1), m.captured(2));
        const QString attribute = m.captured(3);
        QString error;
        // Parsing comes before the rules: a value the field cannot be read from is a usage error
        // and does not reach the editor.
        const auto stored = m_fields.parse(item.element(), attribute, m.captured(4), &error);
        if (!stored)
            throw UsageError{error};
        // Noted before the edit, since edit() needs the element, the field and the text as typed
        // to word a refusal.
        m_lastElement = item.element();
        m_lastAttribute = attribute;
        m_lastSet = m.captured(4);
        // The value's current type decides the conversion, so the editor gets a number for a
        // numeric attribute and not its text.
        const EditOutcome o = m_editor.setAttribute(item, attribute, typed(item.GetAttributeValue(attribute), *stored));
        // Just accepted writes are noted; SaveCheck later compares these fields with what the
        // saved file will hold. The place is kept as a path and not as an element.
        if (o.accepted())
            m_setFields.append({ProfileChange::pathOf(root(), item), attribute});
        return changed(o);
    }

    static bool isRange(const QString& n)
    {
        // True for a star, for digits-digits and for anything with a comma; "3" and "SHOP" are
        // single channels. A text of that shape is read as a list even when a channel has it as
        // its name.
        static const QRegularExpression re(QStringLiteral("^\\s*(\\*|\\d+\\s*-\\s*\\d+|.*,.*)\\s*$"));
        return re.match(n).hasMatch();
    }

    // One field of several channels: each channel through the rules, one line for each that
    // changed or was refused; a refused channel does not stop the others.
    EditOutcome setChannels(const QString& n, const QString& attribute, const QString& text)
    {
        const QList<XmlNode> channels = elementsOf(child(root(), QStringLiteral("channels")).element(), QStringLiteral("channel"));
        const QList<int> indices = channelIndices(channels, ProfileOutline::channelCount(root()), n);
        // This happens for a star when no channel is in use; the other forms give at least one
        // index or throw in positionIndex.
        if (indices.isEmpty())
            throw UsageError{strings().Format(Msg::NoSuchElement, {QStringLiteral("channel"), n, int(channels.size())})};
        const XmlNode first = channels[indices.first()];
        QString error;
        // The value is parsed once, against the first channel named, and that stored value and its
        // type are used for all the others. For channel[4,2] that is channel 4.
        const auto stored = m_fields.parse(first, attribute, text, &error);
        if (!stored)
            throw UsageError{error};
        const CDataItem item(first, root().scriptObject());
        QList<EditOutcome> rows;
        const EditOutcome all = m_editor.setChannelsAttribute(indices, attribute, typed(item.GetAttributeValue(attribute), *stored), &rows);
        // Each row carries the index of its channel in the list, which finds the element for its
        // label and path.
        for (const EditOutcome& row : rows) {
            if (row.accepted()) {
                changed(row);
                m_setFields.append({ProfileChange::pathOf(root(), CDataItem(channels[row.index], root().scriptObject())), attribute});
            } else if (row.result == EditOutcome::Refused || row.result == EditOutcome::Declined) {
                // A question answered with no counts like a refusal here. The line is printed at
                // once, and the count later decides the exit code.
                ++m_refusedRows;
                m_ctx.error(strings().Format(Msg::ChannelRefused, {ProfileFields::label(channels[row.index], attribute),
                                                                   row.reasonNumber, row.reasonText()}));
            }
        }
        // the range stops the command only when the rules took none of it
        if (all.result == EditOutcome::Unchanged && !rows.isEmpty() &&
            std::all_of(rows.begin(), rows.end(), [](const EditOutcome& r) { return r.result == EditOutcome::Refused; })) {
            // The first channel's refusal stands for the whole range. The last-set fields are
            // filled here, so edit() words it like the refusal of a single --set, and the row
            // count is reset because the outcome itself now carries the refusal.
            EditOutcome refused = rows.first();
            refused.messageNumber = refused.reasonNumber;
            m_lastElement = first;
            m_lastAttribute = attribute;
            m_lastSet = text;
            m_refusedRows = 0;
            return refused;
        }
        // A default outcome replaces one that was not accepted. The refused channels are already
        // printed and counted, and refusedRows() carries them to the exit code.
        return all.accepted() ? all : EditOutcome{};
    }

    // FROM:TO, FROM a channel from 1 or its name, TO a place from 1 among the channels in use.
    EditOutcome moveChannel(const QString& value)
    {
        // The last colon separates the two, so a channel name may contain one: "A:B:3" moves the
        // channel "A:B" to place 3.
        const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            throw UsageError{QStringLiteral("--move-channel wants FROM:TO, not '%1'").arg(value)};
        const QList<XmlNode> channels = elementsOf(child(root(), QStringLiteral("channels")).element(), QStringLiteral("channel"));
        const int count = m_editor.channelCount();
        // FROM is looked up among the channels in use; a name or position behind them is not
        // found.
        const QList<XmlNode> inUse = channels.mid(0, count);
        const int from = positionIndex(inUse, QStringLiteral("channel"), value.left(colon));
        bool ok = false;
        // The place becomes an index, "4" giving 3. A place of 0 becomes -1 and is rejected, as is
        // text that is no number.
        const int to = value.mid(colon + 1).trimmed().toInt(&ok) - 1;
        if (!ok || to < 0 || to >= count)
            throw UsageError{strings().Format(Msg::NoSuchElement, {QStringLiteral("channel"), value.mid(colon + 1), count})};
        return reordered(ProfileEditor::orderMovingOne(count, from, to));
    }

    EditOutcome sortChannels(const QString& value)
    {
        // Spaces around the key and its case do not matter, so "RX" works too.
        const QString key = value.trimmed().toLower();
        if (key != QLatin1String("name") && key != QLatin1String("rx"))
            throw UsageError{QStringLiteral("--sort-channels wants name or rx, not '%1'").arg(value)};
        return reordered(m_editor.orderSortedBy(key == QLatin1String("name") ? ProfileEditor::SortKey::Name
                                                                             : ProfileEditor::SortKey::ReceiveFrequency));
    }

    // One line for each channel that came to another place and for each preset that followed.
    EditOutcome reordered(const QList<int>& order)
    {
        // order[place] is the old index of the channel that ends up at place. Moving 1 to 3 among
        // four channels is the order 1, 2, 0, 3. The names are read before the edit, because
        // afterwards a position may hold another channel.
        const QList<XmlNode> channels = elementsOf(child(root(), QStringLiteral("channels")).element(), QStringLiteral("channel"));
        QStringList names;
        for (int i = 0; i < order.size(); ++i)
            names << channels[i].getAttribute(QStringLiteral("name"));
        const EditOutcome o = m_editor.reorderChannels(order);
        // Nothing has been printed yet; a refusal is reported by edit().
        if (!o.accepted())
            return o;
        // For the order 1, 2, 0, 3 this prints three lines, 2 to 1, 3 to 2 and 1 to 3; the fourth
        // channel kept its place and gets none.
        for (int place = 0; place < order.size(); ++place)
            if (order[place] != place) {
                m_ctx.done(strings().Format(Msg::ChannelMoved, {names[order[place]], order[place] + 1, place + 1}));
                ++m_changes;
            }
        const XmlNode top = root().element();
        for (const ProfileChange::Value& v : o.change.values()) {
            // Presets alone are reported from the change; the channels have their own lines above,
            // and their field values would repeat them.
            const XmlNode element = ProfileChange::elementAt(top, v.element);
            if (element.isNull() || element.baseName() != QLatin1String("preset"))
                continue;
            // the place it named before, the channel it names now
            m_ctx.done(strings().Format(Msg::FieldChanged, {ProfileFields::label(element, v.attribute),
                                                             QString::number(v.before.toInt() + 1),
                                                             m_fields.text(element, v.attribute)}));
            ++m_changes;
        }
        return o;
    }

    // The element a --set names: N counts the preset, channel and frequency elements from 1 (a
    // channel also by name); the other elements are one of a kind.
    CDataItem element(const QString& name, const QString& n) const
    {
        // Maps each countable element to the element that holds it; one that is not listed here is
        // looked up directly under the root and takes no number but 1.
        static const QHash<QString, QString> holders = {{QStringLiteral("preset"), QStringLiteral("setting")},
                                                        {QStringLiteral("channel"), QStringLiteral("channels")},
                                                        {QStringLiteral("frequency"), QStringLiteral("frequencies")}};
        if (!holders.contains(name)) {
            // Two different errors: a name the profile lacks gets the list of usable names, while
            // a known name with a wrong number gets the count.
            if (ProfileFields::firstElement(root().element(), name).isNull())
                throw UsageError{unknownElement(name)};
            const CDataItem item = child(root(), name);
            // "setting" and "setting[1]" mean the same; "setting[2]" is rejected with a count of
            // 1.
            if (item.isNull() || (!n.isEmpty() && n != QLatin1String("1")))
                throw UsageError{strings().Format(Msg::NoSuchElement, {name, n.isEmpty() ? QStringLiteral("1") : n, item.isNull() ? 0 : 1})};
            return item;
        }
        const QList<XmlNode> elements = elementsOf(child(root(), holders.value(name)).element(), name);
        // Without brackets the first element is meant, so "channel@name=X" writes channel 1. An
        // empty list throws in positionIndex before anything is indexed.
        return CDataItem(elements[positionIndex(elements, name, n.isEmpty() ? QStringLiteral("1") : n)], root().scriptObject());
    }

    // An element name the profile lacks: the names --set takes.
    QString unknownElement(const QString& name) const
    {
        // Holders are shown by what can be addressed in them: "channels" is listed as channel[N],
        // and "setting" as itself and preset[N]. Other elements appear under their own names.
        static const QHash<QString, QStringList> listed = {
            {QStringLiteral("setting"), {QStringLiteral("setting"), QStringLiteral("preset[N]")}},
            {QStringLiteral("channels"), {QStringLiteral("channel[N]")}},
            {QStringLiteral("frequencies"), {QStringLiteral("frequency[N]")}}};
        QStringList names;
        for (const XmlNode& e : elementsOf(root().element(), QString()))
            names << listed.value(e.baseName(), {e.baseName()});
        return strings().Format(Msg::NoSuchElementName, {name, names.join(QStringLiteral(", "))});
    }

    // The frequency entry whose fields the values of --add-frequency are read as.
    XmlNode frequencyTemplate() const
    {
        const QList<XmlNode> entries = elementsOf(child(root(), QStringLiteral("frequencies")).element(), QStringLiteral("frequency"));
        // With no entry to read the values against, --add-frequency ends here as a usage error.
        if (entries.isEmpty())
            throw UsageError{strings().Format(Msg::NoSuchElement, {QStringLiteral("frequency"), QStringLiteral("1"), 0})};
        return entries.first();
    }

    // FREQUENCY,BANDWIDTH,POWER,COMPANDER in the units of the entry's fields.
    QList<quint32> frequencyValues(const XmlNode& entry, const QString& text, const QString& option) const
    {
        // The callers pass v[0] to v[3] to the editor by position, so this order must stay the
        // same as the order of its parameters and of the help text.
        static const QStringList attributes = {QStringLiteral("freq"), QStringLiteral("bandwidth"),
                                               QStringLiteral("power_level"), QStringLiteral("compander_lle_mode")};
        const QStringList parts = text.split(QLatin1Char(','));
        // Exactly four parts are needed. An empty part still counts, so "446,,low,off" passes here
        // and is judged by parse.
        if (parts.size() != attributes.size())
            throw UsageError{QStringLiteral("%1 wants FREQUENCY,BANDWIDTH,POWER,COMPANDER, not '%2'").arg(option, text)};
        QList<quint32> values;
        // All four are parsed before the editor is called, so one bad value leaves the entry
        // untouched.
        for (int i = 0; i < parts.size(); ++i) {
            QString error;
            const auto stored = m_fields.parse(entry, attributes[i], parts[i], &error);
            if (!stored)
                throw UsageError{error};
            values << stored->toUInt();
        }
        return values;
    }

    EditOutcome changed(const EditOutcome& o)
    {
        // Hands the outcome back unchanged, so that a caller can print and return in one step.
        if (o.accepted())
            report(o.change);
        return o;
    }

public:
    // One line per field a change holds, whoever changed it (the operation, or a rule beside it).
    void report(const ProfileChange& change, const QSet<QString>& skipped = {})
    {
        // The old value comes from the change, the new one from the document as it is now, so this
        // has to run after the edit. An element that can no longer be found gets no line. The
        // skipped keys have the form path@attribute, the same that edit() builds.
        const XmlNode top = root().element();
        for (const ProfileChange::Value& v : change.values()) {
            const XmlNode element = ProfileChange::elementAt(top, v.element);
            if (element.isNull() || skipped.contains(v.element + u'@' + v.attribute))
                continue;
            m_ctx.done(strings().Format(Msg::FieldChanged, {ProfileFields::label(element, v.attribute),
                                                             ProfileFields::quotedIfEmpty(m_fields.text(element, v.attribute, v.before)),
                                                             ProfileFields::quotedIfEmpty(m_fields.text(element, v.attribute))}));
            ++m_changes;
        }
    }

private:
    EditOutcome added(const EditOutcome& o, const QString& list)
    {
        if (o.accepted()) {
            // Looked up after the edit, when the new element is in its list at the index the
            // outcome gives.
            const XmlNode element = child(root(), list).element().childNodes().item(o.index);
            m_ctx.done(strings().Format(Msg::ElementAdded, {ProfileFields::label(element), summary(element)}));
            ++m_changes;
        }
        return o;
    }

    EditOutcome deleted(const QString& list, const QString& name, const QString& position,
                        const std::function<EditOutcome(int)>& remove)
    {
        const QList<XmlNode> elements = elementsOf(child(root(), list).element(), name);
        const int index = positionIndex(elements, name, position);
        // Label and values are taken before the removal; afterwards the position may belong to the
        // next element or to none.
        const QString label = ProfileFields::label(elements[index]);
        const QString what = summary(elements[index]);
        const EditOutcome o = remove(index);
        if (o.accepted()) {
            m_ctx.done(strings().Format(Msg::ElementDeleted, {label, what}));
            ++m_changes;
        }
        return o;
    }

    // A frequency entry's values in a few words; a channel is named by its label already.
    QString summary(const XmlNode& element) const
    {
        // The text starts with a space, because it is put directly behind the label; for other
        // elements it is empty and the line ends with the label.
        if (element.baseName() != QLatin1String("frequency"))
            return QString();
        QStringList parts;
        for (const char* a : {"freq", "bandwidth", "power_level", "compander_lle_mode"})
            parts << m_fields.text(element, QString::fromLatin1(a));
        return QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
    }

    CliContext& m_ctx;
    CKivoCPSDoc& m_doc;
    ProfileFields& m_fields;
    ProfileEditor m_editor;
    // Grows over all --set operations and is not cleared between them, since the comparison before
    // saving covers the whole command.
    QList<SaveCheck::Field> m_setFields;
    int m_changes = 0;
    int m_refusedRows = 0;
    XmlNode m_lastElement;
    QString m_lastAttribute;
    // Null unless the current operation is a --set that got as far as the rules; for a range it is
    // filled just when every channel was refused.
    QString m_lastSet;
};

int edit(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    // The take calls remove their options from args, so what remains is FILE followed by the
    // operations.
    QString out = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const bool inPlace = takeFlag(args, {QStringLiteral("--in-place"), QStringLiteral("-i")});
    const bool force = takeForce(args);
    const bool yes = takeFlag(args, {QStringLiteral("--yes")});
    const bool no = takeFlag(args, {QStringLiteral("--no")});
    const bool strict = takeFlag(args, {QStringLiteral("--strict")});
    // Exactly one of OUT and --in-place must be given: both sides are true when neither is there
    // and false when both are. FILE without any operation is accepted and simply saved.
    if (args.isEmpty() || out.isEmpty() == !inPlace || (yes && no)) {
        ctx.error(QStringLiteral("usage: kivocps-cli edit FILE (-o OUT [--force] | --in-place) [--yes|--no] [--strict] OPS..."));
        return ExitUsage;
    }
    const QString file = args.takeFirst();
    // --in-place is itself the consent to overwrite, so mayReplace and --force play no part. For
    // OUT the question is settled before the profile is opened.
    if (inPlace)
        out = file;
    else if (!mayReplace(ctx, out, force))
        return ExitFailure;
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const auto doc = openProfile(*env, file);
    if (!doc)
        return ExitFailure;

    // A profile read with channels out of the band may be corrected a step at a time.
    const bool cameInBand = CDataItem::AreChannelFrequenciesInBand(doc->RootItem());
    ProfileFields fields(doc->RootItem(), buttonFeatures(ctx));
    // Three states: yes, no, or empty, and with the empty one the first question of the rules ends
    // the command.
    std::optional<bool> answer;
    if (yes || no)
        answer = yes;
    Operations operations(ctx, *doc, fields, answer);
    // Decides both whether the next argument is read as a value and whether the loop steps over
    // it. An option missing here is reported as unknown.
    static const QStringList withValue = {QStringLiteral("--set"), QStringLiteral("--delete-channel"),
                                          QStringLiteral("--add-frequency"), QStringLiteral("--set-frequency"),
                                          QStringLiteral("--delete-frequency"), QStringLiteral("--move-channel"),
                                          QStringLiteral("--sort-channels")};
    try {
        for (int i = 0; i < args.size(); ++i) {
            QString value;
            // The value is taken as it stands, even when it looks like an option. An option that
            // needs one but comes last falls through to the message below.
            if (withValue.contains(args[i]) && i + 1 < args.size())
                value = args[i + 1];
            else if (args[i] != QLatin1String("--add-channel")) {
                ctx.error(QStringLiteral("unknown or incomplete operation '%1' (see kivocps-cli help edit)").arg(args[i]));
                return ExitUsage;
            }
            const EditOutcome outcome = operations.run(args[i], value);
            i += withValue.contains(args[i]) ? 1 : 0;
            // The first refusal ends the command before the remaining operations run, and nothing
            // is saved. Other outcomes, such as an unchanged value, let the loop go on.
            if (outcome.result == EditOutcome::Refused || outcome.result == EditOutcome::Declined) {
                // A refused --set can say what the field takes, as its element, field and text are
                // known; the other operations give the rule's number and text.
                ctx.error(operations.lastSet().isNull()
                              ? strings().Format(Msg::RuleRefused, {outcome.reasonNumber, outcome.reasonText()})
                              : fields.refusal(operations.lastElement(), operations.lastAttribute(), operations.lastSet(),
                                               outcome.reasonNumber, outcome.reasonText()));
                return ExitRefused;
            }
        }
        // Taken after the last operation, so that savedChanges finds what the save alone alters
        // and not the edits already reported.
        const ProfileChange::State edited = ProfileChange::stateOf(doc->RootItem());
        const QStringList warnings = SaveCheck::warnings(*doc, operations.setFields(), fields);
        for (const QString& w : warnings)
            ctx.error(w);
        // The warnings are printed in either case; --strict turns them into a failure while
        // nothing has been written yet.
        if (strict && !warnings.isEmpty()) {
            ctx.error(strings().LoadString(Msg::StrictNothingSaved));
            return ExitFailure;
        }
        // What the save stores otherwise is a change too; a field set is named by its warning.
        QSet<QString> set;
        // Built in the form report() compares with; a different separator would print those fields
        // twice, as a warning and as a change.
        for (const SaveCheck::Field& f : operations.setFields())
            set << f.path + u'@' + f.attribute;
        // Has to come before the closing message, since these lines count as changes too.
        operations.report(SaveCheck::savedChanges(*doc, edited), set);
    } catch (const Unanswered& u) {
        // A question without an answer is treated as a wrong call: the edited document is dropped,
        // and the user can repeat the command with --yes or --no.
        ctx.error(strings().Format(Msg::QuestionAsked, {u.question}) + QLatin1Char('\n') +
                  strings().LoadString(Msg::AnswerWithYesOrNo));
        return ExitUsage;
    } catch (const UsageError& e) {
        ctx.error(e.text);
        return ExitUsage;
    } catch (const CKivoCPSException& e) {
        ctx.error(e.messageText());
        return ExitFailure;
    }
    // Both conditions are needed. A profile that was in band when read goes through DoSave even if
    // an edit took it out, and so does one whose channels have been corrected. Just one that was
    // out before and still is gets the warning and the other save.
    if (!cameInBand && !CDataItem::AreChannelFrequenciesInBand(doc->RootItem())) {
        ctx.error(strings().Format(Msg::StillOutOfBand, {strings().LoadString(Msg::FrequencyOutOfRange), file}));
        if (!doc->SaveWithChannelsOutOfBand(out))
            return ExitFailure;
    } else if (!doc->DoSave(out)) {
        return ExitFailure;
    }
    ctx.done(strings().Format(Msg::ProfileSaved, {out, operations.changes()}));
    // With some channels of a range refused the file has been saved all the same; the exit code
    // tells a script that not everything was applied.
    return operations.refusedRows() ? ExitRefused : ExitOk;
}

// An object at namespace scope, so its constructor runs at program start without a call from
// elsewhere. The usage text appears again in edit() and must be kept the same there.
// fieldNamesHelp is passed as a function and not as text, because its lists need a CliContext,
// which does not exist yet at that time.
CliCommandRegistrar registrar(
    {QStringLiteral("edit"), QStringLiteral("FILE (-o OUT [--force] | --in-place) [--yes|--no] [--strict] OPS..."),
     QStringLiteral("Apply changes to a profile under the installed rules and save it as OUT, or as FILE itself."),
     QStringLiteral("-o OUT        save the edited profile as OUT (an existing OUT only with --force)\n"
                    "--in-place    save it over FILE\n"
                    "Operations, applied in order, each through the rule script's hooks:\n"
                    "  --set ELEMENT[N]@FIELD=VALUE  write a field (N counts preset, channel and frequency from 1, a\n"
                    "                                channel may be named instead: channel[SHOP]; factory_setting,\n"
                    "                                limit and setting take no N)\n"
                    "  --add-channel                 add a channel as the rules make it\n"
                    "  --delete-channel N|NAME       delete a channel\n"
                    "  --add-frequency MHZ,BANDWIDTH,POWER,COMPANDER\n"
                    "  --set-frequency N:MHZ,BANDWIDTH,POWER,COMPANDER\n"
                    "  --delete-frequency N\n"
                    "  --move-channel FROM:TO        move a channel (from 1, or its name) to place TO; the channels\n"
                    "                                between close up, the presets follow the channel they named\n"
                    "  --sort-channels name|rx       reorder the channels in use by name or by receive frequency;\n"
                    "                                the presets follow, each channel keeps its scan list place\n"
                    "A --set may name several channels: channel[1-5], channel[1,3,7-9], channel[*] (every channel\n"
                    "in use). Each is written through the rules on its own: one line per channel changed, one\n"
                    "\"...: refused: NUMBER: text\" line per channel refused; the others change and are saved, and\n"
                    "the command then exits 3. When the rules refuse every one, it is a refusal as below.\n"
                    "Values in the units people use (show --table prints them the same way):\n"
                    "  frequencies   MHz (446.00625), or Hz (446006250)\n"
                    "  rx_freq_ndx, tx_freq_ndx   a frequency entry from 1, or the MHz of one\n"
                    "  rx_code, tx_code   none, a tone (67.0, 69.30), a DPL code (D023N, inverted D023I), CPL1-CPL6,\n"
                    "                customized DPL CDPL1-CDPL6, or the code number\n"
                    "  bandwidth     12.5, 25, 12.5/25 or 25/12.5 (selectable, the first is the default)\n"
                    "  power_level   low, high, low/high or high/low (selectable, the first is the default)\n"
                    "  compander_lle_mode   on or off\n"
                    "  rx_bw, tx_bw  12.5 or 25;  talkaround_power, repeater_power  low or high\n"
                    "  side1_but, side2_but, upper_right_but, lower_left_but, lower_right_but   a button feature\n"
                    "                by name or its beginning (see below), or its number\n"
                    "  preset@channel   a channel from 1, or its name;  flags: on or off (1 or 0)\n"
                    "  setting@PLcode124 to PLcode129   a customized PL tone in hertz (67.0)\n"
                    "  setting@PLcode214 to PLcode219   a customized DPL code, three octal digits (023 or D023)\n"
                    "Each changed field prints one line, also one a rule or the save changed beside it (--quiet:\n"
                    "none), and the count at the end matches them. --yes or --no answers the rules' questions; a\n"
                    "question neither answers prints its text and exits 2. A refusal prints \"refused: NUMBER:\n"
                    "text\" and what the field takes in this case (the values the window offers; a text too\n"
                    "long for the field says so first), writes nothing and exits 3. An unknown element or\n"
                    "field lists the names the profile has and exits 2. Before saving, every field\n"
                    "set is compared with what the saved file will hold (transmit follows receive on a model\n"
                    "without repeater; a field the profile's codeplug version does not keep): each difference is\n"
                    "a warning, and --strict then writes nothing and exits 1. Saving checks the channel\n"
                    "frequencies (message 511); a FILE whose channels were out of the band already (a read of a\n"
                    "radio programmed elsewhere) is saved with that warning, so it can be corrected step by step."),
     edit, {}, fieldNamesHelp});

} // namespace
} // namespace kivo::cli
