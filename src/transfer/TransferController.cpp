#include "transfer/TransferController.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/CustomCodeGroups.h"
#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CDataItem.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/SchemaRepair.h"
#include "radio/CableSharing.h"
#include "settings/ProductCatalog.h"
#include "transfer/BackupStore.h"
#include "transfer/MemoryVerification.h"
#include "transfer/ProfileFacts.h"
#include "transfer/Prompter.h"
#include "transfer/TraceTransport.h"
#include "transfer/WritePreparation.h"

#include <QEventLoop>

#include <cstring>

namespace kivo {

using namespace WritePreparation;

namespace {

QString text(int number) { return StringTable::Process().Format(number); }

bool endsTheJob(const TransferStatus& s)
{
    return s.kind == TransferStatus::FailureReport || s.kind == TransferStatus::WarningReport;
}

// A read's profile that had to repair values of the radio's memory says which, once.
void showRepairs(Prompter& prompter, const CKivoCPSDoc& doc)
{
    if (!doc.repairedValues().isEmpty())
        prompter.showMessage(Msg::RadioValuesRepaired, SchemaRepair::describe(doc.repairedValues()), Prompter::Warning);
}

} // namespace

TransferController::TransferController(Setup setup, QObject* parent) : QObject(parent), m_setup(std::move(setup))
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, [this] { finish(Succeeded); });
}

TransferController::~TransferController()
{
    m_engine.reset(); // waits for its worker; its queued reports die with this object
    if (m_flags.transferBusyFlag)
        endTransfer();
}

std::unique_ptr<CKivoCPSDoc> TransferController::takeNewDocument() { return std::move(m_newDocument); }

// ---- steps and jobs

bool TransferController::startCommand(Operation operation, Step first)
{
    if (!idle())
        return false; // one transfer at a time: the commands stay disabled while one runs
    m_result = Running;
    m_mismatches.clear();
    m_operation = operation;
    setState(State::Starting);
    post(std::move(first));
    return true;
}

void TransferController::post(Step step)
{
    m_steps.enqueue(std::move(step));
    QMetaObject::invokeMethod(this, &TransferController::runNextStep, Qt::QueuedConnection);
}

void TransferController::runNextStep()
{
    // A step that asks waits in its dialog's event loop; what arrives meanwhile runs after it.
    if (m_inStep || m_steps.isEmpty())
        return;
    m_inStep = true;
    const Step step = m_steps.dequeue();
    step();
    m_inStep = false;
    if (!m_steps.isEmpty())
        QMetaObject::invokeMethod(this, &TransferController::runNextStep, Qt::QueuedConnection);
}

void TransferController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void TransferController::startJob(State state, Job job, std::function<void(const TransferStatus&)> onReport, Step then)
{
    setState(state);
    m_jobReports = std::move(onReport);
    m_jobOutcome = TransferStatus{TransferStatus::DoneReport, 0};
    m_afterJob = std::move(then);
    m_engine->startWorker([this, job = std::move(job)](RadioProgrammer& p) {
        job(p);
        // Queued after every report of the job, so it arrives last.
        QMetaObject::invokeMethod(this, &TransferController::onJobEnded, Qt::QueuedConnection);
    });
}

void TransferController::onReport(const TransferStatus& status)
{
    if (endsTheJob(status) && m_jobOutcome.kind == TransferStatus::DoneReport)
        m_jobOutcome = status;
    if (m_jobReports)
        m_jobReports(status);
}

void TransferController::onJobEnded()
{
    m_jobReports = {};
    if (Step then = std::move(m_afterJob))
        post(std::move(then));
}

// ---- common steps

void TransferController::begin(Operation operation)
{
    m_operation = operation;
    markBusy();
    newEngine();
}

void TransferController::markBusy()
{
    const bool was = m_flags.transferBusyFlag != 0;
    m_flags.transferBusyFlag = 1;
    if (m_setup.cableSharing)
        m_setup.cableSharing->transferBusyFlag = 1;
    // The mark holds a lock that dies with this process, so a killed instance never leaves every
    // other instance's poller paused.
    if (!m_busyMark)
        m_busyMark = std::make_unique<TransferBusyMark>(m_setup.statusBlockName);
    m_busyMark->begin();
    if (!was)
        emit busyChanged(true);
}

void TransferController::endTransfer()
{
    const bool was = m_flags.transferBusyFlag != 0;
    m_flags.transferBusyFlag = 0;
    if (m_setup.cableSharing)
        m_setup.cableSharing->transferBusyFlag = 0;
    if (m_busyMark)
        m_busyMark->end();
    if (was)
        emit busyChanged(false);
}

void TransferController::finish(Result result)
{
    if (m_result == Running)
        m_result = result;
    if (m_flags.transferBusyFlag)
        endTransfer();
    m_progress.reset();
    setState(State::Idle);
    emit finished(m_result);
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
    m_engine->setReporter(this, [this](TransferStatus s) { onReport(s); });
}

TransferController::Result TransferController::waitForEnd()
{
    if (!idle()) {
        QEventLoop loop;
        connect(this, &TransferController::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_result;
}

void TransferController::showFailure(const TransferStatus& status)
{
    if (status.kind == TransferStatus::WarningReport)
        m_setup.prompter->showMessage(Msg::Warning, TransferProgress::warningText(status.value), Prompter::Warning);
    else
        m_setup.prompter->showMessage(TransferProgress::failureMessageNumber(status.value),
                                      TransferProgress::failureText(status.value), Prompter::Error);
}

void TransferController::showNotice(const TransferProgress::Notice& notice)
{
    m_setup.prompter->showMessage(notice.number, notice.text,
                                  notice.style == TransferProgress::Warning ? Prompter::Warning : Prompter::Error);
}

void TransferController::refuse(int number, const QString& message)
{
    endTransfer();
    m_setup.prompter->showMessage(number, message.isEmpty() ? text(number) : message, Prompter::Error);
    finish(Refused);
}

// The identification thread with the frame's handling of its reports: a failure or warning ends
// the transfer with its message; the done report after progress 100 goes on with then.
void TransferController::identifyThen(Step then)
{
    m_lastProgress = 0;
    startJob(
        State::Identifying,
        [this](RadioProgrammer& p) {
            m_identity = RadioIdentity{};
            p.identify(m_identity);
        },
        [this](const TransferStatus& s) {
            if (s.kind == TransferStatus::ProgressReport)
                m_lastProgress = s.value;
            else if (endsTheJob(s))
                post([this, s] { showFailure(s); });
        },
        [this, then = std::move(then)] {
            if (m_jobOutcome.kind != TransferStatus::DoneReport || m_lastProgress != 100) {
                finish(Failed);
                return;
            }
            m_lastProgress = 0;
            setState(State::Checking);
            then();
        });
}

// The progress dialog and its thread: preparation, the read or write, and the restart of the
// radio. then runs once the transfer succeeded, its thread has ended and OK was pressed.
void TransferController::runProgress(TransferProgress::Mode mode, Step then)
{
    m_progress = std::make_unique<TransferProgress>(mode, m_flags, [this] { endTransfer(); });
    markBusy();
    m_progress->start();
    emit progressStarted(m_progress->title(), m_progress->statusText());
    emit progressChanged(0, m_progress->statusText());
    const bool reading = mode == TransferProgress::ReadMode;
    m_readMemory = RadioFile{};
    if (reading)
        m_engine->setBlockSink([this](quint32 a, const QByteArray& bytes) { m_readMemory.memory.write(a, bytes); });
    startJob(
        State::Transferring,
        [this, reading](RadioProgrammer& p) {
            // A failed step ends the sequence: nothing runs on a radio in an unknown state.
            if (reading)
                m_image = VirtualCP::cleared();
            bool ok = p.prepare() && m_flags.continueFlag;
            if (ok)
                ok = reading ? p.readRadio(m_image) : p.writeRadio(m_image);
            if (ok && m_flags.continueFlag)
                p.resetRadio();
            m_readMemory.firmware = p.firmware();
        },
        [this](const TransferStatus& s) {
            TransferProgress& dialog = *m_progress;
            if (dialog.result() != TransferProgress::Running)
                return;
            const bool couldConfirm = dialog.okEnabled();
            const std::optional<TransferProgress::Notice> notice = dialog.onStatus(s);
            emit progressChanged(dialog.progress(), dialog.statusText());
            if (notice) {
                emit progressEnded(false);
                post([this, n = *notice] { showNotice(n); });
            } else if (dialog.okEnabled() && !couldConfirm) {
                emit progressConfirmable();
            }
        },
        [this, reading, then = std::move(then)] {
            m_engine->setBlockSink({});
            // The thread ends the transfer; a write that went through leaves its password remembered.
            endTransfer();
            if (!reading && m_progress->okEnabled())
                m_rememberedPassword = imagePassword(m_image);
            afterProgress(then);
        });
}

void TransferController::afterProgress(Step then)
{
    TransferProgress& dialog = *m_progress;
    if (dialog.result() == TransferProgress::Running && dialog.okEnabled() && !m_setup.confirmByUser)
        dialog.confirm();
    switch (dialog.result()) {
    case TransferProgress::Ok:
        emit progressEnded(true);
        m_flags.dialogOutcome = 0;
        then();
        break;
    case TransferProgress::Running:
        if (dialog.okEnabled()) {
            setState(State::Confirming);
            m_afterConfirm = [this, then] { afterProgress(then); };
            break;
        }
        emit progressEnded(false); // ended without success or failure: nothing to confirm
        finish(Failed);
        break;
    case TransferProgress::Cancelled:
        finish(Failed);
        break;
    }
}

void TransferController::confirmProgress()
{
    if (!m_progress || !m_progress->okEnabled() || m_progress->result() != TransferProgress::Running)
        return;
    m_progress->confirm();
    if (m_state == State::Confirming)
        post(std::move(m_afterConfirm));
}

// A job without a dialog; then gets its first failure or warning, or the done report.
void TransferController::runQuiet(State state, Job job, RadioFile* capture, std::function<void(const TransferStatus&)> then)
{
    if (capture)
        m_engine->setBlockSink([capture](quint32 a, const QByteArray& bytes) { capture->memory.write(a, bytes); });
    startJob(
        state,
        [job = std::move(job), capture](RadioProgrammer& p) {
            job(p);
            if (capture)
                capture->firmware = p.firmware();
        },
        {},
        [this, then = std::move(then)] {
            m_engine->setBlockSink({});
            then(m_jobOutcome);
        });
}

// ---- commands

bool TransferController::Read(CKivoCPSDoc* activeDocument)
{
    return startCommand(ReadOperation, [this, activeDocument] {
        m_activeDocument = activeDocument;
        m_restoreImage.reset();
        begin(ReadOperation);
        identifyThen([this] { afterIdentification(); });
    });
}

bool TransferController::Write(CKivoCPSDoc* activeDocument, WriteOptions options)
{
    return startCommand(WriteOperation, [this, activeDocument, options] {
        if (activeDocument && !CDataItem::AreChannelFrequenciesInBand(activeDocument->RootItem())) {
            m_setup.prompter->showNumbered(Msg::FrequencyOutOfRange, Prompter::Error);
            finish(Refused);
            return;
        }
        m_activeDocument = activeDocument;
        m_writeOptions = options;
        m_restoreImage.reset();
        begin(WriteOperation);
        identifyThen([this] { afterIdentification(); });
    });
}

bool TransferController::Restore(const RadioFile& backup, WriteOptions options)
{
    return startCommand(WriteOperation, [this, image = CodeplugMemory::ReadImage(backup), options] {
        m_activeDocument = nullptr;
        m_writeOptions = options;
        m_restoreImage = image;
        begin(WriteOperation);
        identifyThen([this] { afterIdentification(); });
    });
}

bool TransferController::Reset()
{
    return startCommand(ResetOperation, [this] {
        begin(ResetOperation);
        resetThen([this] {
            endTransfer();
            if (m_setup.pauseAfterResetMs <= 0) {
                finish(Succeeded);
                return;
            }
            setState(State::Pausing);
            m_pause.start(m_setup.pauseAfterResetMs);
        });
    });
}

bool TransferController::FactoryReset()
{
    return startCommand(FactoryResetOperation, [this] {
        if (m_setup.prompter->askYesNo(Msg::FactoryResetQuestion, text(Msg::FactoryResetQuestion)) != Prompter::Yes) {
            finish(Cancelled);
            return;
        }
        begin(FactoryResetOperation);
        resetThen([this] {
            // The radio restarts as after the Reset command; the transfer stays busy.
            m_operation = ResetOperation;
            resetThen([this] {
                endTransfer();
                finish(Succeeded);
            });
        });
    });
}

// The reset or factory-reset thread, by the current operation; a failure ends the command with
// its message, the done report goes on with then.
void TransferController::resetThen(Step then)
{
    const bool factory = m_operation == FactoryResetOperation;
    startJob(
        State::Resetting,
        [factory](RadioProgrammer& p) {
            if (factory)
                p.factoryReset();
            else
                p.resetRadio();
        },
        [this](const TransferStatus& s) {
            if (endsTheJob(s))
                post([this, s] { showFailure(s); });
        },
        [this, then = std::move(then)] {
            if (m_jobOutcome.kind != TransferStatus::DoneReport)
                finish(Failed);
            else
                then();
        });
}

// ---- after the identification

void TransferController::afterIdentification()
{
    if (!identificationChecksPass())
        return;
    if (m_operation == ReadOperation) {
        if (!passwordLoop()) {
            finish(Cancelled);
            return;
        }
        runProgress(TransferProgress::ReadMode, [this] { readAfterProgress(); });
    } else {
        writeAfterChecks();
    }
}

bool TransferController::identificationChecksPass()
{
    const QString region = m_identity.modelCode().regionCode();
    if (!m_setup.catalog->IsRegionSupported(region)) {
        if (m_operation != ReadOperation) {
            refuse(Msg::UnsupportedRadioModel);
            return false;
        }
        const QString name = m_setup.modelRegions.value(region.toInt());
        if (name.isEmpty())
            refuse(Msg::UnsupportedRadioRegion);
        else
            refuse(Msg::UnsupportedRadioRegion, text(Msg::UnsupportedRadioRegion) + QLatin1Char(' ') +
                                                   StringTable::Process().Format(Msg::UseRadioRegion, {name}));
        return false;
    }
    if (m_identity.codeplugPhase != 'D' &&
        !m_setup.catalog->IsCPVersionAccepted(QChar::fromLatin1(m_identity.codeplugPhase), m_identity.codeplugVersion)) {
        refuse(Msg::RadioVersionIncompatible);
        return false;
    }
    return true;
}

bool TransferController::passwordLoop()
{
    const QString password = radioPassword(m_identity);
    while (!password.isEmpty() && password != m_rememberedPassword) {
        const std::optional<QString> entry = m_setup.prompter->askPassword(text(Msg::EnterPassword));
        if (!entry) {
            endTransfer();
            return false;
        }
        if (*entry == password)
            m_rememberedPassword = *entry;
        else
            m_setup.prompter->showNumbered(Msg::WrongPassword, Prompter::Error);
    }
    return true;
}

bool TransferController::saveBackup(const RadioFile& memory, const VirtualCP& image, const QString& kind)
{
    if (!m_setup.backups)
        return true;
    QString error;
    const QString path = m_setup.backups->save(memory, image, kind, &error);
    if (path.isEmpty()) {
        m_setup.prompter->showMessage(0, QStringLiteral("The backup could not be saved: %1").arg(error), Prompter::Warning);
        return false;
    }
    m_backupsSaved << path;
    m_setup.prompter->showMessage(0, QStringLiteral("Backup of the radio's memory: %1 (kivocps-cli restore puts it back)").arg(path),
                                  Prompter::Information);
    return true;
}

// ---- read

void TransferController::readAfterProgress()
{
    saveBackup(m_readMemory, m_image, QStringLiteral("read"));
    const Prompter::Answer answer =
        m_activeDocument ? m_setup.prompter->askYesNoCancel(Msg::NewOrOverwriteProfile, text(Msg::NewOrOverwriteProfile)) : Prompter::Yes;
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
            showRepairs(*m_setup.prompter, *doc);
            m_newDocument = std::move(doc);
            finish(Succeeded);
        } else if (answer == Prompter::No) {
            m_activeDocument->SetModifiedFlag(true);
            const bool loaded = m_activeDocument->SetVirtualCPData(m_image);
            if (loaded)
                showRepairs(*m_setup.prompter, *m_activeDocument);
            finish(loaded ? Succeeded : Failed);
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
    const ModelCode radioModel = m_identity.modelCode();
    if (profile.model.regionCode() != radioModel.regionCode()) {
        refuse(Msg::ModelMismatch);
        return false;
    }
    if (profile.cloneClass != m_identity.cloneClass) {
        refuse(Msg::ProfileNotCompatible);
        return false;
    }
    if (profile.model.bandLetter().isNull() || profile.model.bandLetter() != radioModel.bandLetter()) {
        refuse(Msg::FrequencyNotSupported);
        return false;
    }
    for (quint32 limit : {CustomCodeGroups::HighestCodeWithoutPl, CustomCodeGroups::HighestCodeWithoutDpl}) {
        if (profile.maxCodes > limit && m_identity.maxCodes == limit && !CDataItem::AreChannelCodesWithin(doc.RootItem(), limit)) {
            refuse(Msg::CodesNotSupported);
            return false;
        }
    }
    if (!doc.GetVirtualCPData(m_image, m_identity)) {
        finish(Failed);
        return false;
    }
    limitCodesToRadio(m_image, m_identity.maxCodes);
    const int profileTier = m_image.modelCode().tier();
    const int radioTier = radioModel.tier();
    bool asked = false;
    if (radioTier < profileTier) {
        asked = true;
        if (m_setup.prompter->askYesNo(Msg::HighToLowTier, text(Msg::HighToLowTier)) != Prompter::Yes) {
            finish(Cancelled);
            return false;
        }
        convertToTier(m_image, profileTier, radioTier);
    }
    if (needsButtonClearing(m_image, m_identity)) {
        if (!asked && m_setup.prompter->askYesNo(Msg::HighToLowTier, text(Msg::HighToLowTier)) != Prompter::Yes) {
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
        m_setup.prompter->showNumbered(Msg::LowerCodeplugVersion, Prompter::Warning);
    return true;
}

void TransferController::writeAfterChecks()
{
    m_image = VirtualCP::cleared();
    if (!m_restoreImage && !m_activeDocument) {
        finish(Failed);
        return;
    }
    try {
        if (m_restoreImage) {
            if (!passwordLoop()) {
                finish(Cancelled);
                return;
            }
            m_image = *m_restoreImage;
        } else if (!prepareImageFromDocument()) {
            return;
        }
    } catch (const CKivoCPSException& e) {
        endTransfer();
        m_setup.prompter->showNumbered(e.MessageNumber(), Prompter::Error);
        finish(Failed);
        return;
    }
    adaptImageToRadio(m_image, m_identity);

    m_before = RadioFile{};
    const bool readFirst = m_restoreImage || m_writeOptions.backup || m_writeOptions.verify;
    if (!readFirst) {
        writeAfterBackup();
        return;
    }
    auto current = std::make_shared<VirtualCP>(VirtualCP::cleared());
    runQuiet(
        State::BackingUp, [current](RadioProgrammer& p) { p.prepare() && p.readRadio(*current); }, &m_before,
        [this, current](const TransferStatus& outcome) {
            if (outcome.kind != TransferStatus::DoneReport) {
                endTransfer();
                showFailure(outcome);
                finish(Failed);
                return;
            }
            if (m_restoreImage && (std::memcmp(current->model, m_restoreImage->model, 8) != 0 ||
                                   std::memcmp(current->serial, m_restoreImage->serial, 10) != 0)) {
                refuse(0, QStringLiteral("The backup is of radio %1 %2; the radio on the cable is %3 %4. Nothing was written.")
                              .arg(m_restoreImage->modelCode().text(), BackupStore::serialText(m_restoreImage->serial),
                                   current->modelCode().text(), BackupStore::serialText(current->serial)));
                return;
            }
            // Without the backup the write could not be undone.
            if ((m_writeOptions.backup || m_restoreImage) && !saveBackup(m_before, *current, QStringLiteral("before-write"))) {
                refuse(Msg::NoBackupNoWrite);
                return;
            }
            writeAfterBackup();
        });
}

void TransferController::writeAfterBackup()
{
    runProgress(TransferProgress::WriteMode, [this] {
        if (m_writeOptions.verify)
            verifyWrite();
        else
            finish(Succeeded);
    });
}

void TransferController::verifyWrite()
{
    markBusy();
    auto readBack = std::make_shared<RadioFile>();
    runQuiet(
        State::Verifying,
        [](RadioProgrammer& p) {
            VirtualCP held;
            if (p.prepare() && p.readRadio(held))
                p.resetRadio();
        },
        readBack.get(),
        [this, readBack](const TransferStatus& outcome) {
            if (outcome.kind != TransferStatus::DoneReport) {
                endTransfer();
                m_setup.prompter->showMessage(0, QStringLiteral("The read-back after the write failed."), Prompter::Error);
                showFailure(outcome);
                finish(Failed);
                return;
            }
            m_mismatches = MemoryVerification::Differences(MemoryVerification::ExpectedAfterWrite(m_before, m_image),
                                                           *readBack, m_image);
            if (!m_mismatches.isEmpty()) {
                endTransfer();
                m_setup.prompter->showMessage(0,
                                              QStringLiteral("Verification failed: the radio does not hold what was written.\n  %1")
                                                  .arg(m_mismatches.join(QStringLiteral("\n  "))),
                                              Prompter::Error);
                finish(Failed);
                return;
            }
            m_setup.prompter->showMessage(0, QStringLiteral("Verified: the radio holds what was written."), Prompter::Information);
            finish(Succeeded);
        });
}

} // namespace kivo
