/*
 * Turns a status report into a line of text chosen by its kind; a failure also chooses its wording
 * by the value.
 */
#include "radio/TransferStatus.h"

#include "radio/NamedLock.h"

namespace kivo {

QString TransferStatus::describe() const
{
    switch (kind) {
    case ProgressReport:
        return QStringLiteral("%1% done").arg(value);
    case DoneReport:
        return QStringLiteral("done");
    case FailureReport:
        if (value == LockUnavailable)
            return NamedLock::unusableFolderText();
        // -1 names no step, so no number is shown; a value of 5 ends in "(step result 5)".
        return value == -1 ? QStringLiteral("communication with the radio failed")
                           : QStringLiteral("communication with the radio failed (step result %1)").arg(value);
    case WarningReport:
        return QStringLiteral("the radio reports memory fault code %1").arg(value);
    }
    // A default-constructed status ends here as "unknown report 0/0".
    return QStringLiteral("unknown report %1/%2").arg(kind).arg(value);
}

} // namespace kivo
