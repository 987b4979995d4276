/*
 * Turns the results and operations of a transfer record into fixed names and back, and into string
 * table texts for the user. Both rest on position: an enumerator's value or a name's index selects
 * the entry of a parallel list, so these lists must stay in step. shownCells() joins the
 * translated texts with the record's other fields into one row.
 */
#include "log/TransferRecord.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QStringList>

namespace kivo {

namespace {

const QStringList& resultNames()
{
    // Ordered as the enumerators of Result, whose value is the index: Failed is 2 and gives
    // "failed".
    static const QStringList names = {QStringLiteral("not finished"), QStringLiteral("success"), QStringLiteral("failed"),
                                      QStringLiteral("refused"), QStringLiteral("cancelled")};
    return names;
}

} // namespace

QString TransferRecord::resultName(Result result) { return resultNames().value(int(result)); }

bool TransferRecord::resultOfName(const QString& name, Result* result)
{
    // The match is exact, case included; an unknown name returns false and leaves *result
    // untouched.
    const int at = resultNames().indexOf(name);
    if (at < 0)
        return false;
    *result = Result(at);
    return true;
}

const QStringList& TransferRecord::operationNames()
{
    static const QStringList names = {QStringLiteral("identify"), QStringLiteral("read"),  QStringLiteral("write"),
                                      QStringLiteral("restore"),  QStringLiteral("reset"), QStringLiteral("factory-reset"),
                                      QStringLiteral("dump")};
    return names;
}

QString TransferRecord::shownResult(Result result)
{
    static const int numbers[] = {Msg::LogResultNotFinished, Msg::LogResultSucceeded, Msg::LogResultFailed,
                                  Msg::LogResultRefused, Msg::LogResultCancelled};
    return StringTable::Process().LoadString(numbers[int(result)]);
}

QString TransferRecord::shownOperation(const QString& operation)
{
    // Entry by entry in the order of operationNames(), because the index found there is used here.
    static const int numbers[] = {Msg::LogOperationIdentify, Msg::LogOperationRead,  Msg::LogOperationWrite,
                                  Msg::LogOperationRestore,  Msg::LogOperationReset, Msg::LogOperationFactoryReset,
                                  Msg::LogOperationDump};
    const int at = operationNames().indexOf(operation);
    return at < 0 ? operation : StringTable::Process().LoadString(numbers[at]);
}

QStringList TransferRecord::shownCells() const
{
    QString shown = shownResult(result);
    if (simulated)
        shown += QStringLiteral(" (") + StringTable::Process().LoadString(Msg::LogSimulated) + QLatin1Char(')');
    // 2340 ms is shown as "2.3" and a negative duration as "-". simplified() folds line breaks in
    // the message to single blanks, keeping it on one line.
    return {started.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            workstation,
            user,
            shownOperation(operation),
            shown,
            model,
            serial,
            firmware,
            codeplugVersion,
            profile,
            imageSha256,
            backup,
            durationMs < 0 ? QStringLiteral("-") : QString::number(durationMs / 1000.0, 'f', 1),
            messageText.simplified(),
            cable};
}

} // namespace kivo
