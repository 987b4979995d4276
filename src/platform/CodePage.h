#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

class Hive;

// The system's 8-bit code page (what file names and 8-bit texts are converted with).
class CodePage {
public:
    // 1252, unless the machine hive's value AnsiCodePage (application key, REG_SZ or REG_DWORD)
    // names 1250 or 1251.
    static int systemCodePage(const Hive& machine);

    // Conversions as iconv defines the code page. A character the code page cannot hold becomes "?"; a byte that
    // the code page leaves undefined becomes U+FFFD. An unknown code page gives an empty result.
    static QByteArray fromUnicode(const QString& text, int codePage);
    static QString toUnicode(const QByteArray& bytes, int codePage);

    // The code page of this process: 1252 until start-up sets the installation's.
    static void setProcessCodePage(int codePage);
    static int processCodePage();
};

} // namespace kivo
