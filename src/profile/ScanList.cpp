/*
 * Keeps a working copy of the channels in use and presents it as two name lists split by scan list
 * membership. A move turns the chosen rows into names, marks the matching entries in a copy, and
 * writes only the channels whose mark changed. Entry positions equal channel positions, which is
 * what links the copy to the profile.
 */
#include "profile/ScanList.h"

#include "platform/MessageNumbers.h"
#include "profile/ProfileOutline.h"
#include "profile/ProfileParts.h"

#include <algorithm>

namespace kivo {

namespace {

const QString kInScanList = QStringLiteral("in_scanlist");

} // namespace

ScanList::ScanList(CDataItem root) : m_root(std::move(root))
{
    // Only this first read gets the page's load message; a failure while move() reads again passes
    // on as it was raised.
    ProfileParts::reading("ScanList::ScanList", [this] {
        read();
        return 0;
    });
}

void ScanList::read()
{
    m_entries.clear();
    const CDataItem channels = ProfileParts::part(m_root, QStringLiteral("channels"));
    const int count = ProfileOutline::channelCount(m_root);
    for (int c = 0; c < count; ++c) {
        const CDataItem channel = ProfileParts::childAt(channels, c);
        m_entries << Entry{ProfileParts::text(channel, QStringLiteral("name")), ProfileParts::number(channel, kInScanList) != 0,
                           ProfileParts::number(channel, QStringLiteral("disable_channel")) != 0};
    }
}

QStringList ScanList::names(bool members) const
{
    QStringList names;
    for (const Entry& e : m_entries)
        if (!e.hidden && e.member == members)
            names << e.name;
    return names;
}

bool ScanList::move(const QList<int>& rows, bool toMembers, EditFrontend& frontend, Anchor* anchor)
{
    // Rows count within the list as it was shown, so the names are taken before an entry changes.
    const QStringList from = names(!toMembers);
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QList<Entry> edited = m_entries;
    for (int row : sorted)
        for (Entry& e : edited)
            if (!e.hidden && e.name == from.value(row))
                e.member = toMembers;
    if (anchor) {
        // Sorting puts the highest row last: moving rows 3 and 1 of a list of six gives 4, and the
        // anchor is the name in row 4. Moving the last row leaves no such name.
        const int after = sorted.isEmpty() ? 0 : sorted.last() + 1;
        *anchor = after < from.size() ? Anchor{from.at(after), true} : Anchor{QString(), false};
    }
    // by position, so that a disabled channel of the same name keeps its value
    const CDataItem channels = ProfileParts::part(m_root, QStringLiteral("channels"));
    bool accepted = true;
    for (int c = 0; c < edited.size() && accepted; ++c) {
        // Channels already on the right side cost no write and so cannot be refused.
        if (edited[c].member == m_entries[c].member)
            continue;
        accepted = frontend.write(ProfileParts::childAt(channels, c), kInScanList, qint32(edited[c].member ? 1 : 0));
    }
    if (!accepted)
        frontend.showMessage(Msg::InvalidValue);
    // Done after a refusal too: writes accepted before it are not taken back here, so the entries
    // must come from the profile, not from the edited copy.
    read();
    return accepted;
}

} // namespace kivo
