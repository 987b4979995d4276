/*
 * Turns transfer records into CSV or JSON bytes for other programs to read. Both formats take
 * their values from fields(), which lists one record's values in the order of columnNames(), so a
 * value and its name are matched by position alone. CSV writes these texts as they are, while JSON
 * gives numbers and the simulated flag their own types again. Nothing is kept between calls apart
 * from the constant list of names.
 */
#include "log/LogExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kivo::LogExport {

const QStringList& columnNames()
{
    static const QStringList names = {
        QStringLiteral("source"),         QStringLiteral("sequence"),     QStringLiteral("started_utc"),
        QStringLiteral("duration_ms"),    QStringLiteral("workstation"),  QStringLiteral("user"),
        QStringLiteral("operation"),      QStringLiteral("result"),       QStringLiteral("message_number"),
        QStringLiteral("message_text"),   QStringLiteral("model"),        QStringLiteral("serial"),
        QStringLiteral("firmware"),       QStringLiteral("codeplug_version"), QStringLiteral("profile"),
        QStringLiteral("image_sha256"),   QStringLiteral("backup"),       QStringLiteral("cable"),
        QStringLiteral("simulated")};
    return names;
}

// A new value must go in at the same position here and in columnNames(). Unknown numbers become
// empty text: a duration of -1 or a message number of 0 gives "", while a duration of 0 gives "0".
QStringList fields(const TransferRecord& r)
{
    return {r.source,
            QString::number(r.sequence),
            r.started.toUTC().toString(Qt::ISODateWithMs),
            r.durationMs < 0 ? QString() : QString::number(r.durationMs),
            r.workstation,
            r.user,
            r.operation,
            TransferRecord::resultName(r.result),
            r.messageNumber ? QString::number(r.messageNumber) : QString(),
            r.messageText,
            r.model,
            r.serial,
            r.firmware,
            r.codeplugVersion,
            r.profile,
            r.imageSha256,
            r.backup,
            r.cable,
            r.simulated ? QStringLiteral("yes") : QStringLiteral("no")};
}

namespace {

// Quotes only where the text would break the line apart, doubling the quotes inside: a"b,c becomes
// "a""b,c", and plain text passes unchanged.
QString csvField(const QString& f)
{
    if (!f.contains(QLatin1Char(',')) && !f.contains(QLatin1Char('"')) && !f.contains(QLatin1Char('\n')) && !f.contains(QLatin1Char('\r')))
        return f;
    QString quoted = f;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out << csvField(v);
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace

QByteArray csv(const QList<TransferRecord>& records)
{
    QString out = csvLine(columnNames());
    for (const TransferRecord& r : records)
        out += csvLine(fields(r));
    return out.toUtf8();
}

QByteArray json(const QList<TransferRecord>& records)
{
    QJsonArray array;
    for (const TransferRecord& r : records) {
        const QStringList values = fields(r);
        QJsonObject o;
        for (int i = 0; i < values.size(); ++i) {
            const QString& name = columnNames()[i];
            // These names must match columnNames() exactly, or the value falls through to the last
            // branch and is written as a string. An empty text becomes null, so a duration of -1
            // ends as null and not as 0.
            if (name == QLatin1String("sequence") || name == QLatin1String("duration_ms") || name == QLatin1String("message_number"))
                o.insert(name, values[i].isEmpty() ? QJsonValue() : QJsonValue(values[i].toLongLong()));
            else if (name == QLatin1String("simulated"))
                o.insert(name, r.simulated);
            else
                o.insert(name, values[i]);
        }
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace kivo::LogExport
