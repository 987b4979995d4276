#pragma once

#include "settings/SettingFileReader.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace kivo::bench {

// The installation's 19-channel display template with its frequency table filled to 99 entries:
// the largest profile a dealer opens.
inline QString fullProfileText(const QString& dataDir)
{
    QString text;
    SettingFileReader::readTextFile(dataDir + QStringLiteral("/profiletemplate/Q5 UHF Display 19 Channels.rc9"), text);
    text.replace(QRegularExpression(QStringLiteral("max_valid_freqs=\"\\d+\"")), QStringLiteral("max_valid_freqs=\"99\""));
    const QRegularExpression entry(QStringLiteral("<frequency [^>]*/>"));
    QStringList entries;
    for (auto it = entry.globalMatch(text); it.hasNext();)
        entries << it.next().captured(0);
    QString grown;
    for (qsizetype i = entries.size(); i < 99; ++i)
        grown += QStringLiteral("\r\n\t\t") + entries[i % entries.size()];
    const qsizetype last = text.lastIndexOf(entries.last()) + entries.last().size();
    text.insert(last, grown);
    return text;
}

} // namespace kivo::bench
