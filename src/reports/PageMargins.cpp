/*
 * Keeps four printing margins as strings in inches under one registry key, swaps in the report's
 * set and later writes the old strings back. Names, report values and remembered strings are
 * matched by index in the order left, right, top, bottom, so these lists must change together. The
 * remembered strings live only with the caller, who passes what setReportMargins returned to
 * restore.
 */
#include "reports/PageMargins.h"

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

namespace kivo {

QString PageMargins::pageSetupKey() { return RegistryConfig::applicationKey() + QStringLiteral("\\PageSetup"); }

const QStringList& PageMargins::valueNames()
{
    static const QStringList names = {QStringLiteral("margin_left"), QStringLiteral("margin_right"),
                                      QStringLiteral("margin_top"), QStringLiteral("margin_bottom")};
    return names;
}

const QStringList& PageMargins::reportValues()
{
    static const QStringList values = {QStringLiteral("0.23667"), QStringLiteral("0.23667"),
                                       QStringLiteral("0.16667"), QStringLiteral("0.16667")};
    return values;
}

QStringList PageMargins::setReportMargins(Hive& user)
{
    QStringList remembered;
    const QString key = pageSetupKey();
    user.createKey(key);
    for (int i = 0; i < valueNames().size(); ++i) {
        // The old string has to be read before the next line overwrites it.
        remembered << user.readString(key, valueNames()[i]);
        user.setValue(key, valueNames()[i], RegValue::sz(reportValues()[i]));
    }
    return remembered;
}

void PageMargins::restore(Hive& user, const QStringList& remembered)
{
    const QString key = pageSetupKey();
    for (int i = 0; i < valueNames().size() && i < remembered.size(); ++i)
        user.setValue(key, valueNames()[i], RegValue::sz(remembered[i]));
}

namespace {

// QMarginsF keeps left, top, right, bottom; the values are stored left, right, top, bottom.
QList<qreal> inValueOrder(const QMarginsF& m) { return {m.left(), m.right(), m.top(), m.bottom()}; }

// Top is v[2] and right is v[1], because QMarginsF takes left, top, right, bottom.
QMarginsF fromValueOrder(const QList<qreal>& v) { return QMarginsF(v[0], v[2], v[1], v[3]); }

// More than this is no margin of a sheet any printer takes.
constexpr qreal kLargestMargin = 5.0;

} // namespace

QMarginsF PageMargins::reportMargins()
{
    QList<qreal> values;
    for (const QString& text : reportValues())
        values << text.toDouble();
    return fromValueOrder(values);
}

QMarginsF PageMargins::current(const Hive& user)
{
    const QList<qreal> fallback = inValueOrder(reportMargins());
    QList<qreal> values;
    for (int i = 0; i < valueNames().size(); ++i) {
        bool ok = false;
        const qreal inches = user.readString(pageSetupKey(), valueNames()[i]).trimmed().toDouble(&ok);
        values << (ok && inches >= 0 && inches <= kLargestMargin ? inches : fallback[i]);
    }
    return fromValueOrder(values);
}

void PageMargins::store(Hive& user, const QMarginsF& inches)
{
    const QString key = pageSetupKey();
    user.createKey(key);
    const QList<qreal> values = inValueOrder(inches);
    // Five decimals with a point, the form that current() parses: 0.5 is stored as "0.50000".
    for (int i = 0; i < valueNames().size(); ++i)
        user.setValue(key, valueNames()[i], RegValue::sz(QString::number(values[i], 'f', 5)));
}

} // namespace kivo
