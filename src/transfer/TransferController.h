#pragma once

#include "codeplug/RadioFile.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "log/TransferRecord.h"
#include "profile/CKivoCPSDoc.h"
#include "radio/RadioProgrammer.h"
#include "radio/TransferBusyMark.h"
#include "transfer/TransferProgress.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace kivo {

class BackupStore;
struct CableSharing;
class ProductCatalog;
class Prompter;
class TraceLog;
class TransferRecorder;

struct TransferWriteOptions {
    bool backup = true;  // read the radio's memory first and keep it
    bool verify = false; // read back and compare after the write
    QString serial = {}; // the radio's serial when the caller read it already (a series), for the log
};

// The Read, Write, Restore, Reset, Factory Reset, Identify and Dump commands from start to end,
// without windows: the busy marks, a new engine per command, the engine's reports, the checks
// after identification, the password loop, the progress, the backups and the profile step.
//
// Backups: every completed read is kept; a write, a restore and a factory reset first read every
// block of the radio's memory map and keep it. When that backup cannot be taken (the radio cannot
// be read, the file cannot be written) the command says why and asks whether to go on without one
// (GoOnWithoutBackup); it never goes on silently.
//
// It lives on the thread that calls it (the UI thread) and advances from that thread's event
// loop: a command call only starts it and returns at once; every later step runs from a queued
// call of its own, never inside an engine report, so the prompter may open modal dialogs (nested
// event loops). Steps never nest: a step that arrives while a prompter's dialog is open waits for
// it. A command ends with finished(), always emitted from the event loop after the command call
// has returned.
//
// For a window:
//   - Call a command (Read, Write, ...) from a menu handler; it returns false (and does nothing)
//     while another command runs. The document given to Read or Write must stay open until
//     finished().
//   - Questions and messages arrive through the Prompter of the Setup (message boxes, the password
//     dialog). They are asked only from steps, never from inside a report handler.
//   - The progress dialog: progressStarted() opens it (title and status text, bar at 0, OK
//     disabled, cannot be dismissed), progressChanged() moves the bar and sets the status text,
//     progressConfirmable() enables OK; the OK button calls confirmProgress(). progressEnded()
//     closes it (ok false: the transfer failed and its message has been or is being shown). With
//     Setup::confirmByUser false (the command line) OK is pressed for the user.
//   - busyChanged() follows TransferBusyFlag: the transfer commands are disabled while it is true.
//     Give the CableSharing of the window's CableMonitor in the Setup, so that the monitor pauses
//     while this instance transfers instead of reporting the cable as not ready.
//   - finished(result): the command has ended and its worker thread too; a Read that succeeded
//     with a new profile has it ready in takeNewDocument().
//   - Give a TransferRecorder (the programming log) in the Setup: each command is recorded when
//     it starts (not finished) and completed with its outcome, the radio, the message of a
//     failure, the digest of the memory written or read and the backup it kept.
//   - Destroy the controller only while idle() (not from inside one of its prompts); the
//     destructor waits for a worker that still runs.
class TransferController : public QObject {
    Q_OBJECT
public:
    enum Operation {
        NoOperation = 0,
        ReadOperation = 2,
        WriteOperation = 3,
        ResetOperation = 4,
        FactoryResetOperation = 6,
        IdentifyOperation = 7,
        DumpOperation = 8,
    };
    enum Result { Running, Succeeded, Failed, Refused, Cancelled };
    Q_ENUM(Result)
    // Where a command is. A worker thread runs in Identifying, BackingUp, Transferring, Verifying
    // and Resetting; the others run on the controller's thread.
    enum class State {
        Idle,         // no command
        Starting,     // the command's first step is queued
        Identifying,  // the identification thread
        Checking,     // the checks after identification, the questions, the image of a write
        BackingUp,    // reading the radio's memory before it is changed
        Transferring, // the progress: the read or write thread (and the restart after it)
        Confirming,   // the transfer succeeded; waiting for the OK of the progress dialog
        Verifying,    // reading back what a write sent
        Resetting,    // the reset or factory-reset thread
        Pausing,      // the pause after a reset
    };
    Q_ENUM(State)

    struct Setup {
        const ProductCatalog* catalog = nullptr;
        QMap<int, QString> modelRegions;
        Prompter* prompter = nullptr;
        RadioProgrammer::TransportFactory transport; // empty: makeTransport(cableSpec)
        QString cableSpec;
        QString statusBlockName;                     // empty: the shared block of every instance
        std::shared_ptr<TraceLog> trace;             // every byte of every link, when set
        BackupStore* backups = nullptr;              // none: no backups are kept
        std::function<std::unique_ptr<CKivoCPSDoc>()> newDocument; // File New for a read
        int pauseAfterResetMs = 1000;
        bool confirmByUser = false; // the progress waits for confirmProgress() (a window's OK)
        // The cable monitor's share of this instance: its transfer flag follows TransferBusyFlag,
        // so the monitor reports nothing while this instance transfers.
        std::shared_ptr<CableSharing> cableSharing;
        // A transfer on a real cable marks TransferBusy in the shared status block, so that every
        // poller pauses; one on a simulated radio leaves the other instances' cable status alone.
        bool markSharedBusy = true;
        TransferRecorder* recorder = nullptr; // none: nothing is recorded
    };
    using WriteOptions = TransferWriteOptions;

    explicit TransferController(Setup setup, QObject* parent = nullptr);
    ~TransferController() override;

    // The commands; false (nothing happens) while another command runs. activeDocument: the
    // profile window in front, or null.
    bool read(CKivoCPSDoc* activeDocument);
    bool write(CKivoCPSDoc* activeDocument, WriteOptions options = {});
    // Writes a backup's memory back to the radio it was taken of (same model and serial) and
    // verifies every block of it; options.backup keeps the radio's present memory first.
    bool restore(const RadioFile& backup, WriteOptions options = {});
    bool reset();
    // Asks first; options.backup keeps the radio's memory first.
    bool factoryReset(WriteOptions options = {});
    // The identification alone; identity() holds it afterwards, and with withSerial serial()
    // the radio's serial number (read from its factory block).
    bool identify(bool withSerial = false);
    // Every block of the radio's memory map (after the password, as a read); dumped() holds it.
    bool dump();

    // The OK button of the progress dialog; only once progressConfirmable() was emitted.
    void confirmProgress();

    // For callers without an event loop of their own (the command line): runs one until the
    // command has ended, and returns its result.
    Result waitForEnd();

    State state() const { return m_state; }
    bool idle() const { return m_state == State::Idle; }
    Result result() const { return m_result; }
    bool busy() const { return m_flags.transferBusyFlag != 0; }

    std::unique_ptr<CKivoCPSDoc> takeNewDocument();
    const QStringList& backupsSaved() const { return m_backupsSaved; }
    const QStringList& mismatches() const { return m_mismatches; }
    const RadioFile& dumped() const { return m_dumped; }
    const RadioIdentity& identity() const { return m_identity; }
    // The serial of the radio of the last command, once a memory that holds it was read; else empty.
    const QString& serial() const { return m_serial; }
    const VirtualCP& image() const { return m_image; }
    int currentOperation() const { return m_operation; }
    const QString& rememberedPassword() const { return m_rememberedPassword; }
    // The last error (else warning) the command showed, as its record in the log keeps it.
    int lastMessageNumber() const;
    QString lastMessageText() const;
    TransferFlags& flags() { return m_flags; }

signals:
    void stateChanged(kivo::TransferController::State state);
    void busyChanged(bool busy);
    void progressStarted(const QString& title, const QString& status);
    void progressChanged(int percent, const QString& status);
    void progressConfirmable();
    void progressEnded(bool ok);
    // The whole command's progress, for a bar of its own (the command line): percent of every
    // step the command takes (backup read, write, verify read, reset, ...), 100 only once it
    // succeeded, and the name of the step under way.
    void commandProgress(int percent, const QString& step);
    void finished(kivo::TransferController::Result result);

private:
    using Step = std::function<void()>;
    using Job = std::function<void(RadioProgrammer&)>;
    using Outcome = std::function<void(const TransferStatus&)>;
    using Transfer = std::function<bool(RadioProgrammer&)>; // true when it ended with DoneReport

    // Steps and jobs.
    bool startCommand(Operation operation, const QString& logName, Step first);
    void post(Step step);
    void runNextStep();
    void setState(State state);
    void startJob(State state, Job job, Outcome onReport, Step then);
    void onReport(const TransferStatus& status);
    void onJobEnded();

    // Common steps.
    void begin(Operation operation);
    void markBusy();
    void endTransfer();
    void finish(Result result);
    void recordStart(const QString& logName);
    void recordEnd();
    void noteSerial(const RadioFile& memory);
    void newEngine();
    void identifyThen(Step then);
    void resetThen(Step then);
    void endAfterReset();
    void runProgress(TransferProgress::Mode mode, Transfer transfer, Step then);
    void afterProgress(Step then);
    void runQuiet(State state, Job job, Outcome then);
    void refuse(int number, const QString& text = QString());
    void showFailure(const TransferStatus& status);
    void showNotice(const TransferProgress::Notice& notice);
    static QString failureText(const TransferStatus& status);

    // The stages of the command's progress: planned at its start, entered as each job starts,
    // moved by the engine's reports.
    enum class Stage { Prepare, Identify, BackupRead, Read, Write, VerifyRead, Reset, FactoryReset };
    void planStages();
    void enterJobStages(State state);
    void onStageReport(const TransferStatus& status);
    void showCommandProgress(int percent, int nameNumber);

    // Backups.
    bool saveBackup(const RadioFile& memory, const QString& kind, QString* reason);
    // The same in two halves: the file (empty with the reason), and the notice of it.
    QString storeBackup(const RadioFile& memory, const QString& kind, QString* reason);
    void noteBackup(const QString& path);
    void backUpThen(Step then);
    void goOnWithoutBackup(const QString& reason, Step then);

    // The commands' own steps.
    void afterIdentification();
    bool identificationChecksPass();
    bool passwordLoop();
    void prepareReadResult();
    int newDocumentOfRead(std::unique_ptr<CKivoCPSDoc>& document);
    void readAfterProgress();
    void writeAfterChecks();
    bool prepareImageFromDocument();
    void sendImage();
    void sendThen(Transfer transfer, const QString& password, Step then);
    void readBackThen(const MemoryMap& expected, std::function<void(const RadioFile&)> then);
    void endCheck(const QString& differences, int failure, int success);
    void verifyWrite();
    void restoreAfterChecks();
    void sendBackup(const RadioFile& present);
    void verifyRestore();
    void factoryResetAfterQuestion(bool backup);

    Setup m_setup;
    TransferFlags m_flags;
    std::unique_ptr<TransferBusyMark> m_busyMark; // TransferBusy in the shared block while a transfer runs
    std::unique_ptr<RadioProgrammer> m_engine;
    State m_state = State::Idle;
    Operation m_operation = NoOperation;
    Result m_result = Running;
    int m_lastProgress = 0;
    RadioIdentity m_identity;
    VirtualCP m_image;
    QString m_rememberedPassword;
    RadioFile m_readMemory; // the blocks of the last read, for its backup
    // What a read made of its blocks while the radio restarted: its backup (or why there is none),
    // and a new profile of them (or the number of the message why not).
    struct ReadResult {
        QString backup;
        QString backupFailure;
        std::unique_ptr<CKivoCPSDoc> document;
        int failure = 0;
    };
    std::optional<ReadResult> m_readResult;
    std::unique_ptr<TransferProgress> m_progress;
    CKivoCPSDoc* m_activeDocument = nullptr;
    std::unique_ptr<CKivoCPSDoc> m_newDocument;
    WriteOptions m_writeOptions;
    std::optional<RadioFile> m_restoreFrom; // the backup a restore writes
    RadioFile m_written;                    // what the last write or restore meant the radio to hold
    RadioFile m_dumped;
    QStringList m_backupsSaved;
    QStringList m_mismatches;

    // The job on the worker thread: its report handler, its first failure and what follows it.
    Outcome m_jobReports;
    TransferStatus m_jobOutcome;
    Step m_afterJob;
    Step m_afterConfirm; // the progress's next step, once OK is pressed
    bool m_noticeShown = false; // a failure is on screen over the progress dialog
    Step m_afterNotice;         // the end of the progress's thread, once that message is dismissed

    QList<Stage> m_plan;     // the command's stages
    int m_planAt = 0;        // the stage under way
    int m_stagePercent = 0;  // its own progress
    QList<Stage> m_jobStages; // the running job's steps, in the order the engine reports them
    int m_commandPercent = -1;

    // The programming log's record of the command, and the last message it showed.
    class RecordingPrompter;
    std::unique_ptr<RecordingPrompter> m_recordingPrompter;
    qint64 m_recordKey = 0;
    TransferRecord m_record;
    QElapsedTimer m_recordTimer;
    qsizetype m_backupsBefore = 0;
    QString m_serial;

    QQueue<Step> m_steps;
    bool m_inStep = false;
    QTimer m_pause;
};

} // namespace kivo
