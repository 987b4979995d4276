#pragma once

#include "TestSupport.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileEnvironment.h"
#include "settings/AppEnvironment.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <memory>

namespace kivo::test {

// The installed product data of the source tree, started as the application starts, with the real
// rule-script engine. Messages and script errors are recorded instead of shown.
class ProductData {
public:
    ProductData();
    // Starts the installation again, after a test changed its files.
    void restart();

    ProfileEnvironment environment();
    // The file names of the installed model templates.
    QStringList templateNames() const;
    QString templatePath(const QString& name) const;
    // A document made from a template, as File New makes it; null when that failed.
    std::unique_ptr<CKivoCPSDoc> newFromTemplate(const QString& name);
    QString profileTemplateText(const QString& fileName) const;

    TestInstallation install;
    std::unique_ptr<AppEnvironment> app;
    QList<QPair<int, QString>> messages;
    QStringList scriptErrors;
};

// Text of a document with blank text left out, for comparing two forms of one profile.
QString canonicalXml(const QString& text);

// Where an element child sits: "setting", "channel[3]" (1-based) and so on.
CDataItem itemAt(const CDataItem& root, const QString& path);

} // namespace kivo::test
