/*
 * Runs controller commands the way a window would, with signals and the application's event loop
 * instead of a helper that waits for the result. Window records the signals in order and presses
 * OK when the progress becomes confirmable, and its finished handler ends the loop that the test
 * entered with exec. A command only starts when it is called, so a test starts it, runs exec and
 * then compares the recorded events. Modal prompts run nested loops inside the transfer, which is
 * the situation these tests are about.
 */
#include "TransferRig.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "transfer/WritePreparation.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace kivo::test {
namespace {

using Controller = TransferController;

// What a window sees of a command: the signals in order, driven by nothing but the application's
// event loop. The OK button is pressed the way a user would, at once or a moment later.
struct Window {
    // Connects to the controller the rig holds at this moment, so it has to be built after
    // makeController. The handlers keep a pointer to this object, which must therefore stay in
    // place while signals can still arrive.
    Window(TransferRig& rig, bool okAtOnce) : rig(rig)
    {
        Controller* c = rig.controller.get();
        QObject::connect(c, &Controller::progressStarted, [this](const QString& title, const QString&) { events << "started " + title; });
        QObject::connect(c, &Controller::progressChanged, [this](int percent, const QString&) { percents << percent; });
        // Confirming at once calls back into the controller from inside its own signal. The 20 ms
        // timer lets that signal return first, so both orders are exercised.
        QObject::connect(c, &Controller::progressConfirmable, [this, c, okAtOnce] {
            events << QStringLiteral("confirmable");
            if (okAtOnce)
                c->confirmProgress();
            else
                QTimer::singleShot(20, c, [c] { c->confirmProgress(); });
        });
        QObject::connect(c, &Controller::progressEnded, [this](bool ok) { events << (ok ? "ended ok" : "ended failed"); });
        QObject::connect(c, &Controller::busyChanged, [this](bool busy) { events << (busy ? "busy" : "not busy"); });
        // The last signal of a command also ends exec in the test. Without it the test would wait
        // forever.
        QObject::connect(c, &Controller::finished, [this](Controller::Result r) {
            events << QStringLiteral("finished %1").arg(int(r));
            QCoreApplication::exit(0);
        });
    }
    TransferRig& rig;
    QStringList events;
    QList<int> percents;
};

QString password(const QString& kind)
{
    return WritePreparation::radioPassword(CodeplugMemory::identify(TransferRig::radioFile(kind)));
}

TEST(TransferEventLoop, AWindowDrivesAReadAndAWriteWithModalQuestions)
{
    for (bool okAtOnce : {true, false}) {
        SCOPED_TRACE(okAtOnce);
        TransferRig rig;
        // With this set, the controller waits for confirmProgress before it ends, as it would for
        // a user pressing OK.
        rig.makeController([](Controller::Setup& s) { s.confirmByUser = true; });
        rig.prompter.modal = true; // every question and message runs a nested event loop
        rig.prompter.passwords = {QStringLiteral("0000"), password(QStringLiteral("uhf19"))};
        Window window(rig, okAtOnce);

        // A command only starts: nothing touches the radio before the event loop runs.
        ASSERT_TRUE(rig.controller->read(nullptr));
        EXPECT_EQ(rig.controller->state(), Controller::State::Starting);
        EXPECT_TRUE(rig.radio->frames().isEmpty());
        EXPECT_FALSE(rig.controller->write(nullptr)); // another command waits for the end
        QCoreApplication::exec();

        // The order is part of what is checked: the busy mark goes before the progress closes, and
        // finished comes last, so a handler of finished may start the next command.
        const QStringList read = {QStringLiteral("busy"), QStringLiteral("started Read"), QStringLiteral("confirmable"),
                                  QStringLiteral("not busy"), QStringLiteral("ended ok"),
                                  QStringLiteral("finished %1").arg(int(Controller::Succeeded))};
        EXPECT_EQ(window.events, read) << window.events.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(window.percents.first(), 0);
        EXPECT_EQ(window.percents.last(), 100);
        EXPECT_EQ(rig.prompter.passwordPrompts, 2); // a wrong entry, message 279, then the right one
        // At least two password prompts and message 279 between them must each have run a nested
        // loop.
        EXPECT_GE(rig.prompter.nestedLoops, 3);
        EXPECT_TRUE(rig.controller->idle());
        std::unique_ptr<CKivoCPSDoc> doc = rig.controller->takeNewDocument();
        ASSERT_TRUE(doc);

        // The profile read, written to a lower-tier radio: question 319 in a nested loop too.
        rig.setRadioModel(4, 0);
        rig.setRadioModel(5, 8); // tier 8
        window.events.clear();
        window.percents.clear();
        // Just the answer to question 319 is scripted, because the same controller remembers the
        // password from the read.
        rig.prompter.answers = {Prompter::Yes};
        ASSERT_TRUE(rig.controller->write(doc.get()));
        QCoreApplication::exec();
        EXPECT_EQ(rig.prompter.asked, QList<int>{319});
        const QStringList write = {QStringLiteral("busy"), QStringLiteral("started Write"), QStringLiteral("confirmable"),
                                   QStringLiteral("not busy"), QStringLiteral("ended ok"),
                                   QStringLiteral("finished %1").arg(int(Controller::Succeeded))};
        EXPECT_EQ(window.events, write) << window.events.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(window.percents.last(), 100);
        // The conversion to tier 8 must have reached the radio, not just the question.
        EXPECT_EQ(rig.radioImage().numberChannels, 8);
    }
}

TEST(TransferEventLoop, AFailedWriteClosesTheProgressOnceAndEndsAfterItsThread)
{
    TransferRig rig;
    rig.makeController([](Controller::Setup& s) { s.confirmByUser = true; });
    rig.prompter.modal = true;
    rig.prompter.passwords = {password(QStringLiteral("uhf19"))};
    std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"));
    // Two writes succeed before the cable goes, so the failure comes while the progress is open.
    rig.faults->pullAfterWrites = 2;
    Window window(rig, true);
    Controller::WriteOptions options;
    // Without a backup, the transfer has no memory to keep before it writes.
    options.backup = false;
    ASSERT_TRUE(rig.controller->write(doc.get(), options));
    QCoreApplication::exec();
    // The progress must be closed exactly once, even though the error message runs a nested loop
    // in which further signals could be delivered.
    EXPECT_EQ(window.events.count(QStringLiteral("ended failed")), 1) << window.events.join(QLatin1Char('|')).toStdString();
    // A failed write never offers OK, so nothing waits for a confirmation here although
    // confirmByUser is set.
    EXPECT_FALSE(window.events.contains(QStringLiteral("confirmable")));
    EXPECT_EQ(window.events.last(), QStringLiteral("finished %1").arg(int(Controller::Failed)));
    EXPECT_EQ(rig.prompter.numbers().count(309), 1);
    EXPECT_FALSE(rig.controller->busy());
}

} // namespace
} // namespace kivo::test
