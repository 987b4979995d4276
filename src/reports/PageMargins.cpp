#include "reports/PageMargins.h"

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

namespace kivo {

QString PageMargins::PageSetupKey() { return RegistryConfig::applicationKey() + QStringLiteral("\\PageSetup"); }

const QStringList& PageMargins::ValueNames()
{
    static const QStringList names = {QStringLiteral("margin_left"), QStringLiteral("margin_right"),
                                      QStringLiteral("margin_top"), QStringLiteral("margin_bottom")};
    return names;
}

const QStringList& PageMargins::ReportValues()
{
    static const QStringList values = {QStringLiteral("0.23667"), QStringLiteral("0.23667"),
                                       QStringLiteral("0.16667"), QStringLiteral("0.16667")};
    return values;
}

QStringList PageMargins::SetReportMargins(Hive& user)
{
    QStringList remembered;
    const QString key = PageSetupKey();
    user.CreateKey(key);
    for (int i = 0; i < ValueNames().size(); ++i) {
        remembered << user.ReadString(key, ValueNames()[i]);
        user.SetValue(key, ValueNames()[i], RegValue::Sz(ReportValues()[i]));
    }
    return remembered;
}

void PageMargins::Restore(Hive& user, const QStringList& remembered)
{
    const QString key = PageSetupKey();
    for (int i = 0; i < ValueNames().size() && i < remembered.size(); ++i)
        user.SetValue(key, ValueNames()[i], RegValue::Sz(remembered[i]));
}

namespace {

// QMarginsF keeps left, top, right, bottom; the values are stored left, right, top, bottom.
QList<qreal> inValueOrder(const QMarginsF& m) { return {m.left(), m.right(), m.top(), m.bottom()}; }

QMarginsF fromValueOrder(const QList<qreal>& v) { return QMarginsF(v[0], v[2], v[1], v[3]); }

// More than this is no margin of a sheet any printer takes.
constexpr qreal kLargestMargin = 5.0;

} // namespace

QMarginsF PageMargins::ReportMargins()
{
    QList<qreal> values;
    for (const QString& text : ReportValues())
        values << text.toDouble();
    return fromValueOrder(values);
}

QMarginsF PageMargins::Current(const Hive& user)
{
    const QList<qreal> fallback = inValueOrder(ReportMargins());
    QList<qreal> values;
    for (int i = 0; i < ValueNames().size(); ++i) {
        bool ok = false;
        const qreal inches = user.ReadString(PageSetupKey(), ValueNames()[i]).trimmed().toDouble(&ok);
        values << (ok && inches >= 0 && inches <= kLargestMargin ? inches : fallback[i]);
    }
    return fromValueOrder(values);
}

void PageMargins::Store(Hive& user, const QMarginsF& inches)
{
    const QString key = PageSetupKey();
    user.CreateKey(key);
    const QList<qreal> values = inValueOrder(inches);
    for (int i = 0; i < ValueNames().size(); ++i)
        user.SetValue(key, ValueNames()[i], RegValue::Sz(QString::number(values[i], 'f', 5)));
}

} // namespace kivo
