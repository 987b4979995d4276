// The checks and fix-ups that other parts run over a whole profile through its root item.

#include "profile/CDataItem.h"

#include "platform/MessageNumbers.h"
#include "profile/PlatformErrors.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNames.h"

#include <algorithm>

namespace kivo {

namespace {

// Widens every value to an unsigned 64-bit number, so indexes, counts and frequencies compare
// without mixed signs or overflow. Text that is not a number reads as 0.
qulonglong number(const CDataItem& item, const QString& name) { return item.GetAttributeValue(name).toULongLong(); }

// Lets a lookup be chained in one expression. The returned item still refers to the node in the
// profile, so a change made through it lands there.
CDataItem child(const CDataItem& parent, const QString& name)
{
    CDataItem item;
    parent.GetChildByName(name, item);
    return item;
}

// The channels in use: the first numberChannels, never more than the profile holds.
int channelsInUse(const CDataItem& root, const CDataItem& channels)
{
    // The minimum is taken in 64 bits and only then narrowed to int, so an oversized setting
    // cannot wrap. With numberChannels 16 and 10 channel elements the result is 10.
    const qulonglong n = number(child(root, QStringLiteral("setting")), QStringLiteral("numberChannels"));
    return int(std::min<qulonglong>(n, qulonglong(channels.GetChildCount())));
}

// Walks the channels in document order. The visitor returns true to go on and false to stop; the
// walk itself returns nothing, so a visitor keeps its result in a captured variable.
template <class Visit>
void forEachChannelInUse(const CDataItem& root, Visit&& visit)
{
    const CDataItem channels = child(root, QStringLiteral("channels"));
    const int n = channelsInUse(root, channels);
    for (int i = 0; i < n; ++i) {
        CDataItem channel;
        channels.GetChildByIndex(i, channel);
        if (!visit(channel))
            return;
    }
}

} // namespace

// Does not catch anything itself: IsDisplayModel and IsRepeaterModel catch what it raises and pass
// it on under their own names.
ModelCode CDataItem::modelCodeOf(const CDataItem& root)
{
    return ModelCode(child(root, QStringLiteral("factory_setting")).GetAttributeValue(QStringLiteral("model")).toString());
}

int CDataItem::GetEnabledChannelCount(const CDataItem& root)
{
    try {
        int count = 0;
        forEachChannelInUse(root, [&](const CDataItem& channel) {
            if (!channel.flagValue(QStringLiteral("disable_channel")))
                ++count;
            return true;
        });
        return count;
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CATCHED(e, "CDataItem::GetEnabledChannelCount");
    }
}

// Channels hold indexes into the frequencies table, not frequencies, so each index is resolved
// before the comparison. Both limits are inclusive: with start_freq 100 and end_freq 200, 200
// passes and 201 fails. A profile with no channel in use passes.
bool CDataItem::AreChannelFrequenciesInBand(const CDataItem& root)
{
    const CDataItem limit = child(root, QStringLiteral("limit"));
    const qulonglong lo = number(limit, QStringLiteral("start_freq"));
    const qulonglong hi = number(limit, QStringLiteral("end_freq"));
    const CDataItem frequencies = child(root, QStringLiteral("frequencies"));
    bool inBand = true;
    auto frequencyAt = [&](qulonglong index, qulonglong& hz) {
        // Tested in 64 bits before the index is narrowed to int for GetChildByIndex.
        if (index >= qulonglong(frequencies.GetChildCount()))
            return false; // an index past the table names no frequency: not a valid one
        CDataItem entry;
        frequencies.GetChildByIndex(int(index), entry);
        hz = number(entry, QStringLiteral("freq"));
        return true;
    };
    forEachChannelInUse(root, [&](const CDataItem& channel) {
        for (const char* attribute : {"tx_freq_ndx", "rx_freq_ndx"}) {
            qulonglong hz = 0;
            if (!frequencyAt(number(channel, QString::fromLatin1(attribute)), hz) || hz < lo || hz > hi) {
                inBand = false;
                return false;
            }
        }
        return true;
    });
    return inBand;
}

// Both codes of a channel must be at most maxCode; the limit itself is accepted, and no channel in
// use gives true.
bool CDataItem::AreChannelCodesWithin(const CDataItem& root, quint32 maxCode)
{
    bool within = true;
    forEachChannelInUse(root, [&](const CDataItem& channel) {
        // Each channel overwrites the result, which is right only because the walk stops at the
        // first false. Going on would let a later good channel hide a bad one.
        within = number(channel, QStringLiteral("rx_code")) <= maxCode && number(channel, QStringLiteral("tx_code")) <= maxCode;
        return within;
    });
    return within;
}

// Covers the whole frequencies table, including entries that no channel in use refers to. Entries
// whose bandwidth is not 1 keep their mode.
void CDataItem::SetNarrowbandCompander(const CDataItem& root)
{
    const CDataItem frequencies = child(root, QStringLiteral("frequencies"));
    const int count = frequencies.GetChildCount();
    for (int k = 0; k < count; ++k) {
        CDataItem entry;
        frequencies.GetChildByIndex(k, entry);
        if (number(entry, QStringLiteral("bandwidth")) != 1)
            continue;
        int a = 0;
        int b = 0;
        // The change goes through the rule script. Its result is not looked at, so an entry that
        // refuses the value is passed over and the loop goes on.
        entry.SetAttributeValue(QStringLiteral("compander_lle_mode"), qint32(3), a, 0, b);
    }
}

bool CDataItem::IsDisplayModel(const CDataItem& root)
{
    try {
        return modelCodeOf(root).isDisplay();
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CATCHED(e, "CDataItem::IsDisplayModel");
    }
}

bool CDataItem::IsRepeaterModel(const CDataItem& root)
{
    try {
        return modelCodeOf(root).isRepeater();
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CATCHED(e, "CDataItem::IsRepeaterModel");
    }
}

// Unlike the checks above, this takes in every channel element, whatever numberChannels says. It
// writes to the nodes directly, so the rule script is not consulted, and the former transmit
// values are lost.
void CDataItem::CopyReceiveToTransmit(const CDataItem& root)
{
    withPlatformErrors(Msg::UnknownError, "CDataItem::CopyReceiveToTransmit", __LINE__, [&] {
        const XmlNodeList channels = root.element().selectNodes(QStringLiteral("//dfns:channels/*"));
        for (XmlNode channel : channels) {
            channel.setAttribute(QStringLiteral("tx_code"), channel.getAttribute(QStringLiteral("rx_code")));
            channel.setAttribute(QStringLiteral("tx_freq_ndx"), channel.getAttribute(QStringLiteral("rx_freq_ndx")));
            channel.setAttribute(QStringLiteral("tx_bw"), channel.getAttribute(QStringLiteral("rx_bw")));
        }
    });
}

void CDataItem::ClearSubRegion(const CDataItem& root)
{
    withPlatformErrors(Msg::UnknownError, "CDataItem::ClearSubRegion", __LINE__, [&] {
        XmlNode factory = root.element().selectSingleNode(QStringLiteral("//dfns:factory_setting"));
        // A profile without this element is left as it is.
        if (!factory.isNull())
            factory.setAttribute(QStringLiteral("sub_region"), QStringLiteral("0"));
    });
}

// The caller's text is replaced only at the very end, so an exception on the way leaves it
// unchanged. All channel elements are named, not only those in use.
bool CDataItem::ProcessChannelName(QString& profileText)
{
    return withPlatformErrors(Msg::UnknownError, "CDataItem::ProcessChannelName", __LINE__, [&] {
        XmlDocument doc;
        // The dfns prefix in the query below resolves only once these namespaces are set.
        doc.setSelectionNamespaces(dfnsSelectionNamespaces());
        if (!doc.loadXml(profileText))
            KIVO_THROW(Msg::InvalidProfile, "CDataItem::ProcessChannelName", doc.parseError().reason);
        const XmlNode channels = doc.documentElement().selectSingleNode(QStringLiteral("//dfns:channels"));
        if (!channels.isNull()) {
            QVector<XmlNode> all;
            // Text and comment nodes between the channels are skipped, so only elements can
            // receive a name.
            for (XmlNode c = channels.firstChild(); c; c = c.nextSibling())
                if (c.nodeType() == XmlNodeType::Element)
                    all.push_back(c);
            // Looks at all channels, later ones too, so a generated name cannot collide with one
            // further down. The comparison is case-sensitive.
            auto taken = [&](const QString& candidate) {
                return std::any_of(all.begin(), all.end(),
                                   [&](const XmlNode& c) { return c.getAttribute(QStringLiteral("name")) == candidate; });
            };
            // The counter only moves up, since every lower number is already taken. Names "",
            // "CHAN 1", "" become "CHAN 2", "CHAN 1", "CHAN 3": 1 is found taken, 2 is given out,
            // and the search resumes at 3.
            unsigned counter = 1;
            for (XmlNode& c : all) {
                if (!c.getAttribute(QStringLiteral("name")).isEmpty())
                    continue;
                while (taken(QStringLiteral("CHAN %1").arg(counter)))
                    ++counter;
                c.setAttribute(QStringLiteral("name"), QStringLiteral("CHAN %1").arg(counter));
                ++counter;
            }
        }
        profileText = doc.xml();
        return true;
    });
}

} // namespace kivo
