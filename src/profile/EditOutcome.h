#pragma once

#include "profile/ProfileChange.h"

#include <QString>

namespace kivo {

// What one edit of a profile came to. A front end shows the message of a refusal (number and
// message-box style, as the rule gave them), marks nothing itself (the editor has marked the
// document modified) and may keep an accepted outcome on an undo stack.
struct EditOutcome {
    enum Result {
        Accepted,  // the profile changed as the rules allow; change holds every value it touched
        Refused,   // a rule refused: messageNumber, or 0 for a refusal the window passes over silently
        Declined,  // a rule asked (messageNumber, style) and was answered No; nothing changed
        Unchanged, // nothing to do, e.g. a name of blanks only
    };

    Result result = Unchanged;
    int messageNumber = 0; // the rule's message; the question's for Declined
    int style = 0;         // the message-box style the rule gave with it (buttons and icon), 0 for none
    // Never 0 for Refused and Declined: messageNumber, or the edit's own text for a silent refusal.
    // What a front end shows that must always say why (the command line).
    int reasonNumber = 0;
    int index = -1;        // the channel or frequency added or edited (from 0); -1 otherwise
    ProfileChange change;  // Accepted only

    bool accepted() const { return result == Accepted; }
    // The string-table text of reasonNumber.
    QString reasonText() const;
};

} // namespace kivo
