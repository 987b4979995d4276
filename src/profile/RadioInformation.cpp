/*
 * Turns the raw factory_setting and limit attributes of a profile into display texts. of() fetches
 * both parts once, then hands them to two formatters: versionText joins a phase and two numbers,
 * and rangeText joins two hertz values as megahertz. Nothing is written back.
 */
#include "profile/RadioInformation.h"

namespace kivo {

namespace {

// Two is the least width, not a limit: 5 becomes 05, while 123 stays 123.
QString twoDigits(const QVariant& v) { return QStringLiteral("%1").arg(v.toLongLong(), 2, 10, QLatin1Char('0')); }

// phase letter, then version and revision as "%02d.%02d"
QString versionText(const CDataItem& item, const char* phase, const char* version, const char* revision)
{
    return item.GetAttributeValue(QString::fromLatin1(phase)).toString() + twoDigits(item.GetAttributeValue(QString::fromLatin1(version)))
           + QLatin1Char('.') + twoDigits(item.GetAttributeValue(QString::fromLatin1(revision)));
}

QString rangeText(const CDataItem& limit, const char* start, const char* end, const QString& separator)
{
    // 446006250 hertz becomes 446.006250; six decimals are enough to show every single hertz.
    const auto mhz = [&](const char* name) {
        return QString::number(limit.GetAttributeValue(QString::fromLatin1(name)).toDouble() * 0.000001, 'f', 6);
    };
    QString text = mhz(start) + QStringLiteral(" - ") + mhz(end);
    // Replacing after the join changes both decimal points at once, as the dash between them holds
    // no dot. With a comma the text reads 400,000000 - 470,000000.
    return text.replace(QLatin1Char('.'), separator);
}

} // namespace

RadioInformation RadioInformation::of(const CDataItem& root, const QString& decimalSeparator, bool separateRanges)
{
    CDataItem factory, limit;
    root.GetChildByName(QStringLiteral("factory_setting"), factory);
    root.GetChildByName(QStringLiteral("limit"), limit);
    RadioInformation info;
    info.regionCode = CDataItem::modelCodeOf(root).trailingRegionCode();
    info.serial = factory.GetAttributeValue(QStringLiteral("serial")).toString();
    info.firmware = versionText(factory, "firmware_phase", "firmware_version", "firmware_revision");
    info.codeplug = versionText(factory, "codeplug_phase", "codeplug_version", "codeplug_dev_version");
    info.range = rangeText(limit, "start_freq", "end_freq", decimalSeparator);
    // Without separate ranges both texts stay empty, and the rx_ and tx_ limits are not read.
    if (separateRanges) {
        info.receiveRange = rangeText(limit, "rx_start_freq", "rx_end_freq", decimalSeparator);
        info.transmitRange = rangeText(limit, "tx_start_freq", "tx_end_freq", decimalSeparator);
    }
    info.maxChannels = QString::number(limit.GetAttributeValue(QStringLiteral("maxChannels")).toLongLong());
    return info;
}

} // namespace kivo
