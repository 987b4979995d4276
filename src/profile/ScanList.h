#pragma once

#include "profile/CDataItem.h"
#include "profile/EditFrontend.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

// Which channels in use belong to the scan list (their in_scanlist), as two lists of names: the
// channels not in it and its members, both in channel order. Disabled channels are in neither
// and keep their value. Moving a name moves every enabled channel of that name.
class ScanList {
public:
    enum Control : int {
        Title = 1035, AvailableLabel = 1036, MembersLabel = 1037, Available = 1047, Members = 1048,
        Add = 1033, Remove = 1034,
    };
    struct Entry {
        QString name;
        bool member = false;
        bool hidden = false; // a disabled channel
    };
    // The row to select after a move: the one after the last row moved, or the first row.
    struct Anchor {
        QString name;
        bool next = true; // false: there was no row after the moved ones
    };

    // Reads the channels in use. Raises CKivoCPSException (262).
    explicit ScanList(CDataItem root);

    const QList<Entry>& entries() const { return m_entries; }
    QStringList names(bool members) const;

    // Moves the rows of one list (rows of names(!toMembers)) to the other list and writes the
    // channels that changed. A refused write shows "Invalid Value." and ends the move: false, and
    // the lists show what the profile holds then.
    bool move(const QList<int>& rows, bool toMembers, EditFrontend& frontend, Anchor* anchor = nullptr);

private:
    void read();

    CDataItem m_root;
    QList<Entry> m_entries;
};

} // namespace kivo
