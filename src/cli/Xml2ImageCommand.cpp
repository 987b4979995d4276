/*
 * Works out the memory a radio would hold after a profile is written to it, using a radio file in
 * place of a connected radio. RADIOFILE plays two parts: it supplies the identity the image is
 * adapted to, and its memory is the base the write is applied over. The usage, overwrite, fault
 * and profile checks all come before any output, and the registrar at the end makes the command
 * known before main runs.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "cli/ProfileCommandSupport.h"
#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

int xml2image(CliContext& ctx, QStringList args)
{
    const QString radioPath = takeOption(args, {QStringLiteral("--radio")});
    const QString outPath = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const bool force = takeForce(args);
    // The options are already taken out of args, so exactly the profile path may remain; a
    // leftover starting with '-' counts as a usage error.
    if (args.size() != 1 || args.first().startsWith(u'-') || radioPath.isEmpty() || outPath.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli xml2image PROFILE --radio RADIOFILE -o OUT [--force]"));
        return ExitUsage;
    }
    if (!mayReplace(ctx, outPath, force))
        return ExitFailure;
    RadioFile radio;
    if (!loadRadioFile(ctx, radioPath, radio))
        return ExitFailure;
    if (radio.fault != 0) {
        ctx.error(QStringLiteral("The radio reports memory fault %1; a write stops before changing its memory.")
                      .arg(radio.fault));
        return ExitFailure;
    }
    // What check and write refuse is no image either.
    const auto env = profileEnvironment(ctx);
    if (!env || !acceptProfile(*env, args.first()))
        return ExitFailure;
    QString text;
    if (!readTextFile(ctx, args.first(), text))
        return ExitFailure;
    try {
        // As the write preparation: a cleared image, the profile, then the radio's own identity.
        const RadioIdentity identity = CodeplugMemory::identify(radio);
        VirtualCP image = VirtualCP::cleared();
        CDataAdaptor::XML2VirtualCP(text, image, identity);
        // Must follow the conversion, so that the radio's firmware characters, model and maxCodes
        // replace the profile's. maxCodes also sets the settings length: 122 gives 386 bytes, 200
        // gives 398 and 214 gives 410.
        adaptImageToRadio(image, identity);
        CodeplugMemory::writeImage(image, radio);
    } catch (const CKivoCPSException& e) {
        // A profile without factory_setting, limit or setting ends here with message 131, before
        // anything is written.
        ctx.error(StringTable::Process().LoadString(e.messageNumber()) + e.context());
        return ExitFailure;
    }
    return writeOutput(ctx, outPath, radio.toText()) ? ExitOk : ExitFailure;
}

CliCommandRegistrar registrar({QStringLiteral("xml2image"), QStringLiteral("PROFILE --radio RADIOFILE -o OUT"),
                               QStringLiteral("Dry run of a write: the radio file of what the radio would hold afterwards."),
                               QStringLiteral("PROFILE (a profile file or plain XML) must pass the acceptance check of "
                                              "'check' and 'write'. Fills a cleared image from it, adapts "
                                              "firmware, model and code count to the radio of RADIOFILE, packs the settings "
                                              "block and frequency table as a write sends them and writes the radio's memory "
                                              "to OUT. The firmware patch step is not part of it."),
                               xml2image});

} // namespace
} // namespace kivo::cli
