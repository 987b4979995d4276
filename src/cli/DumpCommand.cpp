#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "codeplug/RadioFile.h"
#include "radio/RadioProgrammer.h"

#include <cstdio>
#include <unistd.h>

namespace kivo::cli {
namespace {

int dump(CliContext& ctx, QStringList args)
{
    const QString outPath = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    if (!args.isEmpty() || outPath.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli dump -o RADIOFILE"));
        return ExitUsage;
    }
    RadioFile file;
    RadioProgrammer programmer(ctx.cable);
    programmer.setBlockSink([&](quint32 address, const QByteArray& bytes) { file.memory.write(address, bytes); });
    const bool bar = isatty(STDERR_FILENO);
    const TransferStatus outcome = programmer.runToEnd(
        [](RadioProgrammer& p) {
            VirtualCP image;
            if (p.prepare() && p.readRadio(image))
                p.resetRadio();
        },
        [bar](TransferStatus s) {
            if (bar && s.kind == TransferStatus::ProgressReport)
                std::fprintf(stderr, "\rreading %3d%%", s.value);
        });
    if (bar)
        std::fprintf(stderr, "\n");
    if (outcome.kind != TransferStatus::DoneReport) {
        ctx.error(QStringLiteral("Read failed: %1").arg(outcome.describe()));
        return ExitFailure;
    }
    file.firmware = programmer.firmware();
    QString error;
    if (!file.save(outPath, &error)) {
        ctx.error(error);
        return ExitFailure;
    }
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("dump"), QStringLiteral("-o RADIOFILE"),
                               QStringLiteral("Read the radio on the cable and write its memory as a radio file."),
                               QStringLiteral("Runs the read sequence (preparation, read, restart of the radio) and "
                                              "writes every block it read, with the firmware characters, as a radio "
                                              "file. Nothing is written when the read fails."),
                               dump});

} // namespace
} // namespace kivo::cli
