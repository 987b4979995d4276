/*
 * Lists the programming cables or keeps the user's choice of one, for the cables command. The
 * entry function reduces the options to at most one action, starts the environment and hands over
 * to a helper. The actions that set a choice, whether by name, by clearing or by plugging in, end
 * in one shared step that writes the registry setting and prints the confirmation. What is kept is
 * a stable identity, never a list number, and an empty identity means no choice, which
 * CliContext::cableSpec() later reads as "ftdi".
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "platform/MessageNumbers.h"
#include "platform/RegistryConfig.h"
#include "platform/StringTable.h"
#include "radio/CableInventory.h"
#include "settings/AppEnvironment.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <cstdio>

namespace kivo::cli {
namespace {

const StringTable& strings() { return StringTable::Process(); }

// The entry a user names: a number of the list, an identity, or a device (stored by its identity).
std::optional<CableEntry> named(const QList<CableEntry>& entries, const QString& name)
{
    // Text that parses as a number is a list position and nothing else: with three entries "3"
    // gives the last, while "0" and "4" give no entry. A serial number of digits alone therefore
    // has to be written with its prefix, as in ftdi:12345.
    bool number = false;
    const int n = name.toInt(&number);
    if (number)
        return n >= 1 && n <= entries.size() ? std::optional(entries[n - 1]) : std::nullopt;
    // The identity also matches without its prefix: mid(4) drops "tty:" and mid(5) drops "ftdi:".
    // The first match in list order wins.
    for (const CableEntry& e : entries)
        if (e.identity == name || e.device == name || e.identity.mid(4) == name || e.identity.mid(5) == name)
            return e;
    return std::nullopt;
}

bool store(CliContext& ctx, AppEnvironment& env, const QString& identity)
{
    // Nothing is printed here when storing fails; the callers turn false into ExitFailure.
    if (!env.registry().storeCableChoice(identity))
        return false;
    ctx.done(identity.isEmpty() ? strings().LoadString(Msg::CableChoiceCleared)
                                : strings().Format(Msg::CableChoiceStored, {identity}));
    return true;
}

int list(CliContext& ctx, const CableInventory& inventory, const QString& choice)
{
    const QList<CableEntry> entries = inventory.list();
    // Having no cable is a valid answer to a listing, so it goes to standard output and exits with
    // 0.
    if (entries.isEmpty()) {
        ctx.out() << CableInventory::withTopic(Msg::NoCablesListed, strings().LoadString(Msg::NoCablesListed)) << Qt::endl;
        return ExitOk;
    }
    const QList<CableEntry> usable = inventory.usableBy(choice);
    ctx.out() << strings().LoadString(Msg::CablesHeading) << '\n';
    for (int i = 0; i < entries.size(); ++i) {
        const CableEntry& e = entries[i];
        // The cable a transfer would open: the first the choice may use.
        const bool inUse = !usable.isEmpty() && usable.first().identity == e.identity && usable.first().kind == e.kind;
        ctx.out() << "  " << (i + 1) << ". " << CableInventory::describe(e)
                  << (inUse ? QStringLiteral(" — ") + strings().LoadString(Msg::CableInUse) : QString()) << '\n';
    }
    // "ftdi" is the specification for any programming cable, so it is shown in words; another
    // choice is shown as it stands.
    ctx.out() << strings().Format(Msg::CableChoiceLabel,
                                  {choice == QLatin1String("ftdi") ? strings().LoadString(Msg::AnyCable) : choice})
              << '\n';
    if (const QString several = inventory.severalCablesFor(choice); !several.isEmpty())
        ctx.out() << several << '\n';
    if (const QString warning = inventory.brailleWarning(); !warning.isEmpty())
        ctx.out() << warning << '\n';
    ctx.out().flush();
    return ExitOk;
}

QSet<QString> identities(const CableInventory& inventory)
{
    QSet<QString> result;
    for (const CableEntry& e : inventory.list())
        result << e.identity;
    return result;
}

// Unplug, confirm, plug in: the device that appeared is the cable.
int find(CliContext& ctx, AppEnvironment& env, const CableInventory& inventory, int seconds)
{
    // The prompts go to stderr, which leaves standard output with just the device that was found.
    ctx.err() << strings().LoadString(Msg::FindUnplug) << " [Enter]" << Qt::endl;
    char line[256];
    // The line's content doesn't matter, only that Enter was pressed. A closed stdin ends the
    // command here, before any choice is changed.
    if (!std::fgets(line, sizeof line, stdin))
        return ExitUsage;
    // The snapshot has to follow the Enter: the unplugged cable is then absent from it and counts
    // as new when it returns. A cable still plugged in at this point is in the set and is skipped
    // for the whole wait.
    const QSet<QString> before = identities(inventory);
    ctx.err() << strings().Format(Msg::FindPlug, {seconds}) << Qt::endl;
    QElapsedTimer clock;
    clock.start();
    // The LL keeps the product in 64 bits; a wait of 3000000 seconds is 3000000000 ms, more than
    // an int holds.
    while (clock.elapsed() < seconds * 1000LL) {
        for (const CableEntry& e : inventory.list()) {
            if (before.contains(e.identity))
                continue;
            // A chip's cable shows as a USB device and as a serial port; the USB one is what "ftdi" opens.
            ctx.out() << strings().Format(Msg::FindFound, {CableInventory::describe(e)}) << Qt::endl;
            return store(ctx, env, e.identity) ? ExitOk : ExitFailure;
        }
        // The pause keeps the loop from spinning; the wait can overrun its limit by about one
        // round.
        QThread::msleep(200);
    }
    ctx.error(CableInventory::withTopic(Msg::FindNone, strings().Format(Msg::FindNone, {seconds})));
    return ExitFailure;
}

int cables(CliContext& ctx, const QStringList& arguments)
{
    // The take functions remove what they recognize, so they work on a copy, and whatever remains
    // in it is an error.
    QStringList args = arguments;
    const QString use = takeOption(args, {QStringLiteral("--use")});
    const bool any = takeFlag(args, {QStringLiteral("--any")});
    const bool findMine = takeFlag(args, {QStringLiteral("--find")});
    const QString wait = takeOption(args, {QStringLiteral("--wait")});
    bool waitOk = true;
    // A null string means that --wait was absent, which gives the default; a value that was given
    // has to parse.
    const int seconds = wait.isNull() ? 30 : wait.toInt(&waitOk);
    // The sum counts the actions asked for, so --any with --find gives 2 and is refused. A --use
    // at the end without a value stays in args and is caught by the first test.
    if (!args.isEmpty() || !waitOk || seconds <= 0 || int(!use.isNull()) + int(any) + int(findMine) > 1) {
        ctx.error(QStringLiteral("usage: kivocps-cli cables [--use CABLE | --any | --find [--wait SECONDS]]"));
        return ExitUsage;
    }
    AppEnvironment* env = ctx.environment();
    if (!env)
        return ExitFailure;
    const CableInventory inventory;
    if (any)
        return store(ctx, *env, QString()) ? ExitOk : ExitFailure;
    if (findMine)
        return find(ctx, *env, inventory, seconds);
    if (!use.isNull()) {
        // A number refers to the list as it is now, which may differ from one printed earlier if
        // devices have come or gone since.
        const QList<CableEntry> entries = inventory.list();
        const auto entry = named(entries, use);
        if (!entry) {
            QStringList names;
            for (const CableEntry& e : entries)
                names << e.identity;
            ctx.error(strings().Format(Msg::UnknownCableIdentity, {use, names.isEmpty() ? QStringLiteral("-") : names.join(QStringLiteral(", "))}));
            return ExitUsage;
        }
        return store(ctx, *env, entry->identity) ? ExitOk : ExitFailure;
    }
    // cableSpec() puts --cable before the stored choice, so the mark shows what a transfer with
    // the same options would open.
    return list(ctx, inventory, ctx.cableSpec());
}

// The static object registers the command during static initialization. The 30 seconds in the help
// repeat the default in cables(), so change both together.
CliCommandRegistrar registrar(
    {QStringLiteral("cables"), QStringLiteral("[--use CABLE | --any | --find [--wait SECONDS]]"),
     QStringLiteral("List the programming cables and USB serial ports; choose the cable to use."),
     QStringLiteral("Lists the USB cables of the programming cable's chip (vendor, product, serial number) and the USB "
                    "serial ports by their stable /dev/serial/by-id names, marks those that are programming cables "
                    "and the one a transfer would use. --use CABLE keeps a cable as the user's choice by its stable "
                    "identity (a number of the list, its identity such as ftdi:SERIAL or "
                    "tty:/dev/serial/by-id/NAME, or its device); transfers then use it wherever it is plugged in. "
                    "--any goes back to any programming cable. --find asks to unplug the cable, then to plug it in, "
                    "and chooses the device that appeared (waits 30 seconds, or --wait SECONDS). --cable and "
                    "KIVOCPS_CABLE still override the choice for one command."),
     cables});

} // namespace
} // namespace kivo::cli
