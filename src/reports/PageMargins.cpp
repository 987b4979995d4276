#include "reports/PageMargins.h"

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

namespace kivo {

QString PageMargins::PageSetupKey() { return RegistryConfig::ApplicationKey() + QStringLiteral("\\PageSetup"); }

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

} // namespace kivo
