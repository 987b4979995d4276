// The tests of the report windows run in a QApplication on the offscreen platform. A modal window
// that nobody answers fails the running test and is closed, so that a missing answer never hangs
// the run.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    QPointer<QWidget> waiting;
    QElapsedTimer since;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != waiting) {
            waiting = modal;
            since.start();
        } else if (modal && since.elapsed() > 15000) {
            ADD_FAILURE() << "modal window left open: " << modal->objectName().toStdString() << " "
                          << modal->windowTitle().toStdString();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    watchdog.start(100);
    return RUN_ALL_TESTS();
}
