/*
 * Decodes the memory in a radio file into a codeplug image, converts the image to XML and writes
 * the text to a file or to standard output. The conversion is complete before any output is
 * written, so a codeplug that does not convert leaves no partial text behind.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugMemory.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

int image2xml(CliContext& ctx, QStringList args)
{
    const QString outPath = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const bool force = takeForce(args);
    // A leading dash means an option that was not recognised, such as a mistyped --force, and must
    // not be taken for a file name.
    if (args.size() != 1 || args.first().startsWith(u'-')) {
        ctx.error(QStringLiteral("usage: kivocps-cli image2xml RADIOFILE [-o OUT [--force]]"));
        return ExitUsage;
    }
    if (!mayReplace(ctx, outPath, force))
        return ExitFailure;
    RadioFile radio;
    if (!loadRadioFile(ctx, args.first(), radio))
        return ExitFailure;
    VirtualCP image = CodeplugMemory::readImage(radio);
    QString text;
    int message = 0;
    // On failure the converter sets the number of the message to show, not its text.
    if (!CDataAdaptor::VirtualCP2XML(image, text, &message)) {
        ctx.error(StringTable::Process().LoadString(message));
        return ExitFailure;
    }
    if (!writeOutput(ctx, outPath, text.toUtf8()))
        return ExitFailure;
    // Without -o the XML itself went to standard output and there is no file to name.
    if (!outPath.isEmpty())
        ctx.done(StringTable::Process().Format(Msg::Wrote, {outPath}));
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("image2xml"), QStringLiteral("RADIOFILE [-o OUT [--force]]"),
                               QStringLiteral("Decode a radio file as a read does and print its profile text."),
                               QStringLiteral("The text is the plain UTF-8 XML of the conversion (no byte-order mark, not a "
                                              "profile file), written to OUT (replaced only with --force) or standard output. An invalid serial "
                                              "number or a codeplug that does not convert prints its message and exits 1."),
                               image2xml});

} // namespace
} // namespace kivo::cli
