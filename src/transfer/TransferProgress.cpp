/*
 * Turns the reports of a running read or write into what a progress display needs: percent, status
 * text, whether OK may be pressed, and a result. start() has to come before the reports, because
 * onStatus() takes progress only while dialogOutcome is 2 or 3. A failure or warning sets
 * continueFlag to 0 and can hand back a Notice, which the caller shows.
 */
#include "transfer/TransferProgress.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "radio/CableAccess.h"
#include "radio/NamedLock.h"
#include "radio/TransferStatus.h"

namespace kivo {

namespace {

QString text(int number) { return StringTable::Process().Format(number); }

} // namespace

TransferProgress::TransferProgress(Mode mode, TransferFlags& flags, std::function<void()> endTransfer)
    : m_mode(mode), m_flags(flags), m_endTransfer(std::move(endTransfer))
{
}

QString TransferProgress::title() const { return text(m_mode == ReadMode ? Msg::ReadTitle : Msg::WriteTitle); }

int TransferProgress::failureMessageNumber(const TransferStatus& status)
{
    const int value = status.value;
    if (value == TransferStatus::CableUnavailable)
        return Msg::CableCannotOpen;
    if (value == TransferStatus::LockUnavailable)
        return Msg::LockFolderUnusable;
    if (value == TransferStatus::CableNotPermitted)
        return Msg::CableNotPermitted;
    return value == -1 ? Msg::CommunicationError : Msg::OperationFailed;
}

QString TransferProgress::failureText(const TransferStatus& status)
{
    const int value = status.value;
    // An unavailable cable without a text of its own falls through to the general wording at the
    // end.
    if (value == TransferStatus::CableUnavailable && !status.text.isEmpty())
        return status.text;
    if (value == TransferStatus::LockUnavailable)
        return NamedLock::unusableFolderText();
    if (value == TransferStatus::CableNotPermitted) {
        // With no denial recorded, the general text is used, although failureMessageNumber() still
        // returns CableNotPermitted.
        if (const auto cable = CableAccess::lastDenied())
            return CableAccess::text(*cable);
    }
    return value == -1 ? text(Msg::CommunicationError) : StringTable::Process().Format(Msg::OperationFailed, {value});
}

QString TransferProgress::warningText(int code)
{
    // 8 is tested first because it also lies in 1 to 31: 8 gives MemoryCorrupted, 9 gives
    // MemoryCorruptedReturn, 0 and 32 give UnknownWarning.
    const int detail = code == 8 ? Msg::MemoryCorrupted : (code >= 1 && code <= 31) ? Msg::MemoryCorruptedReturn : Msg::UnknownWarning;
    return QStringLiteral("%1: %2").arg(text(Msg::Warning), text(detail));
}

void TransferProgress::start()
{
    m_flags.continueFlag = 1;
    m_flags.dialogOutcome = m_mode == ReadMode ? 2 : 3;
    m_flags.transferBusyFlag = 1;
    m_status = text(m_mode == ReadMode ? Msg::Reading : Msg::Writing);
}

void TransferProgress::close(Result result)
{
    // The first result stays; a later close() changes nothing.
    if (m_result == Running)
        m_result = result;
}

std::optional<TransferProgress::Notice> TransferProgress::onStatus(const TransferStatus& status)
{
    switch (status.kind) {
    case TransferStatus::ProgressReport:
        // After a failure or warning has set dialogOutcome to 0, late progress reports no longer
        // move the bar.
        if (m_flags.dialogOutcome == 2 || m_flags.dialogOutcome == 3) {
            m_progress = status.value;
        }
        break;
    case TransferStatus::DoneReport:
        // The preparation's done report arrives at 0 and is ignored.
        if (m_progress == 100 && m_result == Running) {
            // The result stays Running here; it becomes Ok only through confirm().
            m_status = text(m_mode == ReadMode ? Msg::ReadSucceeded : Msg::WriteSucceeded);
            m_okEnabled = true;
        }
        break;
    case TransferStatus::FailureReport:
        m_flags.continueFlag = 0;
        m_okEnabled = false;
        m_status = text(m_mode == ReadMode ? Msg::ReadFailed : Msg::WriteFailed);
        // Repeated failures still refresh the status text, but only the first returns a Notice, so
        // one run shows one failure message.
        if (!m_failureShown) {
            m_failureShown = true;
            m_flags.dialogOutcome = 0;
            close(Cancelled);
            return Notice{failureMessageNumber(status), failureText(status), Error};
        }
        break;
    case TransferStatus::WarningReport:
        m_flags.continueFlag = 0;
        m_okEnabled = false;
        if (m_endTransfer)
            m_endTransfer();
        m_flags.dialogOutcome = 0;
        close(Cancelled);
        return Notice{Msg::Warning, warningText(status.value), Warning};
    default:
        break;
    }
    return std::nullopt;
}

void TransferProgress::confirm()
{
    if (m_okEnabled)
        close(Ok);
}

} // namespace kivo
