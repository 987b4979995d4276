#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "radio/RadioProgrammer.h"


namespace kivo::cli {
namespace {

int identify(CliContext& ctx, QStringList args)
{
    if (!args.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli identify"));
        return ExitUsage;
    }
    RadioProgrammer programmer(ctx.cable);
    RadioIdentity id;
    const TransferStatus outcome = programmer.runToEnd([&](RadioProgrammer& p) { p.identify(id); });
    if (outcome.kind != TransferStatus::DoneReport) {
        ctx.error(QStringLiteral("Identification failed: %1").arg(outcome.describe()));
        return ExitFailure;
    }
    const bool password = QByteArray(id.password, 4) != QByteArray(4, '\0');
    ctx.out() << "model: " << id.modelCode().text() << '\n'
              << "firmware: " << QString::fromLatin1(QByteArray() + id.firmwarePhase + id.firmwareVersion + id.firmwareRevision) << '\n'
              << "codeplug: " << QString(QLatin1Char(id.codeplugPhase)) << int(id.codeplugVersion) << '\n'
              << "password: " << (password ? "set" : "none") << '\n'
              << "frequencies: " << int(id.frequencyCount) << '\n'
              << "clone class: " << int(id.cloneClass) << '\n'
              << "max codes: " << int(id.maxCodes) << '\n';
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("identify"), QString(),
                               QStringLiteral("Identify the radio on the cable (model, firmware, codeplug version)."),
                               QStringLiteral("Runs the identification the Read and Write commands start with and prints "
                                              "model, firmware, codeplug version, whether a password is set, the "
                                              "frequency count, clone class and max codes, one per line. A radio "
                                              "reporting a memory fault, or no answer, exits 1 with the reason."),
                               identify});

} // namespace
} // namespace kivo::cli
