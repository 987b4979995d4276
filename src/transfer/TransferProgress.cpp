#include "transfer/TransferProgress.h"

#include "platform/StringTable.h"

namespace kivo {

namespace {

QString text(int number) { return StringTable::Process().Format(number); }

} // namespace

TransferProgress::TransferProgress(Mode mode, TransferFlags& flags, std::function<void()> endTransfer)
    : m_mode(mode), m_flags(flags), m_endTransfer(std::move(endTransfer))
{
}

QString TransferProgress::title() const { return text(m_mode == ReadMode ? 302 : 299); }

int TransferProgress::failureMessageNumber(int value) { return value == -1 ? 309 : 329; }

QString TransferProgress::failureText(int value)
{
    return value == -1 ? text(309) : StringTable::Process().Format(329, {value});
}

QString TransferProgress::warningText(int code)
{
    const int detail = code == 8 ? 390 : (code >= 1 && code <= 31) ? 410 : 335;
    return QStringLiteral("%1: %2").arg(text(409), text(detail));
}

void TransferProgress::start()
{
    m_flags.continueFlag = 1;
    m_flags.dialogOutcome = m_mode == ReadMode ? 2 : 3;
    m_flags.transferBusyFlag = 1;
    m_status = text(m_mode == ReadMode ? 301 : 300);
}

void TransferProgress::close(Result result)
{
    if (m_result == Running)
        m_result = result;
}

std::optional<TransferProgress::Notice> TransferProgress::onStatus(const TransferStatus& status)
{
    switch (status.kind) {
    case TransferStatus::ProgressReport:
        if (m_flags.dialogOutcome == 2 || m_flags.dialogOutcome == 3) {
            m_progress = status.value;
        }
        break;
    case TransferStatus::DoneReport:
        // The preparation's done report arrives at 0 and is ignored.
        if (m_progress == 100 && m_result == Running) {
            m_status = text(m_mode == ReadMode ? 332 : 333);
            m_okEnabled = true;
        }
        break;
    case TransferStatus::FailureReport:
        m_flags.continueFlag = 0;
        m_okEnabled = false;
        m_status = text(m_mode == ReadMode ? 304 : 305);
        if (!m_failureShown) {
            m_failureShown = true;
            m_flags.dialogOutcome = 0;
            close(Cancelled);
            return Notice{failureMessageNumber(status.value), failureText(status.value), Error};
        }
        break;
    case TransferStatus::WarningReport:
        m_flags.continueFlag = 0;
        m_okEnabled = false;
        if (m_endTransfer)
            m_endTransfer();
        m_flags.dialogOutcome = 0;
        close(Cancelled);
        return Notice{409, warningText(status.value), Warning};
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
