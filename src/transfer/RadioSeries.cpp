/*
 * Programs radios one after another on the same cable, giving each its own copy of the profile
 * with the values for its serial. Two transfer controllers share the work: a silent one looks for
 * a radio, and a second one writes to it with the caller's prompter. Control runs in a loop
 * through signals: lookForRadio, onLooked, program, onWritten, end, and back to lookForRadio by a
 * queued call or the poll timer. m_running and m_stopping decide at each stage whether the loop
 * goes on, and finish closes the run. The results collect in m_radios, from which the counts,
 * numbers and summaries are derived.
 */
#include "transfer/RadioSeries.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "transfer/Prompter.h"

namespace kivo {

namespace {

QString text(int number, const QList<FormatArg>& args = {}) { return StringTable::Process().Format(number, args); }

// Quotes a field that holds a comma, a quote or a line feed and doubles its inner quotes: a"b,c
// becomes "a""b,c". Other fields stay bare.
QString csvField(const QString& f)
{
    if (!f.contains(QLatin1Char(',')) && !f.contains(QLatin1Char('"')) && !f.contains(QLatin1Char('\n')))
        return f;
    return QLatin1Char('"') + QString(f).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

// Looking for the next radio: no radio on the cable is the usual answer, not a message.
class RadioSeries::QuietPrompter : public Prompter {
public:
    void showMessage(int, const QString&, Style) override {}
    // Each question gets the declining answer, so a look cannot agree to anything on the user's
    // behalf.
    Answer askYesNo(int, const QString&) override { return No; }
    Answer askYesNoCancel(int, const QString&) override { return Cancel; }
    std::optional<QString> askPassword(const QString&) override { return std::nullopt; }
};

RadioSeries::RadioSeries(TransferController::Setup setup, ProfileCopy copy, Options options, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_copy(std::move(copy)), m_options(std::move(options)),
      m_quiet(std::make_unique<QuietPrompter>())
{
    // The looker works on a copy of the setup without recorder, backups and trace, so repeated
    // polling leaves nothing in them.
    TransferController::Setup look = m_setup;
    look.prompter = m_quiet.get();
    look.recorder = nullptr;
    look.backups = nullptr;
    look.trace = nullptr;
    m_looker = std::make_unique<TransferController>(look);
    m_writer = std::make_unique<TransferController>(m_setup);
    connect(m_looker.get(), &TransferController::finished, this, &RadioSeries::onLooked);
    connect(m_writer.get(), &TransferController::finished, this, &RadioSeries::onWritten);
    // Single shot: the timer is started again after a look has ended, so looks do not pile up
    // while one is still running.
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &RadioSeries::lookForRadio);
}

RadioSeries::~RadioSeries() = default;

void RadioSeries::start()
{
    if (m_running)
        return;
    m_running = true;
    m_stopping = false;
    // Earlier results are kept, so a second start continues the numbering: after 3 written and 1
    // failed the next radio is 5. A count of 0 means an open-ended series.
    const int next = written() + failed() + 1;
    emit waiting(next, m_options.count ? text(Msg::FleetWaiting, {next, m_options.count}) : text(Msg::FleetWaitingOpen, {next}));
    QMetaObject::invokeMethod(this, &RadioSeries::lookForRadio, Qt::QueuedConnection);
}

void RadioSeries::stop()
{
    if (!m_running)
        return;
    m_stopping = true;
    // A transfer in progress is not interrupted; its result handler sees m_stopping and finishes.
    // Between transfers no such handler would come, so the run ends here.
    if (m_looker->idle() && m_writer->idle()) {
        m_poll.stop();
        finish();
    }
}

int RadioSeries::written() const
{
    // Radios that were already done count neither here nor in failed(), so they use up no number
    // and no place in the series.
    int n = 0;
    for (const Radio& r : m_radios)
        n += r.outcome == Outcome::Written || r.outcome == Outcome::Verified;
    return n;
}

int RadioSeries::failed() const
{
    int n = 0;
    for (const Radio& r : m_radios)
        n += r.outcome == Outcome::Failed || r.outcome == Outcome::Refused || r.outcome == Outcome::Cancelled;
    return n;
}

// Failures fill the count as well: with a count of 10, 8 written and 2 failed end the series.
bool RadioSeries::done() const { return m_options.count > 0 && written() + failed() >= m_options.count; }

void RadioSeries::lookForRadio()
{
    // A queued call can still arrive after finish(); it must not start another look.
    if (!m_running)
        return;
    if (m_stopping) {
        finish();
        return;
    }
    m_looker->identify(true);
}

void RadioSeries::onLooked(TransferController::Result result)
{
    if (m_stopping) {
        finish();
        return;
    }
    const QString serial = m_looker->serial();
    if (result != TransferController::Succeeded || serial.isEmpty()) {
        m_lastGone = true; // nothing on the cable (or nothing that answers): the last radio is gone
        m_poll.start(m_options.pollMs);
        return;
    }
    // A finished radio stays on the cable until somebody unplugs it. Its serial is ignored until
    // one look has found nothing, while a different serial is taken at once.
    if (serial == m_lastSerial && !m_lastGone) {
        m_poll.start(m_options.pollMs); // the radio just done is still there
        return;
    }
    m_lastSerial = serial;
    m_lastGone = false;
    program(serial, m_looker->identity().modelCode().text());
}

void RadioSeries::program(const QString& serial, const QString& model)
{
    m_clock.start();
    m_current = Radio{};
    m_current.serial = serial;
    m_current.model = model;
    // m_done holds successful radios, so one that failed is tried again when it is reconnected.
    // This test comes before the numbering, which leaves a skipped radio without a number.
    if (m_done.contains(serial) && !m_options.writeAgain) {
        m_current.outcome = Outcome::AlreadyDone;
        end(m_current);
        return;
    }
    m_current.number = written() + failed() + 1;
    emit radioStarted(m_current.number, serial);
    // A fresh document for each radio keeps the values applied for one serial out of the next.
    m_document = m_copy ? m_copy() : nullptr;
    if (!m_document) {
        m_current.outcome = Outcome::Failed;
        m_current.message = text(Msg::UnknownError);
        end(m_current);
        return;
    }
    // An empty string means that all values were accepted. Otherwise the text says what was
    // refused, and the radio ends before anything is written to it.
    const QString refused = RadioValues::apply(*m_document, m_options.values.valuesFor(serial, m_current.number), m_options.buttons);
    if (!refused.isEmpty()) {
        m_current.outcome = Outcome::Refused;
        m_current.message = refused;
        if (m_setup.prompter)
            m_setup.prompter->showMessage(Msg::FleetValueRefused, text(Msg::FleetValueRefused, {serial, refused}), Prompter::Error);
        end(m_current);
        return;
    }
    m_backupsBefore = m_writer->backupsSaved().size();
    m_writer->write(m_document.get(), {.backup = true, .verify = m_options.verify, .serial = serial});
}

void RadioSeries::onWritten(TransferController::Result result)
{
    switch (result) {
    case TransferController::Succeeded:
        m_current.outcome = m_options.verify ? Outcome::Verified : Outcome::Written;
        break;
    case TransferController::Refused:
        m_current.outcome = Outcome::Refused;
        break;
    case TransferController::Cancelled:
        m_current.outcome = Outcome::Cancelled;
        break;
    default:
        m_current.outcome = Outcome::Failed;
        break;
    }
    // simplified() folds line breaks into spaces, so the message stays on one line in the summary
    // table.
    if (result != TransferController::Succeeded)
        m_current.message = m_writer->lastMessageText().simplified();
    const QStringList& backups = m_writer->backupsSaved();
    // Unless the list grew during this write, its last entry belongs to an earlier radio and must
    // not be credited to this one.
    if (backups.size() > m_backupsBefore)
        m_current.backup = backups.last();
    // The serial the writer saw replaces the one from the look, so end() marks the right radio as
    // done.
    if (!m_writer->serial().isEmpty())
        m_current.serial = m_writer->serial();
    m_document.reset();
    end(m_current);
}

void RadioSeries::end(Radio radio)
{
    // The clock has run since program() began, so the time covers preparing the profile as well as
    // the transfer.
    radio.durationMs = m_clock.elapsed();
    if (radio.outcome == Outcome::Written || radio.outcome == Outcome::Verified)
        m_done.insert(radio.serial);
    m_radios << radio;
    emit radioEnded(radio, describe(radio));
    if (done() || m_stopping) {
        finish();
        return;
    }
    // The radio's line says to connect the next one. Straight on: a radio that is gone already answers nothing, the poll then waits.
    QMetaObject::invokeMethod(this, &RadioSeries::lookForRadio, Qt::QueuedConnection);
}

void RadioSeries::finish()
{
    if (!m_running)
        return;
    // Both flags are cleared before the signal, so a slot may call start() again; the check above
    // keeps finished() to one emission per run.
    m_running = false;
    m_stopping = false;
    emit finished();
}

QString RadioSeries::outcomeText(Outcome outcome)
{
    // Indexed by the value of Outcome, so the order must match the enum, as must the results array
    // in summaryCsv().
    static const int numbers[] = {Msg::FleetOutcomeWritten, Msg::FleetOutcomeVerified, Msg::FleetOutcomeAlreadyDone,
                                  Msg::FleetOutcomeFailed,  Msg::FleetOutcomeRefused,  Msg::FleetOutcomeCancelled};
    return text(numbers[int(outcome)]);
}

QString RadioSeries::describe(const Radio& radio) const
{
    if (radio.outcome == Outcome::AlreadyDone)
        return text(Msg::FleetRadioAlreadyDone, {radio.serial});
    // An open-ended series has no total and shows "?" in its place.
    const QString count = m_options.count ? QString::number(m_options.count) : QStringLiteral("?");
    if (radio.outcome == Outcome::Verified)
        return text(Msg::FleetRadioVerified, {radio.number, count, radio.serial});
    if (radio.outcome == Outcome::Written)
        return text(Msg::FleetRadioWritten, {radio.number, count, radio.serial});
    return text(Msg::FleetRadioFailed, {radio.number, count, radio.serial,
                                        radio.message.isEmpty() ? outcomeText(radio.outcome) : radio.message});
}

QString RadioSeries::summaryLine() const
{
    // With 8 written and 2 failed the numbers are 8, 10 and 2.
    return text(Msg::FleetSummary, {written(), written() + failed(), failed()});
}

QString RadioSeries::summaryTable() const
{
    const QStringList headings = StringTable::Process().LoadString(Msg::FleetSummaryHeadings).split(QLatin1Char('|'));
    QList<QStringList> rows{headings};
    for (const Radio& r : m_radios)
        rows << QStringList{r.number ? QString::number(r.number) : QStringLiteral("-"), r.serial, r.model,
                            outcomeText(r.outcome) + (r.message.isEmpty() ? QString() : QStringLiteral(": ") + r.message),
                            r.backup, QString::number(r.durationMs / 1000.0, 'f', 1)};
    QList<int> width(headings.size(), 0);
    // The number of columns comes from the translated headings. The bounds check keeps a text with
    // fewer headings from overrunning width; the surplus columns are then simply not padded.
    for (const QStringList& row : rows)
        for (int c = 0; c < row.size() && c < width.size(); ++c)
            width[c] = std::max<int>(width[c], int(row[c].size()));
    QString out;
    for (const QStringList& row : rows) {
        QString line;
        for (int c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(width.value(c)) + QStringLiteral("  ") : row[c];
        out += line.trimmed() + QLatin1Char('\n');
    }
    return out + summaryLine() + QLatin1Char('\n');
}

QByteArray RadioSeries::summaryCsv() const
{
    // Fixed English words instead of the string table, so programs that read the CSV see the same
    // values in every interface language. Seconds carry three decimals: 12345 ms becomes 12.345,
    // where the table shows 12.3.
    static const char* const results[] = {"written", "verified", "already-done", "failed", "refused", "cancelled"};
    QString out = QStringLiteral("number,serial,model,result,message,backup,seconds\r\n");
    for (const Radio& r : m_radios)
        out += QStringList{r.number ? QString::number(r.number) : QString(), csvField(r.serial), csvField(r.model),
                           QString::fromLatin1(results[int(r.outcome)]), csvField(r.message), csvField(r.backup),
                           QString::number(r.durationMs / 1000.0, 'f', 3)}
                   .join(QLatin1Char(',')) +
               QStringLiteral("\r\n");
    return out.toUtf8();
}

} // namespace kivo
