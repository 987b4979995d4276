#pragma once

#include "transfer/RadioValues.h"
#include "transfer/TransferController.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>

namespace kivo {

// One profile written to a series of radios, radio after radio, without windows: it waits for
// the next radio on the cable (an identification that answers, with a serial this series has not
// written yet), keeps its backup, writes the radio's copy of the profile (with its per-radio
// values applied through the rules), verifies it when asked, and says how the radio ended. The
// user's only action between radios is unplugging one and plugging the next. A radio this series
// wrote already is left alone unless Options::writeAgain; a radio that fails is listed and the
// series goes on with the next one.
//
// It drives two transfer controllers of its own on one cable: a quiet one that looks for the
// next radio (its identifications are neither shown nor logged), and the write's, whose questions
// and messages go to the prompter of the Setup and whose writes go to its recorder.
//
//   RadioSeries series(setup, [&] { return copyOfProfile(); }, {.count = 40, .verify = true});
//   connect(&series, &RadioSeries::status, ...);        // "Radio 3 of 40 (serial …): written and verified — …"
//   connect(&series, &RadioSeries::finished, ...);      // series.radios() holds the summary
//   series.start();
//
// It lives on the thread that calls it and advances from its event loop, as the controller does.
class RadioSeries : public QObject {
    Q_OBJECT
public:
    struct Options {
        int count = 0;           // radios to write (0: until stop())
        bool verify = false;     // read back every radio after its write
        bool writeAgain = false; // write a radio this series wrote already once more
        int pollMs = 250;        // between looks for the next radio
        RadioValues values = {}; // per-radio values (none: every radio gets the profile as it is)
        ButtonFeatures buttons = {};
    };
    enum class Outcome {
        Written,     // written (not verified)
        Verified,    // written and read back alike
        AlreadyDone, // written in this series before: left as it is
        Failed,      // the write or its check failed
        Refused,     // a check or a per-radio value refused the radio; nothing written
        Cancelled,   // a question was answered No
    };
    struct Radio {
        int number = 0;     // its place in the series, from 1 (radios left alone have none)
        QString serial;
        QString model;
        Outcome outcome = Outcome::Failed;
        QString message;    // why it failed or was refused
        QString backup;
        qint64 durationMs = 0;
    };
    using ProfileCopy = std::function<std::unique_ptr<CKivoCPSDoc>()>;

    RadioSeries(TransferController::Setup setup, ProfileCopy copy, Options options, QObject* parent = nullptr);
    ~RadioSeries() override;

    void start();
    // Ends the series once the radio under way is done (at once while waiting).
    void stop();
    bool running() const { return m_running; }

    const QList<Radio>& radios() const { return m_radios; }
    int count() const { return m_options.count; }
    // Radios written (verified or not), and radios that failed or were refused.
    int written() const;
    int failed() const;

    // "Radio 3 of 40 (serial …): written and verified — connect the next radio".
    QString describe(const Radio& radio) const;
    static QString outcomeText(Outcome outcome);
    // The summary: a table for a terminal, and CSV (number, serial, model, result, message, backup, seconds).
    QString summaryTable() const;
    QByteArray summaryCsv() const;
    QString summaryLine() const;

signals:
    // Waiting for the first radio (number, of count); after it, each radio's line says to connect the next.
    void waiting(int number, const QString& text);
    void radioStarted(int number, const QString& serial);
    void radioEnded(const kivo::RadioSeries::Radio& radio, const QString& text);
    void finished();

private:
    class QuietPrompter;
    void lookForRadio();
    void onLooked(TransferController::Result result);
    void program(const QString& serial, const QString& model);
    void onWritten(TransferController::Result result);
    void end(Radio radio);
    void finish();
    bool done() const;

    TransferController::Setup m_setup;
    ProfileCopy m_copy;
    Options m_options;
    std::unique_ptr<QuietPrompter> m_quiet;
    std::unique_ptr<TransferController> m_looker;
    std::unique_ptr<TransferController> m_writer;
    std::unique_ptr<CKivoCPSDoc> m_document; // the radio's copy, while it is written
    QList<Radio> m_radios;
    QSet<QString> m_done;
    QString m_lastSerial; // the radio still on the cable after its turn
    bool m_lastGone = true;
    bool m_running = false;
    bool m_stopping = false;
    Radio m_current;
    QElapsedTimer m_clock;
    qsizetype m_backupsBefore = 0;
    QTimer m_poll;
};

} // namespace kivo
