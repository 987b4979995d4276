#include "transfer/TransferProgress.h"

#include "platform/StringTable.h"
#include "transfer/Prompter.h"

namespace kivo {

namespace {

QString text(int number) { return StringTable::Process().Format(number); }

} // namespace

TransferProgress::TransferProgress(Mode mode, TransferFlags& flags, Prompter& prompter, std::function<void()> endTransfer)
    : m_mode(mode), m_flags(flags), m_prompter(prompter), m_endTransfer(std::move(endTransfer))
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
    m_prompter.showProgress(0, m_status);
}

void TransferProgress::close(Result result)
{
    if (m_result == Running)
        m_result = result;
}

void TransferProgress::onStatus(const TransferStatus& status)
{
    switch (status.kind) {
    case TransferStatus::ProgressReport:
        if (m_flags.dialogOutcome == 2 || m_flags.dialogOutcome == 3) {
            m_progress = status.value;
            m_prompter.showProgress(m_progress, m_status);
        }
        break;
    case TransferStatus::DoneReport:
        // The preparation's done report arrives at 0 and is ignored.
        if (m_progress == 100 && m_result == Running) {
            m_status = text(m_mode == ReadMode ? 332 : 333);
            m_okEnabled = true;
            m_prompter.showProgress(m_progress, m_status);
        }
        break;
    case TransferStatus::FailureReport:
        m_flags.continueFlag = 0;
        m_okEnabled = false;
        m_status = text(m_mode == ReadMode ? 304 : 305);
        m_prompter.showProgress(m_progress, m_status);
        if (!m_failureShown) {
            m_failureShown = true;
            m_prompter.showMessage(failureMessageNumber(status.value), failureText(status.value), Prompter::Error);
            m_flags.dialogOutcome = 0;
            close(Cancelled);
        }
        break;
    case TransferStatus::WarningReport:
        m_flags.continueFlag = 0;
        m_okEnabled = false;
        if (m_endTransfer)
            m_endTransfer();
        m_prompter.showMessage(409, warningText(status.value), Prompter::Warning);
        m_flags.dialogOutcome = 0;
        close(Cancelled);
        break;
    default:
        break;
    }
}

void TransferProgress::confirm()
{
    if (m_okEnabled)
        close(Ok);
}

} // namespace kivo
