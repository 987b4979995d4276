#pragma once

#include "TestSupport.h"
#include "platform/Hive.h"
#include "platform/RegistryConfig.h"
#include "reports/ReportGenerator.h"

#include <QApplication>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kivo::test {

// A throw-away installation with its hives and the reports of its model templates.
class ReportBench {
public:
    ReportBench();

    static QString displayModel() { return QStringLiteral("Q5 UHF Display 19 Channels"); }
    static QString rotaryModel() { return QStringLiteral("Q7 UHF Rotary 16 Channels"); }

    // The working XML of an installed model template.
    QString profile(const QString& model) const;
    ReportGenerator generator() const;
    // The report of a model template written into the installation's report folder.
    SavedReport produce(ReportGenerator::Kind kind, const QString& model) const;
    bool setDealer(const DealerTexts& texts) { return registry.storeDealerTexts(QStringLiteral("English"), texts); }

    TestInstallation install;
    Hive machine;
    Hive user;
    QList<int> messages;
    RegistryConfig registry;
    TempFolder temp;
};

// Runs action on the next modal window of type T, once the code under test has opened it (that
// code is typically inside exec() by then).
template <class T>
void onNextModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// The next message box: its text is appended to texts, then OK is pressed.
void answerNextMessage(QStringList& texts);

// Every word pdftotext finds in a PDF with its box in points, page by page from 0.
struct PdfWord {
    QString text;
    QRectF box;
    int page = 0;
};
struct PdfPages {
    QList<QSizeF> sizes;
    QList<PdfWord> words;
    QString text() const; // the words in order, one blank between
};
PdfPages readPdf(const QString& path);
bool havePdfTools();

// Clears the root's override of file permissions on this thread while it lives, so that a
// folder without write permission refuses root as it refuses everybody else.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride();
    ~WithoutPermissionOverride();

private:
    bool m_dropped = false;
};

} // namespace kivo::test
