/*
 * Carries a channel between profiles as a compact JSON object and works out whether and how it
 * fits the receiving profile. Copying stores the channel's values together with its two
 * frequencies in hertz, because a table position means nothing in another profile. Planning a
 * paste looks those hertz up in the target's own table and returns either the list of values to
 * write or a message number with its argument. Nothing here changes a profile; the caller carries
 * out the plan.
 */
#include "profile/ChannelClipboard.h"

#include "platform/MessageNumbers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kivo {

namespace {

// The values a pasted channel takes, in the order they are written; the two frequency positions
// come first and are mapped through their hertz.
const char* const kValues[] = {"rx_freq_ndx", "tx_freq_ndx", "rx_bw", "tx_bw", "talkaround_power", "repeater_power",
                               "rx_code", "tx_code", "scramble_code", "repeater", "autoScan", "talkaround_scan",
                               "in_scanlist", "disable_channel"};
const QString kName = QStringLiteral("name");
const QString kReceiveHertz = QStringLiteral("rx_hz");
const QString kTransmitHertz = QStringLiteral("tx_hz");

CDataItem child(const CDataItem& parent, const char* name)
{
    CDataItem item;
    parent.GetChildByName(QString::fromLatin1(name), item);
    return item;
}

// Gives one integer form to attributes of different types: true is 1, false is 0, and a value that
// does not convert is 0.
qlonglong number(const CDataItem& item, const QString& attribute)
{
    const QVariant v = item.GetAttributeValue(attribute);
    return v.typeId() == QMetaType::Bool ? qlonglong(v.toBool()) : v.toLongLong();
}

// Text that is not JSON, or whose top level is not an object, gives an empty object, so callers
// test for missing keys and need no error path.
QJsonObject parse(const QByteArray& data)
{
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// The table position of a frequency the radio's range holds, or -1.
int positionOf(const CDataItem& root, qlonglong hertz)
{
    // Both ends of the range belong to it. The range is checked first, so a table entry outside
    // the radio's limits does not count as a match.
    const CDataItem limit = child(root, "limit");
    if (hertz < number(limit, QStringLiteral("start_freq")) || hertz > number(limit, QStringLiteral("end_freq")))
        return -1;
    const CDataItem frequencies = child(root, "frequencies");
    // When the table holds the same frequency twice, the lower position wins.
    for (int i = 0; i < frequencies.GetChildCount(); ++i) {
        CDataItem entry;
        frequencies.GetChildByIndex(i, entry);
        if (number(entry, QStringLiteral("freq")) == hertz)
            return i;
    }
    return -1;
}

} // namespace

const QString ChannelClipboard::MimeType = QStringLiteral("application/x-kivocps-channel");

QByteArray ChannelClipboard::copy(const CDataItem& root, int index)
{
    CDataItem channel;
    child(root, "channels").GetChildByIndex(index, channel);
    const CDataItem frequencies = child(root, "frequencies");
    const auto hertzAt = [&](const char* side) -> qlonglong {
        const int position = int(number(channel, QString::fromLatin1(side)));
        // A stored position outside the table is copied as 0 hertz; planPaste then looks 0 up like
        // any other frequency and refuses it unless range and table hold it.
        if (position < 0 || position >= frequencies.GetChildCount())
            return 0;
        CDataItem entry;
        frequencies.GetChildByIndex(position, entry);
        return number(entry, QStringLiteral("freq"));
    };
    QJsonObject copy;
    copy.insert(kName, channel.GetAttributeValue(kName).toString());
    // The two source positions are written along with the rest, but planPaste ignores them in
    // favour of the hertz below.
    for (const char* attribute : kValues)
        copy.insert(QString::fromLatin1(attribute), number(channel, QString::fromLatin1(attribute)));
    copy.insert(kReceiveHertz, hertzAt("rx_freq_ndx"));
    copy.insert(kTransmitHertz, hertzAt("tx_freq_ndx"));
    return QJsonDocument(copy).toJson(QJsonDocument::Compact);
}

QString ChannelClipboard::nameOf(const QByteArray& data) { return parse(data).value(kName).toString(); }

// The checks run from general to specific and the first that fails decides the message; values and
// name are then left empty.
ChannelClipboard::Paste ChannelClipboard::planPaste(const CDataItem& root, const QByteArray& data, const QString& decimalSeparator)
{
    Paste plan;
    const QJsonObject copy = parse(data);
    // The two hertz keys are what identifies the data as a copied channel.
    if (!copy.contains(kReceiveHertz) || !copy.contains(kTransmitHertz)) {
        plan.message = Msg::NoChannelToPaste;
        return plan;
    }
    if (!child(root, "channels").CanAddChild()) {
        plan.message = Msg::PasteProfileFull;
        return plan;
    }
    const qlonglong maxCodes = number(child(root, "limit"), QStringLiteral("maxCodes"));
    for (const char* code : {"rx_code", "tx_code"}) {
        const qlonglong value = copy.value(QString::fromLatin1(code)).toInteger();
        // A code equal to maxCodes still fits: with a limit of 50, code 50 passes and 51 is
        // refused with "51" as argument. An absent code reads as 0.
        if (value > maxCodes) {
            plan.message = Msg::PasteCodeMissing;
            plan.argument = QString::number(value);
            return plan;
        }
    }
    int positions[2];
    const QString sides[2] = {kReceiveHertz, kTransmitHertz};
    for (int side = 0; side < 2; ++side) {
        const qlonglong hertz = copy.value(sides[side]).toInteger();
        // Receive is looked up first, so it is the one reported when both frequencies are missing.
        positions[side] = positionOf(root, hertz);
        if (positions[side] < 0) {
            plan.message = Msg::PasteFrequencyMissing;
            // The argument is in megahertz with six decimals: 462562500 becomes "462.562500", or
            // "462,562500" with a comma as separator.
            plan.argument = QString::number(double(hertz) * 0.000001, 'f', 6).replace(QLatin1Char('.'), decimalSeparator);
            return plan;
        }
    }
    for (const char* attribute : kValues) {
        const QString name = QString::fromLatin1(attribute);
        // Replaces the source positions by those found in this profile and passes the other values
        // on, with 0 for a key the copy lacks. The order of kValues is kept because the writes
        // must follow it.
        const qlonglong value = name == QLatin1String("rx_freq_ndx")   ? positions[0]
                                : name == QLatin1String("tx_freq_ndx") ? positions[1]
                                                                        : copy.value(name).toInteger();
        plan.values.append({name, QVariant(qint32(value))});
    }
    plan.name = copy.value(kName).toString();
    return plan;
}

} // namespace kivo
