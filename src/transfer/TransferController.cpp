#include "transfer/TransferController.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "profile/CDataItem.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/ProductCatalog.h"
#include "transfer/BackupStore.h"
#include "transfer/ProfileFacts.h"
#include "transfer/MemoryVerification.h"
#include "transfer/Prompter.h"
#include "transfer/TraceTransport.h"
#include "transfer/WritePreparation.h"

#include <QEventLoop>
#include <QTimer>

#include <cstring>

namespace kivo {

using namespace WritePreparation;

const char* const TransferController::FactoryResetQuestion =
    "Warning: The operation shall erase all user settings and bring back the repeater's default settings. "
    "Do you want to continue?";

namespace {

QString text(int number) { return StringTable::Process().Format(number); }

// Runs an event loop until done() holds; wake() re-tests it. Waits nest like modal dialogs.
class Wait {
public:
    Wait(std::function<void()>& wake, std::function<bool()> done) : m_wake(wake), m_done(std::move(done))
    {
        m_outer = m_wake;
        m_wake = [this] {
            if (m_done())
                m_loop.quit();
        };
        if (!m_done())
            m_loop.exec();
        m_wake = m_outer;
        if (m_wake)
            m_wake(); // the outer wait may be done now too
    }

private:
    std::function<void()>& m_wake;
    std::function<bool()> m_done;
    std::function<void()> m_outer;
    QEventLoop m_loop;
};

} // namespace

TransferController::TransferController(Setup setup, QObject* parent) : QObject(parent), m_setup(std::move(setup)) {}

TransferController::~TransferController()
{
    m_engine.reset(); // waits for its worker; its queued reports die with this object
    if (m_flags.transferBusyFlag)
        endTransfer();
}

std::unique_ptr<CKivoCPSDoc> TransferController::takeNewDocument() { return std::move(m_newDocument); }

// ---- common steps

void TransferController::begin(Operation operation)
{
    m_result = Running;
    m_mismatches.clear();
    markBusy();
    newEngine();
    m_operation = operation;
}

void TransferController::markBusy()
{
    m_flags.transferBusyFlag = 1;
    // The mark holds a lock that dies with this process, so a killed instance never leaves every
    // other instance's poller paused.
    if (!m_busyMark)
        m_busyMark = std::make_unique<TransferBusyMark>(m_setup.statusBlockName);
    m_busyMark->begin();
}

void TransferController::endTransfer()
{
    m_flags.transferBusyFlag = 0;
    if (m_busyMark)
        m_busyMark->end();
}

void TransferController::finish(Result result)
{
    if (m_result == Running)
        m_result = result;
    if (m_flags.transferBusyFlag)
        endTransfer();
    if (m_wake)
        m_wake();
}

void TransferController::newEngine()
{
    m_engine.reset();
    RadioProgrammer::TransportFactory factory = m_setup.transport;
    if (!factory)
        factory = [spec = m_setup.cableSpec] { return makeTransport(spec); };
    if (auto trace = m_setup.trace)
        factory = [inner = std::move(factory), trace]() -> std::unique_ptr<Transport> {
            auto t = inner();
            if (!t)
                return nullptr;
            return std::make_unique<TraceTransport>(std::move(t), trace);
        };
    m_engine = std::make_unique<RadioProgrammer>(std::move(factory));
    m_engine->setReporter(this, [this](TransferStatus s) { onFrameStatus(s); });
}

void TransferController::startJob(std::function<void(RadioProgrammer&)> job)
{
    m_workerRunning = true;
    m_engine->startWorker([this, job = std::move(job)](RadioProgrammer& p) {
        job(p);
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_workerRunning = false;
                if (m_wake)
                    m_wake();
            },
            Qt::QueuedConnection);
    });
}

TransferController::Result TransferController::waitForEnd()
{
    // The steps after the identification (with their own waits, as modal dialogs have) run here,
    // outside the report handlers, so that no event loop is entered from inside a posted event.
    for (;;) {
        Wait(m_wake, [this] { return m_identified || (m_result != Running && !m_workerRunning); });
        if (!m_identified)
            break;
        m_identified = false;
        afterIdentification();
    }
    if (m_pauseAfterReset) {
        m_pauseAfterReset = false;
        QEventLoop pause;
        QTimer::singleShot(m_setup.pauseAfterResetMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    if (m_engine)
        m_engine->wait(INT_MAX);
    return m_result;
}

void TransferController::showFailure(const TransferStatus& status)
{
    if (status.kind == TransferStatus::WarningReport)
        m_setup.prompter->showMessage(409, TransferProgress::warningText(status.value), Prompter::Warning);
    else
        m_setup.prompter->showMessage(TransferProgress::failureMessageNumber(status.value),
                                      TransferProgress::failureText(status.value), Prompter::Error);
}

void TransferController::refuse(int number, const QString& message)
{
    endTransfer();
    m_setup.prompter->showMessage(number, message.isEmpty() ? text(number) : message, Prompter::Error);
    finish(Refused);
}

// ---- commands

bool TransferController::idle() const
{
    // One transfer at a time: the commands stay disabled while one runs.
    return !m_flags.transferBusyFlag && !m_workerRunning && !m_identified;
}

void TransferController::startIdentification()
{
    startJob([this](RadioProgrammer& p) {
        m_identity = RadioIdentity{};
        p.identify(m_identity);
    });
}

void TransferController::Read(CKivoCPSDoc* activeDocument)
{
    if (!idle())
        return;
    m_activeDocument = activeDocument;
    m_restoring = false;
    begin(ReadOperation);
    startIdentification();
}

void TransferController::Write(CKivoCPSDoc* activeDocument, WriteOptions options)
{
    if (!idle())
        return;
    if (activeDocument && !CDataItem::AreChannelFrequenciesInBand(activeDocument->RootItem())) {
        m_setup.prompter->showNumbered(511, Prompter::Error);
        m_result = Running;
        finish(Refused);
        return;
    }
    m_activeDocument = activeDocument;
    m_writeOptions = options;
    m_restoring = false;
    begin(WriteOperation);
    startIdentification();
}

void TransferController::Restore(const RadioFile& backup, WriteOptions options)
{
    if (!idle())
        return;
    m_activeDocument = nullptr;
    m_writeOptions = options;
    m_restoring = true;
    m_backupImage = CodeplugMemory::ReadImage(backup);
    begin(WriteOperation);
    startIdentification();
}

void TransferController::Reset()
{
    if (!idle())
        return;
    begin(ResetOperation);
    startJob([](RadioProgrammer& p) { p.resetRadio(); });
}

void TransferController::FactoryReset()
{
    if (!idle())
        return;
    m_result = Running;
    if (m_setup.prompter->askYesNo(0, QString::fromUtf8(FactoryResetQuestion)) != Prompter::Yes) {
        finish(Cancelled);
        return;
    }
    begin(FactoryResetOperation);
    startJob([](RadioProgrammer& p) { p.factoryReset(); });
}

// ---- the reports of the identification, reset and factory reset threads

void TransferController::onFrameStatus(const TransferStatus& status)
{
    switch (status.kind) {
    case TransferStatus::ProgressReport:
        m_lastProgress = status.value;
        break;
    case TransferStatus::FailureReport:
    case TransferStatus::WarningReport:
        endTransfer();
        showFailure(status);
        finish(Failed);
        break;
    case TransferStatus::DoneReport:
        if (!m_flags.transferBusyFlag)
            break;
        if (m_operation == ResetOperation) {
            endTransfer();
            m_pauseAfterReset = m_setup.pauseAfterResetMs > 0;
            finish(Succeeded);
        } else if (m_operation == FactoryResetOperation) {
            m_operation = ResetOperation;
            startJob([](RadioProgrammer& p) { p.resetRadio(); });
        } else if ((m_operation == ReadOperation || m_operation == WriteOperation) && m_lastProgress == 100) {
            m_lastProgress = 0;
            m_identified = true; // waitForEnd goes on with the checks

        }
        break;
    default:
        break;
    }
    if (m_wake)
        m_wake();
}

void TransferController::afterIdentification()
{
    Wait(m_wake, [this] { return !m_workerRunning; });
    if (!identificationChecksPass())
        return;
    if (m_operation == ReadOperation)
        readAfterChecks();
    else
        writeAfterChecks();
}

bool TransferController::identificationChecksPass()
{
    const QString region = radioRegionCode(m_identity);
    if (!m_setup.catalog->IsRegionSupported(region)) {
        if (m_operation != ReadOperation) {
            refuse(462);
            return false;
        }
        const QString name = m_setup.modelRegions.value(region.toInt());
        if (name.isEmpty())
            refuse(403);
        else
            refuse(403, text(403) + QLatin1Char(' ') + StringTable::Process().Format(504, {name}));
        return false;
    }
    if (m_identity.codeplugPhase != 'D' &&
        !m_setup.catalog->IsCPVersionAccepted(QChar::fromLatin1(m_identity.codeplugPhase), m_identity.codeplugVersion)) {
        refuse(402);
        return false;
    }
    return true;
}

bool TransferController::passwordLoop()
{
    const QString password = radioPassword(m_identity);
    while (!password.isEmpty() && password != m_rememberedPassword) {
        const std::optional<QString> entry = m_setup.prompter->askPassword(text(379));
        if (!entry) {
            endTransfer();
            return false;
        }
        if (*entry == password)
            m_rememberedPassword = *entry;
        else
            m_setup.prompter->showNumbered(279, Prompter::Error);
    }
    return true;
}

bool TransferController::runProgress(TransferProgress::Mode mode)
{
    m_progress = std::make_unique<TransferProgress>(mode, m_flags, *m_setup.prompter, [this] { endTransfer(); });
    TransferProgress* dialog = m_progress.get();
    m_engine->setReporter(this, [this, dialog](TransferStatus s) {
        if (m_progress.get() == dialog && dialog->result() == TransferProgress::Running)
            dialog->onStatus(s);
        if (m_wake)
            m_wake();
    });
    dialog->start();
    const bool reading = mode == TransferProgress::ReadMode;
    m_readMemory = RadioFile{};
    if (reading)
        m_engine->setBlockSink([this](quint32 a, const QByteArray& bytes) { m_readMemory.memory.write(a, bytes); });
    startJob([this, reading](RadioProgrammer& p) {
        // A failed step ends the sequence: nothing runs on a radio in an unknown state.
        bool ok = true;
        if (reading)
            m_image = VirtualCP::cleared();
        ok = p.prepare() && m_flags.continueFlag;
        if (ok)
            ok = (reading ? p.readRadio(m_image) : p.writeRadio(m_image));
        const bool written = ok && !reading;
        if (ok && m_flags.continueFlag)
            p.resetRadio();
        m_readMemory.firmware = p.firmware();
        QMetaObject::invokeMethod(
            this,
            [this, written] {
                endTransfer();
                if (written)
                    m_rememberedPassword = imagePassword(m_image);
            },
            Qt::QueuedConnection);
    });
    // OK is pressed for the user once the transfer reported success and its thread is done.
    Wait(m_wake, [this, dialog] {
        if (dialog->okEnabled() && !m_workerRunning)
            dialog->confirm();
        return dialog->result() != TransferProgress::Running && !m_workerRunning;
    });
    m_engine->setBlockSink({});
    m_engine->setReporter(this, [this](TransferStatus s) { onFrameStatus(s); });
    return dialog->result() == TransferProgress::Ok;
}

TransferStatus TransferController::runQuiet(std::function<void(RadioProgrammer&)> job, RadioFile* capture)
{
    TransferStatus outcome{TransferStatus::DoneReport, 0};
    bool ended = false;
    m_engine->setReporter(this, [&](TransferStatus s) {
        if ((s.kind == TransferStatus::FailureReport || s.kind == TransferStatus::WarningReport) && !ended) {
            outcome = s;
            ended = true;
        }
    });
    if (capture)
        m_engine->setBlockSink([capture](quint32 a, const QByteArray& bytes) { capture->memory.write(a, bytes); });
    startJob([job = std::move(job), capture](RadioProgrammer& p) {
        job(p);
        if (capture)
            capture->firmware = p.firmware();
    });
    Wait(m_wake, [this] { return !m_workerRunning; });
    m_engine->setBlockSink({});
    m_engine->setReporter(this, [this](TransferStatus s) { onFrameStatus(s); });
    return outcome;
}

void TransferController::saveBackup(const RadioFile& memory, const VirtualCP& image, const QString& kind)
{
    if (!m_setup.backups)
        return;
    QString error;
    const QString path = m_setup.backups->save(memory, image, kind, &error);
    if (path.isEmpty()) {
        m_setup.prompter->showMessage(0, QStringLiteral("The backup could not be saved: %1").arg(error), Prompter::Warning);
        return;
    }
    m_backupsSaved << path;
    m_setup.prompter->showMessage(0, QStringLiteral("Backup of the radio's memory: %1 (kivocps-cli restore puts it back)").arg(path),
                                  Prompter::Information);
}

// ---- read

void TransferController::readAfterChecks()
{
    if (!passwordLoop()) {
        finish(Cancelled);
        return;
    }
    if (!runProgress(TransferProgress::ReadMode)) {
        finish(Failed);
        return;
    }
    m_flags.dialogOutcome = 0;
    saveBackup(m_readMemory, m_image, QStringLiteral("read"));
    const Prompter::Answer answer =
        m_activeDocument ? m_setup.prompter->askYesNoCancel(271, text(271)) : Prompter::Yes;
    try {
        if (answer == Prompter::Yes) {
            QString profile;
            int failure = 0;
            if (!CDataAdaptor::VirtualCP2XML(m_image, profile, &failure)) {
                if (failure)
                    m_setup.prompter->showNumbered(failure, Prompter::Error);
                finish(Failed);
                return;
            }
            std::unique_ptr<CKivoCPSDoc> doc = m_setup.newDocument ? m_setup.newDocument() : nullptr;
            if (!doc || !doc->OnNewDocumentFromText(profile)) {
                finish(Failed);
                return;
            }
            m_newDocument = std::move(doc);
            finish(Succeeded);
        } else if (answer == Prompter::No) {
            m_activeDocument->SetModifiedFlag(true);
            finish(m_activeDocument->SetVirtualCPData(m_image) ? Succeeded : Failed);
        } else {
            finish(Cancelled);
        }
    } catch (const CKivoCPSException& e) {
        m_setup.prompter->showNumbered(e.MessageNumber(), Prompter::Error);
        finish(Failed);
    }
}

// ---- write

bool TransferController::prepareImageFromDocument()
{
    CKivoCPSDoc& doc = *m_activeDocument;
    const ProfileFacts profile = ProfileFacts::Of(doc);
    if (profileRegionCode(profile.model) != radioRegionCode(m_identity)) {
        refuse(440);
        return false;
    }
    if (profile.cloneClass != m_identity.cloneClass) {
        refuse(396);
        return false;
    }
    if (profile.model.size() < 2 || profile.model.at(1) != QLatin1Char(char(m_identity.model[1]))) {
        refuse(269);
        return false;
    }
    for (quint32 limit : {122u, 213u}) {
        if (profile.maxCodes > limit && m_identity.maxCodes == limit && !CDataItem::AreChannelCodesWithin(doc.RootItem(), limit)) {
            refuse(483);
            return false;
        }
    }
    if (!doc.GetVirtualCPData(m_image, m_identity)) {
        finish(Failed);
        return false;
    }
    limitCodesToRadio(m_image, m_identity.maxCodes);
    const int profileTier = tierOf(m_image.model);
    const int radioTier = tierOf(m_identity.model);
    bool asked = false;
    if (radioTier < profileTier) {
        asked = true;
        if (m_setup.prompter->askYesNo(319, text(319)) != Prompter::Yes) {
            finish(Cancelled);
            return false;
        }
        convertToTier(m_image, profileTier, radioTier);
    }
    if (needsButtonClearing(m_image, m_identity)) {
        if (!asked && m_setup.prompter->askYesNo(319, text(319)) != Prompter::Yes) {
            finish(Cancelled);
            return false;
        }
        clearDisplayButtons(m_image);
    }
    if (!passwordLoop()) {
        finish(Cancelled);
        return false;
    }
    if (m_identity.codeplugVersion < profile.codeplugVersion)
        m_setup.prompter->showNumbered(530, Prompter::Warning);
    return true;
}

bool TransferController::readBeforeWrite(RadioFile& before, VirtualCP& current)
{
    current = VirtualCP::cleared();
    const TransferStatus outcome = runQuiet([&current](RadioProgrammer& p) { p.prepare() && p.readRadio(current); }, &before);
    if (outcome.kind != TransferStatus::DoneReport) {
        endTransfer();
        showFailure(outcome);
        finish(Failed);
        return false;
    }
    return true;
}

bool TransferController::prepareImageFromBackup()
{
    if (!passwordLoop()) {
        finish(Cancelled);
        return false;
    }
    m_image = m_backupImage;
    return true;
}

void TransferController::writeAfterChecks()
{
    m_image = VirtualCP::cleared();
    if (!m_restoring && !m_activeDocument) {
        finish(Failed);
        return;
    }
    try {
        if (!(m_restoring ? prepareImageFromBackup() : prepareImageFromDocument()))
            return;
    } catch (const CKivoCPSException& e) {
        endTransfer();
        m_setup.prompter->showNumbered(e.MessageNumber(), Prompter::Error);
        finish(Failed);
        return;
    }
    adaptImageToRadio(m_image, m_identity);

    RadioFile before;
    VirtualCP current;
    const bool readFirst = m_restoring || m_writeOptions.backup || m_writeOptions.verify;
    if (readFirst) {
        if (!readBeforeWrite(before, current))
            return;
        if (m_restoring && (std::memcmp(current.model, m_backupImage.model, 8) != 0 ||
                            std::memcmp(current.serial, m_backupImage.serial, 10) != 0)) {
            refuse(0, QStringLiteral("The backup is of radio %1 %2; the radio on the cable is %3 %4. Nothing was written.")
                          .arg(BackupStore::modelText(m_backupImage.model), BackupStore::serialText(m_backupImage.serial),
                               BackupStore::modelText(current.model), BackupStore::serialText(current.serial)));
            return;
        }
        if (m_writeOptions.backup || m_restoring)
            saveBackup(before, current, QStringLiteral("before-write"));
    }
    if (!runProgress(TransferProgress::WriteMode)) {
        finish(Failed);
        return;
    }
    m_flags.dialogOutcome = 0;
    if (m_writeOptions.verify && !verifyWrite(before))
        return;
    finish(Succeeded);
}

bool TransferController::verifyWrite(const RadioFile& before)
{
    RadioFile readBack;
    VirtualCP held;
    markBusy();
    const TransferStatus outcome = runQuiet(
        [&held](RadioProgrammer& p) {
            if (p.prepare() && p.readRadio(held))
                p.resetRadio();
        },
        &readBack);
    if (outcome.kind != TransferStatus::DoneReport) {
        endTransfer();
        m_setup.prompter->showMessage(0, QStringLiteral("The read-back after the write failed."), Prompter::Error);
        showFailure(outcome);
        finish(Failed);
        return false;
    }
    m_mismatches = MemoryVerification::Differences(MemoryVerification::ExpectedAfterWrite(before, m_image), readBack, m_image);
    if (!m_mismatches.isEmpty()) {
        endTransfer();
        m_setup.prompter->showMessage(0,
                                      QStringLiteral("Verification failed: the radio does not hold what was written.\n  %1")
                                          .arg(m_mismatches.join(QStringLiteral("\n  "))),
                                      Prompter::Error);
        finish(Failed);
        return false;
    }
    m_setup.prompter->showMessage(0, QStringLiteral("Verified: the radio holds what was written."), Prompter::Information);
    return true;
}

} // namespace kivo
