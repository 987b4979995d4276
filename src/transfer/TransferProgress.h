#pragma once

#include "radio/TransferStatus.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace kivo {

// The process flags a transfer shares with its worker thread.
struct TransferFlags {
    std::atomic<int> transferBusyFlag{0}; // 1 while a transfer command of this instance runs
    std::atomic<int> continueFlag{0};     // 0 once a failure or warning reached the progress
    std::atomic<int> dialogOutcome{0};    // 2 reading, 3 writing, 0 finished
};

// What the progress dialog of a read or write decides: the bar, the status text, when OK may be
// pressed, and the one failure message of a run. The window draws it; the command line prints it.
class TransferProgress {
public:
    enum Mode { ReadMode, WriteMode };
    enum Result { Running, Ok, Cancelled };
    enum Style { Warning, Error };

    // A message the dialog shows; the caller shows it outside the report handler.
    struct Notice {
        int number;
        QString text;
        Style style;
    };

    // endTransfer is called when a warning arrives (the busy marks go back to 0).
    TransferProgress(Mode mode, TransferFlags& flags, std::function<void()> endTransfer);

    // ContinueFlag := 1, DialogOutcome := 2 or 3, the status text; the caller then starts the thread.
    void start();
    // The message to show, when the report brings one.
    std::optional<Notice> onStatus(const TransferStatus& status);
    // The OK button; only while it is enabled.
    void confirm();

    Mode mode() const { return m_mode; }
    Result result() const { return m_result; }
    int progress() const { return m_progress; }
    bool okEnabled() const { return m_okEnabled; }
    bool failureShown() const { return m_failureShown; }
    QString title() const;
    const QString& statusText() const { return m_status; }

    // The message of a FailureReport (309 for -1, the cable driver's reason, else 329 with the value)
    // and of a WarningReport.
    static int failureMessageNumber(const TransferStatus& status);
    static QString failureText(const TransferStatus& status);
    static QString warningText(int code);

private:
    void close(Result result);

    Mode m_mode;
    TransferFlags& m_flags;
    std::function<void()> m_endTransfer;
    Result m_result = Running;
    int m_progress = 0;
    bool m_okEnabled = false;
    bool m_failureShown = false;
    QString m_status;
};

} // namespace kivo
