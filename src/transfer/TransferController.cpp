/*
 * Runs one radio command at a time as a chain of steps on the caller's event loop, while the cable
 * work is done by jobs on the engine's worker. startCommand queues the first step, startJob starts
 * a job, its reports arrive in onReport, and onJobEnded queues the step that follows. What one
 * step learns passes to later ones in members such as m_identity, m_image and m_written, so the
 * order of the steps matters. A command ends in finish, which closes its log record, returns to
 * idle and emits finished.
 */
#include "transfer/TransferController.h"

#include "radio/CableInventory.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/CustomCodeGroups.h"
#include "log/TransferRecorder.h"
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

#include <QCryptographicHash>
#include <QEventLoop>

#include <cstring>

namespace kivo {

using namespace WritePreparation;

namespace {

QString text(int number) { return StringTable::Process().Format(number); }
QString text(int number, const QList<FormatArg>& args) { return StringTable::Process().Format(number, args); }

// A warning counts like a failure: either one means that the job did not reach its goal.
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

// The digest of a memory: every listed run as its 24-bit address and its bytes.
QString memoryDigest(const MemoryMap& memory)
{
    // No memory gives an empty text and not the digest of nothing, so that recordEnd can tell that
    // there is none yet.
    if (memory.isEmpty())
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [at, bytes] : memory.runs()) {
        // Highest byte first: 0x01F000 is hashed as 01, F0, 00. With the address in the digest,
        // equal bytes at another place give another result.
        const char address[3] = {char(at >> 16), char(at >> 8), char(at)};
        hash.addData(QByteArrayView(address, 3));
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

// Passes every call on, and keeps the last error or warning shown: the message of a record that
// did not succeed. Passwords are asked through it, never kept.
class TransferController::RecordingPrompter : public Prompter {
public:
    explicit RecordingPrompter(Prompter* inner) : m_inner(inner) {}
    void showMessage(int number, const QString& text, Style style) override
    {
        // An error replaces whatever was kept, but a warning does not replace an error. An error
        // followed by a warning therefore still leaves the error as the reason in the record.
        if (style == Error || (style == Warning && lastStyle != Error)) {
            lastNumber = number;
            lastText = text;
            lastStyle = style;
        }
        // Passed on after it is kept, so the text is already there while the inner prompter waits
        // for the user.
        m_inner->showMessage(number, text, style);
    }
    Answer askYesNo(int number, const QString& text) override { return m_inner->askYesNo(number, text); }
    Answer askYesNoCancel(int number, const QString& text) override { return m_inner->askYesNoCancel(number, text); }
    std::optional<QString> askPassword(const QString& label) override { return m_inner->askPassword(label); }
    void showNotice(int number, const QString& text) override { m_inner->showNotice(number, text); }
    void clear()
    {
        lastNumber = 0;
        lastText.clear();
        lastStyle = Information;
    }

    int lastNumber = 0;
    QString lastText;
    Style lastStyle = Information;

private:
    // Not owned; the Setup's prompter has to outlive the controller.
    Prompter* m_inner;
};

TransferController::TransferController(Setup setup, QObject* parent) : QObject(parent), m_setup(std::move(setup))
{
    // From here on m_setup.prompter is the recording one, so messages shown through it are kept
    // for the record without the steps knowing about it.
    if (m_setup.prompter) {
        m_recordingPrompter = std::make_unique<RecordingPrompter>(m_setup.prompter);
        m_setup.prompter = m_recordingPrompter.get();
    }
    m_pause.setSingleShot(true);
    // Started by endAfterReset alone: the command counts as succeeded once the pause is over.
    connect(&m_pause, &QTimer::timeout, this, [this] { finish(Succeeded); });
}

TransferController::~TransferController()
{
    m_engine.reset(); // waits for its worker; its queued reports die with this object
    // A controller destroyed in the middle of a command still clears its busy marks, or other
    // users of the cable would go on seeing a transfer.
    if (m_flags.transferBusyFlag)
        endTransfer();
}

// Hands over ownership, so a second call gives null until another read has made a profile.
std::unique_ptr<CKivoCPSDoc> TransferController::takeNewDocument() { return std::move(m_newDocument); }

// ---- steps and jobs

bool TransferController::startCommand(Operation operation, const QString& logName, Step first)
{
    if (!idle())
        return false; // one transfer at a time: the commands stay disabled while one runs
    m_result = Running;
    m_mismatches.clear();
    m_operation = operation;
    m_activeDocument = nullptr;
    recordStart(logName);
    setState(State::Starting);
    // Nothing has run when this returns: true means queued, and the first step runs from the event
    // loop.
    post(std::move(first));
    return true;
}

void TransferController::post(Step step)
{
    m_steps.enqueue(std::move(step));
    // One wake-up per step. Running from the event loop and not from here lets the caller finish
    // its own work first.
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
    // Wake-ups that arrived during the step returned early at the guard, so the steps left over
    // need a new one. A surplus wake-up finds the queue empty and does nothing.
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

void TransferController::startJob(State state, Job job, Outcome onReport, Step then)
{
    setState(state);
    enterJobStages(state);
    // Handler, outcome and next step are all set before the worker starts, because its reports and
    // its end use them.
    m_jobReports = std::move(onReport);
    // Taken as done until a failure or warning arrives, so a job that reports nothing also ends as
    // done.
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
    onStageReport(status);
    // Only the first failure or warning is kept; later ones are often its consequences, yet the
    // job's handler still gets them.
    if (endsTheJob(status) && m_jobOutcome.kind == TransferStatus::DoneReport)
        m_jobOutcome = status;
    if (m_jobReports)
        m_jobReports(status);
}

void TransferController::onJobEnded()
{
    m_jobReports = {};
    // Queued and not called, so that steps posted by the job's reports run first: a failure's
    // message is shown, and kept for the record, before the following step calls finish.
    if (Step then = std::move(m_afterJob))
        post(std::move(then));
}

// ---- common steps

void TransferController::begin(Operation operation)
{
    // planStages reads m_operation, m_writeOptions and m_restoreFrom, so a command sets the latter
    // two before it calls this.
    m_operation = operation;
    markBusy();
    newEngine();
    planStages();
    m_readResult.reset();
}

// ---- the command's progress

namespace {

// A stage's share of the whole, about its time on the wire in milliseconds.
int stageWeight(int stage)
{
    // Indexed by the number of the Stage, in the same order as the names in onStageReport. A new
    // stage needs an entry in both tables.
    static const int weights[] = {0, 300, 1500, 1200, 2000, 1200, 2000, 2000};
    return weights[stage];
}

} // namespace

void TransferController::planStages()
{
    m_plan.clear();
    m_planAt = 0;
    m_stagePercent = 0;
    // Below any real percentage, so the floor that showCommandProgress keeps from the previous
    // command does not hold the new bar up.
    m_commandPercent = -1;
    // Both the option and a store are needed; without a store there is nowhere to keep a backup.
    const bool backup = m_writeOptions.backup && m_setup.backups;
    switch (m_operation) {
    case ReadOperation:
    case DumpOperation:
        m_plan = {Stage::Identify, Stage::Read, Stage::Reset};
        break;
    case IdentifyOperation:
        m_plan = {Stage::Identify};
        break;
    case ResetOperation:
        m_plan = {Stage::Reset};
        break;
    case FactoryResetOperation:
        m_plan = {Stage::FactoryReset, Stage::Reset};
        if (backup)
            m_plan = QList<Stage>{Stage::Identify, Stage::BackupRead} + m_plan;
        break;
    case WriteOperation:
        // A restore reads the radio before and after in any case: the first read shows whether it
        // is the backup's radio, the second checks the result. The options do not change this
        // plan.
        if (m_restoreFrom)
            m_plan = {Stage::Identify, Stage::BackupRead, Stage::Write, Stage::Reset, Stage::VerifyRead, Stage::Reset};
        else {
            m_plan = {Stage::Identify};
            if (backup)
                m_plan << Stage::BackupRead;
            m_plan << Stage::Write << Stage::Reset;
            if (m_writeOptions.verify)
                m_plan << Stage::VerifyRead << Stage::Reset;
        }
        break;
    case NoOperation:
        break;
    }
}

// The stages a job reports, in order: each ends with the engine's done report.
void TransferController::enterJobStages(State state)
{
    switch (state) {
    case State::Identifying:
        m_jobStages = {Stage::Identify};
        break;
    case State::BackingUp:
        m_jobStages = {Stage::Prepare, Stage::BackupRead};
        break;
    case State::Transferring:
        // A read and a dump share this state with a write, so the mode of the progress object
        // tells them apart. It must exist before startJob is called.
        m_jobStages = {Stage::Prepare, m_progress && m_progress->mode() == TransferProgress::ReadMode ? Stage::Read : Stage::Write,
                       Stage::Reset};
        break;
    case State::Verifying:
        m_jobStages = {Stage::Prepare, Stage::VerifyRead, Stage::Reset};
        break;
    case State::Resetting:
        // factoryResetAfterQuestion changes m_operation between its two jobs, so the second one is
        // shown as a plain reset.
        m_jobStages = {m_operation == FactoryResetOperation ? Stage::FactoryReset : Stage::Reset};
        break;
    default:
        m_jobStages.clear();
        break;
    }
    // Shows the job's first stage at 0 percent at once. For a job that begins with Prepare this
    // does nothing, as progress of Prepare is not shown.
    onStageReport(TransferStatus{TransferStatus::ProgressReport, 0, {}});
}

void TransferController::onStageReport(const TransferStatus& status)
{
    if (m_jobStages.isEmpty())
        return;
    const Stage stage = m_jobStages.first();
    // Each done report closes the stage at the head of the list, so a write walks through Prepare,
    // Write and Reset. The end of Prepare moves on without showing anything.
    if (status.kind == TransferStatus::DoneReport) {
        m_jobStages.removeFirst();
        if (stage == Stage::Prepare)
            return;
        m_stagePercent = 100;
    } else if (status.kind == TransferStatus::ProgressReport && stage != Stage::Prepare) {
        m_stagePercent = qBound(0, status.value, 100);
    } else {
        return;
    }
    // The stage's place in the plan: the next one of its kind (a command that went another way
    // than planned, without its backup say, skips the stages it left out).
    // The read's blocks are all there: what is made of them is made while the radio restarts.
    if (stage == Stage::Read && status.kind == TransferStatus::DoneReport && m_operation == ReadOperation)
        post([this] { prepareReadResult(); });
    const Stage shown = m_jobStages.isEmpty() || stage != Stage::Prepare ? stage : m_jobStages.first();
    // The search begins at the present place, because a plan may hold Reset twice. With Identify,
    // Write, Reset, VerifyRead, Reset, the first reset's end moves m_planAt to 3, so the next
    // reset is found at 4.
    const int at = m_plan.indexOf(shown, m_planAt);
    // A stage outside the plan shows no progress; the transfer itself goes on.
    if (at < 0)
        return;
    m_planAt = at;
    int total = 0, before = 0;
    for (int i = 0; i < m_plan.size(); ++i) {
        total += stageWeight(int(m_plan[i]));
        if (i < m_planAt)
            before += stageWeight(int(m_plan[i]));
    }
    // Weighted by stage. For a read the plan weighs 300 + 1200 + 2000 = 3500; halfway through the
    // read this gives (300 + 600) * 100 / 3500, which is 25.
    const int percent = total ? int((before + qint64(stageWeight(int(shown))) * m_stagePercent / 100) * 100 / total) : 0;
    static const int names[] = {0, Msg::StepIdentify, Msg::StepBackupRead, Msg::StepRead, Msg::StepWrite,
                                Msg::StepVerifyRead, Msg::StepReset, Msg::StepFactoryReset};
    // Held at 99 even when the last stage is done: finish reports 100, and only for a success.
    showCommandProgress(std::min(percent, 99), names[int(shown)]);
    if (status.kind == TransferStatus::DoneReport) {
        // The next stage starts from 0, and the place moves on so that this stage is not found
        // again.
        m_stagePercent = 0;
        ++m_planAt;
    }
}

void TransferController::showCommandProgress(int percent, int nameNumber)
{
    if (percent < m_commandPercent)
        percent = m_commandPercent; // never back
    m_commandPercent = percent;
    emit commandProgress(percent, text(nameNumber));
}

void TransferController::markBusy()
{
    // begin marks busy and runProgress marks it again, so the signal is sent only when the state
    // really changes.
    const bool was = m_flags.transferBusyFlag != 0;
    m_flags.transferBusyFlag = 1;
    if (m_setup.cableSharing)
        m_setup.cableSharing->transferBusyFlag = 1;
    // The mark holds a lock that dies with this process, so a killed instance never leaves every
    // other instance's poller paused.
    if (!m_busyMark && m_setup.markSharedBusy)
        m_busyMark = std::make_unique<TransferBusyMark>(m_setup.statusBlockName);
    if (m_busyMark)
        m_busyMark->begin();
    if (!was)
        emit busyChanged(true);
}

void TransferController::endTransfer()
{
    // May be called more than once on the way to the end of a command; the marks are cleared
    // again, but the signal goes out only for the first call.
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
    // The result is taken only while none is set, so a later call cannot replace the first one.
    if (m_result == Running)
        m_result = result;
    // Needs the plan, which is cleared just below.
    if (m_result == Succeeded && !m_plan.isEmpty())
        emit commandProgress(100, text(Msg::StepDone));
    m_plan.clear();
    m_jobStages.clear();
    if (m_flags.transferBusyFlag)
        endTransfer();
    // afterProgress holds a reference to this object, so it must not use it after a call that
    // leads here.
    m_progress.reset();
    // The record is closed and the state set to idle before the signal, so that a slot of finished
    // can start the next command right away.
    recordEnd();
    setState(State::Idle);
    emit finished(m_result);
}

void TransferController::recordStart(const QString& logName)
{
    // Done even without a recorder, because lastMessageNumber and lastMessageText are answered
    // from it too.
    if (m_recordingPrompter)
        m_recordingPrompter->clear();
    m_identity = RadioIdentity{};
    m_readMemory = RadioFile{};
    m_written = RadioFile{};
    m_serial.clear();
    // recordEnd compares the list's size with this to tell whether the command saved a backup of
    // its own.
    m_backupsBefore = m_backupsSaved.size();
    m_recordTimer.start();
    // 0 stands for no open record, which is what recordEnd tests.
    m_recordKey = 0;
    if (!m_setup.recorder)
        return;
    m_record = TransferRecord{};
    m_record.started = QDateTime::currentDateTimeUtc();
    m_record.operation = logName;
    m_record.cable = m_setup.cableSpec;
    m_record.simulated = m_setup.cableSpec.startsWith(QLatin1String("sim:"));
    m_recordKey = m_setup.recorder->begin(m_record);
}

int TransferController::lastMessageNumber() const { return m_recordingPrompter ? m_recordingPrompter->lastNumber : 0; }
QString TransferController::lastMessageText() const { return m_recordingPrompter ? m_recordingPrompter->lastText : QString(); }

void TransferController::noteSerial(const RadioFile& memory)
{
    // The first serial found stays. The factory block holds the serial, so a memory that does not
    // list that block is passed over.
    if (!m_serial.isEmpty() || !memory.memory.isListed(address::FactoryBlock))
        return;
    m_serial = BackupStore::serialText(CodeplugMemory::readImage(memory).serial).trimmed();
}

void TransferController::recordEnd()
{
    // Nothing was begun, or the record is complete already: the key goes back to 0 at the end of
    // this method.
    if (!m_setup.recorder || !m_recordKey)
        return;
    TransferRecord& r = m_record;
    // Indexed by the controller's own Result value, so the order here has to follow that
    // enumeration.
    static const TransferRecord::Result results[] = {TransferRecord::Result::NotFinished, TransferRecord::Result::Succeeded,
                                                     TransferRecord::Result::Failed, TransferRecord::Result::Refused,
                                                     TransferRecord::Result::Cancelled};
    r.result = results[int(m_result)];
    r.durationMs = m_recordTimer.elapsed();
    // A success carries no message, even if a warning was shown on the way.
    if (m_result != Succeeded && m_recordingPrompter) {
        r.messageNumber = m_recordingPrompter->lastNumber;
        r.messageText = m_recordingPrompter->lastText;
    }
    // An empty model means that the identification did not fill the identity, so model, version
    // and firmware stay blank.
    if (m_identity.model[0]) {
        r.model = m_identity.modelCode().text();
        // Phase and number are joined: phase D with version 5 gives D5. Without a phase the text
        // is empty.
        r.codeplugVersion = m_identity.codeplugPhase ? QString(QChar::fromLatin1(m_identity.codeplugPhase)) + QString::number(m_identity.codeplugVersion)
                                                     : QString();
        const char firmware[3] = {m_identity.firmwarePhase, m_identity.firmwareVersion, m_identity.firmwareRevision};
        // The three characters need not end in a zero, and the length stops at the first one, so a
        // missing revision gives a shorter text.
        r.firmware = QString::fromLatin1(firmware, int(qstrnlen(firmware, 3)));
    }
    // What was written, else what was read.
    static const RadioFile none;
    // m_dumped keeps its content until the next dump, so it counts only for a dump; otherwise a
    // later command would be logged with the digest of an older memory.
    const RadioFile& dumped = r.operation == QLatin1String("dump") ? m_dumped : none;
    for (const RadioFile* memory : {static_cast<const RadioFile*>(&m_written), static_cast<const RadioFile*>(&m_readMemory), &dumped}) {
        if (memory->memory.isEmpty())
            continue;
        // The loop starts with the written memory, which gives a digest even when the write
        // failed, as it tells what was sent. A memory that was read counts only after a success.
        if (r.imageSha256.isEmpty() && (memory == &m_written || m_result == Succeeded))
            r.imageSha256 = memoryDigest(memory->memory);
        noteSerial(*memory);
    }
    r.serial = m_serial;
    if (m_activeDocument)
        r.profile = m_activeDocument->GetPathName();
    // The list grows over the controller's life, so its last entry belongs to this command only if
    // the size has changed since recordStart.
    if (m_backupsSaved.size() > m_backupsBefore)
        r.backup = m_backupsSaved.last();
    m_setup.recorder->complete(m_recordKey, r);
    m_recordKey = 0;
}

void TransferController::newEngine()
{
    // The old engine goes before the new one is made, so there are never two at once.
    m_engine.reset();
    RadioProgrammer::TransportFactory factory = m_setup.transport;
    // Without a transport of its own, the Setup's cable text chooses the driver. The text is
    // copied into the factory.
    if (!factory)
        factory = [choice = m_setup.cableSpec] { return cableTransport(choice); };
    // The trace wraps whichever factory was chosen. A null driver is passed on as null and not
    // wrapped, so the engine still sees that there is none.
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
    // Runs a nested event loop until finished arrives; when idle it returns the last result at
    // once. With confirmByUser set, something in that loop has to call confirmProgress, or a
    // finished transfer waits for it.
    if (!idle()) {
        QEventLoop loop;
        connect(this, &TransferController::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_result;
}

QString TransferController::failureText(const TransferStatus& status)
{
    return status.kind == TransferStatus::WarningReport ? TransferProgress::warningText(status.value)
                                                        : TransferProgress::failureText(status);
}

void TransferController::showFailure(const TransferStatus& status)
{
    // Warnings share one message number and take their text from the status; failures have numbers
    // of their own.
    if (status.kind == TransferStatus::WarningReport)
        m_setup.prompter->showMessage(Msg::Warning, failureText(status), Prompter::Warning);
    else if (const int number = TransferProgress::failureMessageNumber(status); number == Msg::CommunicationError)
        // A radio that stopped answering: the checks a dealer can make, and the trace for a report.
        m_setup.prompter->showMessage(number, failureText(status) + QLatin1Char('\n')
                                                  + CableInventory::noAnswerText(m_setup.trace ? m_setup.trace->path() : QString()),
                                      Prompter::Error);
    else
        m_setup.prompter->showMessage(number, failureText(status), Prompter::Error);
}

void TransferController::showNotice(const TransferProgress::Notice& notice)
{
    m_setup.prompter->showMessage(notice.number, notice.text,
                                  notice.style == TransferProgress::Warning ? Prompter::Warning : Prompter::Error);
}

void TransferController::refuse(int number, const QString& message)
{
    // The busy marks go before the message, which may wait a long time for the user, so the cable
    // is not held up meanwhile.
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
            // Cleared first, so a failed identification does not leave the values of an earlier
            // radio behind.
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
            // Done alone is not enough, because the outcome starts as done. Only a job that also
            // reported 100 has identified a radio.
            if (m_jobOutcome.kind != TransferStatus::DoneReport || m_lastProgress != 100) {
                finish(Failed);
                return;
            }
            m_lastProgress = 0;
            setState(State::Checking);
            then();
        });
}

// The progress dialog and its thread: preparation, the transfer, and the restart of the radio.
// then runs once the transfer succeeded, its thread has ended and OK was pressed.
void TransferController::runProgress(TransferProgress::Mode mode, Transfer transfer, Step then)
{
    // The progress object is given endTransfer as its callback and shares m_flags with the job
    // below, which checks continueFlag between its parts.
    m_progress = std::make_unique<TransferProgress>(mode, m_flags, [this] { endTransfer(); });
    markBusy();
    m_progress->start();
    emit progressStarted(m_progress->title(), m_progress->statusText());
    emit progressChanged(0, m_progress->statusText());
    startJob(
        State::Transferring,
        [this, transfer = std::move(transfer)](RadioProgrammer& p) {
            // A failed step ends the sequence: nothing runs on a radio in an unknown state.
            if (p.prepare() && m_flags.continueFlag && transfer(p) && m_flags.continueFlag)
                p.resetRadio();
        },
        [this](const TransferStatus& s) {
            TransferProgress& dialog = *m_progress;
            // Once the dialog has a result, later reports of the job no longer change it.
            if (dialog.result() != TransferProgress::Running)
                return;
            // Compared with the value after the report, so that progressConfirmable is sent when
            // OK becomes available and not with each report after that.
            const bool couldConfirm = dialog.okEnabled();
            const std::optional<TransferProgress::Notice> notice = dialog.onStatus(s);
            emit progressChanged(dialog.progress(), dialog.statusText());
            if (notice) {
                // The dialog shows the failure while its message is up, and closes after it.
                post([this, n = *notice] {
                    m_noticeShown = true;
                    showNotice(n);
                    m_noticeShown = false;
                    emit progressEnded(false);
                    if (Step next = std::exchange(m_afterNotice, {}))
                        next();
                });
            } else if (dialog.okEnabled() && !couldConfirm) {
                emit progressConfirmable();
            }
        },
        [this, then = std::move(then)] {
            const Step end = [this, then] {
                endTransfer(); // the thread ends the transfer
                afterProgress(then);
            };
            if (m_noticeShown)
                m_afterNotice = end;
            else
                end();
        });
}

void TransferController::afterProgress(Step then)
{
    TransferProgress& dialog = *m_progress;
    // Without a user to confirm, OK is pressed here, and the switch below then takes the Ok
    // branch.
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
            // The job is over but OK is not pressed yet. This method is kept as the next step, and
            // confirmProgress queues it to run again with the result set to Ok.
            setState(State::Confirming);
            m_afterConfirm = [this, then] { afterProgress(then); };
            break;
        }
        emit progressEnded(false); // ended without success or failure: nothing to confirm
        finish(Failed);
        break;
    case TransferProgress::Cancelled:
        // Ends as Failed: the result Cancelled is kept for questions and password requests that
        // the user turned down.
        finish(Failed);
        break;
    }
}

void TransferController::confirmProgress()
{
    // Presses that come too early, or a second time, are ignored.
    if (!m_progress || !m_progress->okEnabled() || m_progress->result() != TransferProgress::Running)
        return;
    m_progress->confirm();
    // Before the job's end there is no step to queue: afterProgress runs later and finds the
    // result already set to Ok.
    if (m_state == State::Confirming)
        post(std::move(m_afterConfirm));
}

// A job without a dialog; then gets its first failure or warning, or the done report.
void TransferController::runQuiet(State state, Job job, Outcome then)
{
    // Nothing listens to the single reports, so a failure is not shown here; the step that gets
    // the outcome has to deal with it.
    startJob(state, std::move(job), {}, [this, then = std::move(then)] { then(m_jobOutcome); });
}

// ---- commands

bool TransferController::read(CKivoCPSDoc* activeDocument)
{
    return startCommand(ReadOperation, QStringLiteral("read"), [this, activeDocument] {
        // Kept for the whole command and named in its record, so the document has to live until
        // finished is sent.
        m_activeDocument = activeDocument;
        begin(ReadOperation);
        identifyThen([this] { afterIdentification(); });
    });
}

bool TransferController::write(CKivoCPSDoc* activeDocument, WriteOptions options)
{
    return startCommand(WriteOperation, QStringLiteral("write"), [this, activeDocument, options] {
        // Checked before the engine exists, so a profile with a frequency out of band is refused
        // without touching the radio.
        if (activeDocument && !CDataItem::AreChannelFrequenciesInBand(activeDocument->RootItem())) {
            m_setup.prompter->showNumbered(Msg::FrequencyOutOfRange, Prompter::Error);
            finish(Refused);
            return;
        }
        m_activeDocument = activeDocument;
        m_writeOptions = options;
        // Set after recordStart cleared it. noteSerial fills only an empty serial, so one given by
        // the caller stays in the record.
        m_serial = options.serial;
        // An empty m_restoreFrom is what marks this as a write and not a restore, both for the
        // plan and after the checks, so one from an earlier restore has to go.
        m_restoreFrom.reset();
        begin(WriteOperation);
        identifyThen([this] { afterIdentification(); });
    });
}

bool TransferController::restore(const RadioFile& backup, WriteOptions options)
{
    return startCommand(WriteOperation, QStringLiteral("restore"), [this, backup, options] {
        // Writing what a backup lacks would put zeros over channels, names and the password.
        for (const MemoryBlock& b : readSequenceBlocks(backup.memory)) {
            if (!holdsBlock(backup.memory, b)) {
                // The last address is included: a block at 0x0F000 of length 0x100 is shown as
                // 0x0F000-0x0F0FF. Upper case also changes the prefix, which is put back.
                const QString range = QStringLiteral("0x%1-0x%2")
                                          .arg(b.address, 5, 16, QLatin1Char('0'))
                                          .arg(b.address + quint32(b.length) - 1, 5, 16, QLatin1Char('0'))
                                          .toUpper()
                                          .replace(QLatin1String("0X"), QLatin1String("0x"));
                refuse(Msg::RadioFileLacksBlock, text(Msg::RadioFileLacksBlock, {text(b.name), range}));
                return;
            }
        }
        m_activeDocument = nullptr;
        m_writeOptions = options;
        // A copy, so the caller's backup need not outlive the call. It is set before begin, whose
        // plan depends on it.
        m_restoreFrom = backup;
        begin(WriteOperation);
        identifyThen([this] { afterIdentification(); });
    });
}

bool TransferController::reset()
{
    return startCommand(ResetOperation, QStringLiteral("reset"), [this] {
        begin(ResetOperation);
        // No identification comes first, so a reset can be sent to a radio that does not identify
        // itself.
        resetThen([this] { endAfterReset(); });
    });
}

bool TransferController::factoryReset(WriteOptions options)
{
    return startCommand(FactoryResetOperation, QStringLiteral("factory-reset"), [this, options] {
        // Asked before begin, so that a No leaves the cable and the busy marks untouched.
        if (m_setup.prompter->askYesNo(Msg::FactoryResetQuestion, text(Msg::FactoryResetQuestion)) != Prompter::Yes) {
            finish(Cancelled);
            return;
        }
        m_writeOptions = options;
        begin(FactoryResetOperation);
        factoryResetAfterQuestion(options.backup && m_setup.backups);
    });
}

bool TransferController::identify(bool withSerial)
{
    return startCommand(IdentifyOperation, QStringLiteral("identify"), [this, withSerial] {
        begin(IdentifyOperation);
        identifyThen([this, withSerial] {
            if (!withSerial) {
                finish(Succeeded);
                return;
            }
            // The factory block holds the serial; read as the identification reads, no restart.
            auto factory = std::make_shared<RadioFile>();
            // The block is held by a shared pointer, because the worker fills it and the last step
            // reads it after this step has returned.
            runQuiet(
                State::Identifying,
                [factory](RadioProgrammer& p) { p.dumpMemory({MemoryBlock{address::FactoryBlock, address::FactoryBlockLength, 0}}, *factory); },
                [this, factory](const TransferStatus& outcome) {
                    if (outcome.kind != TransferStatus::DoneReport) {
                        showFailure(outcome);
                        finish(Failed);
                        return;
                    }
                    noteSerial(*factory);
                    finish(Succeeded);
                });
        });
    });
}

bool TransferController::dump()
{
    return startCommand(DumpOperation, QStringLiteral("dump"), [this] {
        // Emptied here, so a dump that fails does not leave the previous radio's memory to be
        // taken for its own.
        m_dumped = RadioFile{};
        begin(DumpOperation);
        identifyThen([this] { afterIdentification(); });
    });
}

// The reset or factory-reset thread, by the current operation; a failure ends the command with
// its message, the done report goes on with then.
void TransferController::resetThen(Step then)
{
    // Read here and passed by value: the job runs on the worker, while m_operation belongs to this
    // thread and changes after a factory reset.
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

void TransferController::endAfterReset()
{
    // The cable is free during the pause, but the controller is not idle, so no other command
    // starts until the timer has run out.
    endTransfer();
    if (m_setup.pauseAfterResetMs <= 0) {
        finish(Succeeded);
        return;
    }
    setState(State::Pausing);
    m_pause.start(m_setup.pauseAfterResetMs);
}

void TransferController::factoryResetAfterQuestion(bool backup)
{
    const Step reset = [this] {
        resetThen([this] {
            // The radio restarts as after the Reset command; the transfer stays busy.
            m_operation = ResetOperation;
            // resetThen chooses by m_operation, so this second pass restarts the radio and does
            // not repeat the factory reset.
            resetThen([this] { endAfterReset(); });
        });
    };
    if (!backup) {
        reset();
        return;
    }
    // A radio that cannot be identified (a memory fault is why one is reset) cannot be backed up.
    runQuiet(
        State::Identifying,
        [this](RadioProgrammer& p) {
            m_identity = RadioIdentity{};
            p.identify(m_identity);
        },
        [this, reset](const TransferStatus& outcome) {
            setState(State::Checking);
            // A failed identification or a missing password does not end the command here: the
            // user may still go on without a backup, and a No is refused there.
            if (outcome.kind != TransferStatus::DoneReport)
                goOnWithoutBackup(failureText(outcome), reset);
            else if (!passwordLoop())
                goOnWithoutBackup(text(Msg::PasswordNotGiven), reset);
            else
                backUpThen(reset);
        });
}

// ---- after the identification

void TransferController::afterIdentification()
{
    // A dump skips the region and version checks, since it copies the memory and makes no profile
    // of it.
    if (m_operation == DumpOperation) {
        // The whole memory holds the password too.
        if (!passwordLoop()) {
            finish(Cancelled);
            return;
        }
        runProgress(
            TransferProgress::ReadMode, [this](RadioProgrammer& p) { return p.dumpMemory(memoryMapBlocks(), m_dumped); },
            [this] { finish(Succeeded); });
        return;
    }
    if (!identificationChecksPass())
        return;
    if (m_operation == ReadOperation) {
        if (!passwordLoop()) {
            finish(Cancelled);
            return;
        }
        m_readMemory = RadioFile{};
        // Collects the raw bytes beside the decoded image, so that the backup holds what the radio
        // sent. readAfterProgress takes the sink away again.
        m_engine->setBlockSink([this](quint32 a, const QByteArray& bytes) { m_readMemory.memory.write(a, bytes); });
        runProgress(
            TransferProgress::ReadMode,
            [this](RadioProgrammer& p) {
                return p.readRadio(m_image); // its firmware is taken with its result
            },
            [this] { readAfterProgress(); });
    } else if (m_restoreFrom) {
        restoreAfterChecks();
    } else {
        writeAfterChecks();
    }
}

bool TransferController::identificationChecksPass()
{
    const ModelCode model = m_identity.modelCode();
    const QString region = model.regionCode();
    // A refusal names what the radio has and what this installation takes.
    const auto because = [this](int check, const QString& radio, const QString& here) {
        return QLatin1Char(' ') + text(Msg::CheckFailedHere, {text(check), radio, here});
    };
    const QString regionReason =
        because(Msg::CheckRegion, QStringLiteral("%1 (%2)").arg(region, model.text()), m_setup.catalog->GetSupportList().join(QStringLiteral(", ")));
    if (!m_setup.catalog->IsRegionSupported(region)) {
        // Only a read suggests a region the user could switch to; the other commands name the
        // model as unsupported.
        if (m_operation != ReadOperation) {
            refuse(Msg::UnsupportedRadioModel, text(Msg::UnsupportedRadioModel) + regionReason);
            return false;
        }
        const QString name = m_setup.modelRegions.value(region.toInt());
        QString message = text(Msg::UnsupportedRadioRegion);
        // The hint is left out when the Setup has no name for this region.
        if (!name.isEmpty())
            message += QLatin1Char(' ') + StringTable::Process().Format(Msg::UseRadioRegion, {name});
        refuse(Msg::UnsupportedRadioRegion, message + regionReason);
        return false;
    }
    // Phase D is let through without looking at the version number.
    if (m_identity.codeplugPhase != 'D' &&
        !m_setup.catalog->IsCPVersionAccepted(QChar::fromLatin1(m_identity.codeplugPhase), m_identity.codeplugVersion)) {
        refuse(Msg::RadioVersionIncompatible,
               text(Msg::RadioVersionIncompatible) +
                   because(Msg::CheckCodeplugVersion, QString::number(m_identity.codeplugVersion),
                           QStringLiteral("≤ %1").arg(m_setup.catalog->GetCPVersion())));
        return false;
    }
    return true;
}

bool TransferController::passwordLoop()
{
    const QString password = radioPassword(m_identity);
    // No question when the radio has no password or it is the one remembered from an earlier entry
    // or write. A wrong entry asks again until it is right or the user gives up.
    while (!password.isEmpty() && password != m_rememberedPassword) {
        const std::optional<QString> entry = m_setup.prompter->askPassword(text(Msg::EnterPassword));
        // Giving up only returns false; the caller decides whether that cancels the command or
        // leads to going on without a backup.
        if (!entry)
            return false;
        if (*entry == password)
            m_rememberedPassword = *entry;
        else
            m_setup.prompter->showNumbered(Msg::WrongPassword, Prompter::Error);
    }
    return true;
}

// ---- backups

bool TransferController::saveBackup(const RadioFile& memory, const QString& kind, QString* reason)
{
    // Without a store there is nothing to save, and that counts as success, so the command goes
    // on.
    if (!m_setup.backups)
        return true;
    const QString path = storeBackup(memory, kind, reason);
    // The reason may still be empty here, so callers put an unknown error in its place.
    if (path.isEmpty())
        return false;
    noteBackup(path);
    return true;
}

QString TransferController::storeBackup(const RadioFile& memory, const QString& kind, QString* reason)
{
    return m_setup.backups ? m_setup.backups->save(memory, CodeplugMemory::readImage(memory), kind, reason) : QString();
}

void TransferController::noteBackup(const QString& path)
{
    // The same list tells recordEnd which file belongs to the command.
    m_backupsSaved << path;
    m_setup.prompter->showNotice(Msg::BackupSaved, text(Msg::BackupSaved, {path}));
}

// Reads every block of the memory map, not a decoded read: a radio whose read fails (a frequency
// count of 0, say) is backed up all the same, and the blocks a write changes are all in it.
void TransferController::backUpThen(Step then)
{
    auto dump = std::make_shared<RadioFile>();
    runQuiet(
        State::BackingUp, [dump](RadioProgrammer& p) { p.prepare() && p.dumpMemory(memoryMapBlocks(), *dump); },
        [this, dump, then = std::move(then)](const TransferStatus& outcome) {
            setState(State::Checking);
            QString reason;
            // Done before the outcome is looked at, because a read that broke off may already hold
            // the factory block and with it the serial.
            noteSerial(*dump);
            if (outcome.kind != TransferStatus::DoneReport)
                reason = failureText(outcome);
            else if (!saveBackup(*dump, QStringLiteral("before-write"), &reason) && reason.isEmpty())
                reason = text(Msg::UnknownError);
            // An empty reason is the only sign of success, which is why a failure without a text
            // was given one above.
            if (reason.isEmpty())
                then();
            else
                goOnWithoutBackup(reason, then);
        });
}

void TransferController::goOnWithoutBackup(const QString& reason, Step then)
{
    m_setup.prompter->showMessage(Msg::BackupFailed, text(Msg::BackupFailed, {reason}), Prompter::Warning);
    // Any answer but Yes ends the command as refused, with nothing written.
    if (m_setup.prompter->askYesNo(Msg::GoOnWithoutBackup, text(Msg::GoOnWithoutBackup)) != Prompter::Yes) {
        refuse(Msg::NoBackupNoWrite);
        return;
    }
    then();
}

// ---- read

// Runs once the read's last block is in, while the radio restarts: the backup file and the new
// profile are made then; their messages wait for the read's end.
void TransferController::prepareReadResult()
{
    ReadResult result;
    // The firmware is taken from the engine and kept with the bytes before the backup is stored.
    m_readMemory.firmware = m_engine->firmware();
    if (m_setup.backups) {
        result.backup = storeBackup(m_readMemory, QStringLiteral("read"), &result.backupFailure);
        // With both texts empty readAfterProgress would say nothing about the backup, so a failure
        // without a reason gets one.
        if (result.backup.isEmpty() && result.backupFailure.isEmpty())
            result.backupFailure = text(Msg::UnknownError);
    }
    if (!m_activeDocument) // a read into an open profile asks first
        result.failure = newDocumentOfRead(result.document);
    // Its presence tells readAfterProgress that the work is done.
    m_readResult = std::move(result);
}

// A new profile of the read's image: 0, or the number of the message why not (-1: none to show).
int TransferController::newDocumentOfRead(std::unique_ptr<CKivoCPSDoc>& document)
{
    document.reset();
    try {
        QString profile;
        int failure = 0;
        // A conversion that fails without a number becomes -1, as 0 would be taken for success.
        if (!CDataAdaptor::VirtualCP2XML(m_image, profile, &failure))
            return failure ? failure : -1;
        document = m_setup.newDocument ? m_setup.newDocument() : nullptr;
        if (document && document->OnNewDocumentFromText(profile))
            return 0;
    } catch (const CKivoCPSException& e) {
        // A document that was filled only in part is dropped, so the caller gets either a complete
        // profile or none.
        document.reset();
        return e.messageNumber();
    }
    document.reset();
    return -1;
}

void TransferController::readAfterProgress()
{
    // The blocks are complete, so the sink goes before anything else uses the engine.
    m_engine->setBlockSink({});
    // Normally prepared while the radio restarted; done now if that step has not run.
    if (!m_readResult)
        prepareReadResult();
    // Moved out first, because the questions below wait for the user and finish lets the next
    // command begin.
    ReadResult prepared = std::move(*m_readResult);
    m_readResult.reset();
    if (!prepared.backup.isEmpty())
        noteBackup(prepared.backup);
    else if (!prepared.backupFailure.isEmpty())
        m_setup.prompter->showMessage(Msg::BackupFailed, text(Msg::BackupFailed, {prepared.backupFailure}), Prompter::Warning);
    // Without an open profile nothing is asked, and the read goes into a new one as if Yes had
    // been answered.
    const Prompter::Answer answer =
        m_activeDocument ? m_setup.prompter->askYesNoCancel(Msg::NewOrOverwriteProfile, text(Msg::NewOrOverwriteProfile)) : Prompter::Yes;
    try {
        if (answer == Prompter::Yes) {
            if (!prepared.document && !prepared.failure) // the question chose a new profile
                prepared.failure = newDocumentOfRead(prepared.document);
            if (prepared.failure) {
                // -1 has no message to show, so the command then fails without one.
                if (prepared.failure > 0)
                    m_setup.prompter->showNumbered(prepared.failure, Prompter::Error);
                finish(Failed);
                return;
            }
            showRepairs(*m_setup.prompter, *prepared.document);
            // Owned by the controller until takeNewDocument collects it.
            m_newDocument = std::move(prepared.document);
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
        m_setup.prompter->showNumbered(e.messageNumber(), Prompter::Error);
        finish(Failed);
    }
}

// ---- write

bool TransferController::prepareImageFromDocument()
{
    // A false result means that finish has been called already, so the caller just returns. The
    // comparisons come before the image is made and the questions after it, so a profile that does
    // not fit is refused without asking anything.
    CKivoCPSDoc& doc = *m_activeDocument;
    const ProfileFacts profile = ProfileFacts::of(doc);
    const ModelCode radioModel = m_identity.modelCode();
    // A refusal names the check and what radio and profile hold, so that the dealer sees which.
    const auto refuseBecause = [this](int number, int check, const QString& radio, const QString& inProfile) {
        refuse(number, text(number) + QLatin1Char(' ') + text(Msg::CheckFailed, {text(check), radio, inProfile}));
    };
    const auto withModel = [](const QString& value, const ModelCode& model) {
        return QStringLiteral("%1 (%2)").arg(value, model.text());
    };
    if (profile.model.regionCode() != radioModel.regionCode()) {
        refuseBecause(Msg::ModelMismatch, Msg::CheckModelRegion, withModel(radioModel.regionCode(), radioModel),
                      withModel(profile.model.regionCode(), profile.model));
        return false;
    }
    if (profile.cloneClass != m_identity.cloneClass) {
        refuseBecause(Msg::ProfileNotCompatible, Msg::CheckCloneClass, QString::number(m_identity.cloneClass),
                      QString::number(profile.cloneClass));
        return false;
    }
    // The null test is needed because two models without a band letter would otherwise count as
    // equal.
    if (profile.model.bandLetter().isNull() || profile.model.bandLetter() != radioModel.bandLetter()) {
        refuseBecause(Msg::FrequencyNotSupported, Msg::CheckBand, withModel(QString(radioModel.bandLetter()), radioModel),
                      withModel(QString(profile.model.bandLetter()), profile.model));
        return false;
    }
    for (quint32 limit : {CustomCodeGroups::HighestCodeWithoutPl, CustomCodeGroups::HighestCodeWithoutDpl}) {
        // Refused only if a channel really uses a code above the radio's limit. A profile that
        // allows more codes but uses none of them passes, and limitCodesToRadio fits the image
        // below.
        if (profile.maxCodes > limit && m_identity.maxCodes == limit && !CDataItem::AreChannelCodesWithin(doc.RootItem(), limit)) {
            refuseBecause(Msg::CodesNotSupported, Msg::CheckHighestCode, QString::number(m_identity.maxCodes),
                          QString::number(profile.maxCodes));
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
    // The tier and the buttons share one question, and this keeps it from being put twice.
    bool asked = false;
    // A profile of tier 3 is converted for a radio of tier 2 after a Yes; an equal or higher radio
    // tier needs no conversion.
    if (radioTier < profileTier) {
        asked = true;
        if (m_setup.prompter->askYesNo(Msg::HighToLowTier, text(Msg::HighToLowTier)) != Prompter::Yes) {
            finish(Cancelled);
            return false;
        }
        convertToTier(m_image, profileTier, radioTier);
    }
    // Tested after the conversion, so it judges the image as it stands then. It can also apply
    // when the tiers are equal, and the question is then put here.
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
    // Only a warning; the write goes on.
    if (m_identity.codeplugVersion < profile.codeplugVersion)
        m_setup.prompter->showNumbered(Msg::LowerCodeplugVersion, Prompter::Warning);
    return true;
}

void TransferController::writeAfterChecks()
{
    // Starts empty, so nothing of an image read or written earlier is carried over.
    m_image = VirtualCP::cleared();
    if (!m_activeDocument) {
        finish(Failed);
        return;
    }
    try {
        if (!prepareImageFromDocument())
            return;
    } catch (const CKivoCPSException& e) {
        endTransfer();
        m_setup.prompter->showNumbered(e.messageNumber(), Prompter::Error);
        finish(Failed);
        return;
    }
    adaptImageToRadio(m_image, m_identity);
    // The image is ready before the backup read starts, so a refused profile costs no long read of
    // the radio.
    if (m_writeOptions.backup && m_setup.backups)
        backUpThen([this] { sendImage(); });
    else
        sendImage();
}

void TransferController::sendImage()
{
    // The image's password is worked out now and remembered only if the write succeeds.
    sendThen([this](RadioProgrammer& p) { return p.writeRadio(m_image); }, imagePassword(m_image), [this] {
        if (m_writeOptions.verify)
            verifyWrite();
        else
            finish(Succeeded);
    });
}

// The progress of a write or a restore; what it meant the radio to hold is kept for the check.
void TransferController::sendThen(Transfer transfer, const QString& password, Step then)
{
    // Emptied before the transfer, so the record and the check see only what this write sent.
    m_written = RadioFile{};
    // Collects each block the engine reports with its address; verifyWrite compares the radio with
    // this and not with the image.
    m_engine->setWriteSink([this](quint32 a, const QByteArray& bytes) { m_written.memory.write(a, bytes); });
    runProgress(TransferProgress::WriteMode, std::move(transfer), [this, password, then = std::move(then)] {
        m_engine->setWriteSink({});
        // The radio now holds this password, so the next passwordLoop does not ask for it.
        m_rememberedPassword = password;
        then();
    });
}

// Reads back the listed bytes of expected (and restarts the radio); a read that fails ends the
// command with its message.
void TransferController::readBackThen(const MemoryMap& expected, std::function<void(const RadioFile&)> then)
{
    // The end of the write's progress cleared the marks, and the cable is needed once more.
    markBusy();
    QList<MemoryBlock> blocks;
    // One block per listed run, so exactly the expected bytes are read and the rest of the memory
    // is left out.
    for (const auto& [at, bytes] : expected.runs())
        blocks << MemoryBlock{at, int(bytes.size()), 0};
    auto readBack = std::make_shared<RadioFile>();
    runQuiet(
        State::Verifying,
        [blocks, readBack](RadioProgrammer& p) {
            if (p.prepare() && p.dumpMemory(blocks, *readBack))
                p.resetRadio();
        },
        [this, readBack, then = std::move(then)](const TransferStatus& outcome) {
            if (outcome.kind != TransferStatus::DoneReport) {
                endTransfer();
                m_setup.prompter->showNumbered(Msg::ReadBackFailed, Prompter::Error);
                // The first message says that the check failed, the second why. An error shown
                // second is the one the record keeps; a warning leaves the first in place.
                showFailure(outcome);
                finish(Failed);
                return;
            }
            then(*readBack);
        });
}

// The end of a read-back check: its failure message with what differs, or its success.
void TransferController::endCheck(const QString& differences, int failure, int success)
{
    // An empty text means that everything agreed, so the callers pass the joined list as it is.
    if (!differences.isEmpty()) {
        endTransfer();
        m_setup.prompter->showMessage(failure, text(failure, {differences}), Prompter::Error);
        finish(Failed);
        return;
    }
    m_setup.prompter->showNotice(success, text(success));
    finish(Succeeded);
}

// Compares every block the write meant the radio to hold with what it holds now.
void TransferController::verifyWrite()
{
    readBackThen(m_written.memory, [this](const RadioFile& readBack) {
        // The differences stay in m_mismatches after the command; startCommand clears them.
        m_mismatches = MemoryVerification::differences(m_written.memory, readBack.memory);
        endCheck(m_mismatches.join(QLatin1Char('\n')), Msg::VerificationFailed, Msg::Verified);
    });
}

// ---- restore

void TransferController::restoreAfterChecks()
{
    // Asked before the radio's memory is read, since that memory holds the password too.
    if (!passwordLoop()) {
        finish(Cancelled);
        return;
    }
    // The radio's present memory: to tell it is the backup's radio, to keep it, and to know what
    // a write changed.
    auto present = std::make_shared<RadioFile>();
    runQuiet(
        State::BackingUp, [present](RadioProgrammer& p) { p.prepare() && p.dumpMemory(memoryMapBlocks(), *present); },
        [this, present](const TransferStatus& outcome) {
            setState(State::Checking);
            // Unlike backUpThen, there is no going on without this read: the radio could not be
            // compared with the backup.
            if (outcome.kind != TransferStatus::DoneReport) {
                m_setup.prompter->showMessage(Msg::BackupFailed, text(Msg::BackupFailed, {failureText(outcome)}),
                                              Prompter::Warning);
                finish(Failed);
                return;
            }
            noteSerial(*present);
            const VirtualCP backup = CodeplugMemory::readImage(*m_restoreFrom);
            const VirtualCP radio = CodeplugMemory::readImage(*present);
            // Both the 8 model bytes and the 10 serial bytes have to agree, so another radio of
            // the same model is refused as well.
            if (std::memcmp(radio.model, backup.model, 8) != 0 || std::memcmp(radio.serial, backup.serial, 10) != 0) {
                refuse(Msg::BackupOfAnotherRadio,
                       text(Msg::BackupOfAnotherRadio,
                            {backup.modelCode().text(), BackupStore::serialText(backup.serial), radio.modelCode().text(),
                             BackupStore::serialText(radio.serial)}));
                return;
            }
            QString reason;
            // With the backup option off, the memory just read is still used for the plan but not
            // saved. The shared pointer keeps it alive while the question waits.
            if (m_writeOptions.backup && !saveBackup(*present, QStringLiteral("before-write"), &reason))
                goOnWithoutBackup(reason.isEmpty() ? text(Msg::UnknownError) : reason, [this, present] { sendBackup(*present); });
            else
                sendBackup(*present);
        });
}

void TransferController::sendBackup(const RadioFile& present)
{
    // As long as a write to this radio sends it.
    const VirtualCP backup = CodeplugMemory::readImage(*m_restoreFrom);
    // The smaller of the two code limits sets the length: neither more than the radio takes nor
    // more than the backup was made for.
    const quint32 maxCodes = std::min<quint32>(m_identity.maxCodes, backup.maxCodes);
    const CodeplugMemory::WritePlan plan = CodeplugMemory::planRestore(*m_restoreFrom, present, settingsWriteLength(maxCodes));
    // The plan is copied into the job, because the worker runs it after this method and its
    // arguments are gone.
    sendThen([plan](RadioProgrammer& p) { return p.writePlan(plan); }, imagePassword(backup), [this] { verifyRestore(); });
}

// Every block of the backup is read back; the restore succeeds only when each equals the backup.
void TransferController::verifyRestore()
{
    // The whole backup is expected and not just the bytes the plan sent, so parts left out of the
    // plan are checked too.
    readBackThen(m_restoreFrom->memory, [this](const RadioFile& readBack) {
        m_mismatches = MemoryVerification::differences(m_restoreFrom->memory, readBack.memory);
        // The message names only the blocks that differ; the detailed differences are kept in
        // m_mismatches.
        const QStringList blocks = MemoryVerification::differingBlocks(m_restoreFrom->memory, readBack.memory);
        endCheck(blocks.join(QStringLiteral(", ")), Msg::RestoreIncomplete, Msg::RestoreVerified);
    });
}

} // namespace kivo
