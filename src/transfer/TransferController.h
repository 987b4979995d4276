#pragma once

#include "codeplug/RadioFile.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "profile/CKivoCPSDoc.h"
#include "radio/RadioProgrammer.h"
#include "radio/TransferBusyMark.h"
#include "transfer/TransferProgress.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace kivo {

class BackupStore;
class ProductCatalog;
class Prompter;
class TraceLog;

struct TransferWriteOptions {
    bool backup = true;  // read the radio's memory first and keep it
    bool verify = false; // read back and compare after the write
};

// The Read, Write, Reset and Factory Reset commands from start to end, without windows: the busy
// marks, a new engine per command, the engine's reports, the checks after identification, the
// password loop, the progress, and the profile step. It runs on the caller's thread; the engine's
// reports arrive queued, so the thread needs an event loop (waitForEnd runs one). Also restores a
// backup, keeps backups and verifies writes.
class TransferController : public QObject {
public:
    enum Operation { NoOperation = 0, ReadOperation = 2, WriteOperation = 3, ResetOperation = 4, FactoryResetOperation = 6 };
    enum Result { Running, Succeeded, Failed, Refused, Cancelled };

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
    };
    using WriteOptions = TransferWriteOptions;

    explicit TransferController(Setup setup, QObject* parent = nullptr);
    ~TransferController() override;

    // A command is ignored while another runs. activeDocument: the profile window in front, or null.
    void Read(CKivoCPSDoc* activeDocument);
    void Write(CKivoCPSDoc* activeDocument, WriteOptions options = {});
    // Writes a backup's memory back to the radio it was taken of (same model and serial).
    void Restore(const RadioFile& backup, WriteOptions options = {});
    void Reset();
    void FactoryReset(); // asks first

    // Runs an event loop until the command has ended and its threads are done; the steps after the
    // identification (checks, questions, progress, profile) run inside it.
    Result waitForEnd();
    Result result() const { return m_result; }
    bool busy() const { return m_flags.transferBusyFlag != 0; }

    std::unique_ptr<CKivoCPSDoc> takeNewDocument();
    const QStringList& backupsSaved() const { return m_backupsSaved; }
    const QStringList& mismatches() const { return m_mismatches; }
    const RadioIdentity& identity() const { return m_identity; }
    const VirtualCP& image() const { return m_image; }
    int currentOperation() const { return m_operation; }
    const QString& rememberedPassword() const { return m_rememberedPassword; }
    TransferFlags& flags() { return m_flags; }

    static const char* const FactoryResetQuestion;

private:
    bool idle() const;
    void begin(Operation operation);
    void markBusy();
    void endTransfer();
    void finish(Result result);
    void newEngine();
    void startIdentification();
    void startJob(std::function<void(RadioProgrammer&)> job);
    void onFrameStatus(const TransferStatus& status);
    void afterIdentification();
    bool identificationChecksPass();
    bool passwordLoop();
    void readAfterChecks();
    void writeAfterChecks();
    bool prepareImageFromDocument();
    bool prepareImageFromBackup();
    bool runProgress(TransferProgress::Mode mode);
    TransferStatus runQuiet(std::function<void(RadioProgrammer&)> job, RadioFile* capture);
    bool readBeforeWrite(RadioFile& before, VirtualCP& current);
    bool verifyWrite(const RadioFile& before);
    void saveBackup(const RadioFile& memory, const VirtualCP& image, const QString& kind);
    void refuse(int number, const QString& text = QString());
    void showFailure(const TransferStatus& status);

    Setup m_setup;
    TransferFlags m_flags;
    std::unique_ptr<TransferBusyMark> m_busyMark; // TransferBusy in the shared block while a transfer runs
    std::unique_ptr<RadioProgrammer> m_engine;
    Operation m_operation = NoOperation;
    int m_lastProgress = 0;
    RadioIdentity m_identity;
    VirtualCP m_image;
    QString m_rememberedPassword;
    RadioFile m_readMemory; // the blocks of the last read, for its backup
    std::unique_ptr<TransferProgress> m_progress;
    CKivoCPSDoc* m_activeDocument = nullptr;
    std::unique_ptr<CKivoCPSDoc> m_newDocument;
    WriteOptions m_writeOptions;
    bool m_restoring = false;
    VirtualCP m_backupImage;
    QStringList m_backupsSaved;
    QStringList m_mismatches;
    Result m_result = Running;
    bool m_workerRunning = false;
    bool m_identified = false;
    bool m_pauseAfterReset = false;
    std::function<void()> m_wake; // quits the innermost wait
};

} // namespace kivo
