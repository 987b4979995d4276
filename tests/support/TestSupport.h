#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kivo::test {

// The installation tree of the source checkout (data/).
QString sourceDataDir();

// A fresh temporary folder per test; every file a test writes goes here.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Writes bytes to name (creating sub-folders) and returns the full path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

QByteArray readAll(const QString& path);

} // namespace kivo::test
