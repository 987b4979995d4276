#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kivo::test {

QString sourceDataDir() { return QStringLiteral(KIVOCPS_SOURCE_DATA_DIR); }

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/kivocps-test-XXXXXX"))
{
    EXPECT_TRUE(m_dir.isValid());
}

QString TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString full = file(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return full;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace kivo::test
