/*
 * Runs the identification of the connected radio and prints what it reported, one "name: value"
 * pair per line. Nothing is printed to the output unless the transfer ended with ExitOk, so a
 * script finds either the full list or none of it.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/TransferCommandLine.h"

namespace kivo::cli {
namespace {

int identify(CliContext& ctx, QStringList args)
{
    TransferCommandLine transfer(ctx.err(), ctx.machineHive, ctx.userHive);
    QString error;
    if (!transfer.takeOptions(args, &error) || !args.isEmpty()) {
        // takeOptions explains its own refusals; an empty error means that it accepted its part
        // and other arguments were left over, which gets the usage line.
        ctx.error(error.isEmpty() ? QStringLiteral("usage: kivocps-cli identify [--trace FILE]") : error);
        return ExitUsage;
    }
    if (!transfer.start(nullptr, nullptr, ctx.cableSpec())) // the radio alone: no installation needed
        return ExitFailure;
    transfer.controller().identify();
    if (const int code = transfer.exitCode(transfer.controller().waitForEnd()); code != ExitOk)
        return code;
    const RadioIdentity& id = transfer.controller().identity();
    // Exactly four bytes are compared, so a zero byte inside the field does not end the comparison
    // early. One nonzero byte is enough for "set"; the password itself is not printed.
    const bool password = QByteArray(id.password, 4) != QByteArray(4, '\0');
    // The empty QByteArray makes each + append a character; without it the character codes would
    // be added as integers. The int() casts below do the opposite: they make small values print as
    // digits, where a char would be printed as a character.
    ctx.out() << "model: " << id.modelCode().text() << '\n'
              << "firmware: " << QString::fromLatin1(QByteArray() + id.firmwarePhase + id.firmwareVersion + id.firmwareRevision) << '\n'
              << "codeplug: " << QString(QLatin1Char(id.codeplugPhase)) << int(id.codeplugVersion) << '\n'
              << "password: " << (password ? "set" : "none") << '\n'
              << "frequencies: " << int(id.frequencyCount) << '\n'
              << "clone class: " << int(id.cloneClass) << '\n'
              << "max codes: " << int(id.maxCodes) << '\n';
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("identify"), QStringLiteral("[--trace FILE]"),
                               QStringLiteral("Identify the radio on the cable (model, firmware, codeplug version)."),
                               QStringLiteral("Runs the identification the Read and Write commands start with and prints "
                                              "model, firmware, codeplug version, whether a password is set, the "
                                              "frequency count, clone class and max codes, one per line. A radio "
                                              "reporting a memory fault, or no answer, shows the warning or error of "
                                              "the Read command and exits 1."),
                               identify});

} // namespace
} // namespace kivo::cli
