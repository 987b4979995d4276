/*
 * Prints or stores three dealer texts, kept per user-interface language in the registry of the
 * environment. dealer() checks the action and gets the environment, then hands over to show() or
 * set(). Stored texts separate lines with CR LF, so set() converts its input through storedForm()
 * and show() splits at the same separator. set() checks the whole command line before its single
 * store call, so a refused text or a wrong option leaves the stored texts as they were.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "settings/AppEnvironment.h"

#include <tuple>

namespace kivo::cli {
namespace {

constexpr int kMaxCharacters = 250; // what the dialog's fields take


// Stored texts separate lines with CR LF; a terminal gives LF.
QString storedForm(QString text)
{
    // Pairs are reduced to LF first, otherwise the second step would turn an existing CR LF into
    // CR CR LF. "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

int show(CliContext& ctx, AppEnvironment& env)
{
    const auto texts = env.registry().readDealerTextsForDialog(env.languageKey());
    if (!texts)
        return ExitFailure;
    const StringTable& strings = StringTable::Process();
    const std::pair<int, QString> columns[] = {
        {Msg::DealerInformation, texts->left}, {Msg::Notes, texts->middle}, {Msg::ContactInformation, texts->right}};
    for (const auto& [label, text] : columns) {
        ctx.out() << strings.LoadString(label) << ":\n";
        // Splitting an empty text still yields one empty part; the test inside keeps it from
        // printing an indented blank line. Blank lines within a text are kept.
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts))
            if (!text.isEmpty())
                ctx.out() << "  " << line << '\n';
    }
    ctx.out().flush();
    return ExitOk;
}

int set(CliContext& ctx, AppEnvironment& env, QStringList& args)
{
    const StringTable& strings = StringTable::Process();
    // Only the texts given are stored: the others stay as they are, even when another set stores them
    // at the same time.
    DealerTexts texts;
    // Member pointers let one loop fill whichever field an option names, and tell the store call
    // which fields count. With only --right given, left and middle in texts are empty but not
    // listed here.
    QList<QString DealerTexts::*> given;
    const std::tuple<const char*, QString DealerTexts::*, int> fields[] = {
        {"--left", &DealerTexts::left, Msg::DealerInformation},
        {"--middle", &DealerTexts::middle, Msg::Notes},
        {"--right", &DealerTexts::right, Msg::ContactInformation}};
    QStringList changed;
    for (const auto& [option, field, label] : fields) {
        const QString text = takeOption(args, {QString::fromLatin1(option)});
        // Null means the option is absent. An empty but given text passes on and is stored, which
        // is how a column is cleared.
        if (text.isNull())
            continue;
        texts.*field = storedForm(text);
        given << field;
        // Measured on the stored form, where a line break counts as two characters: 249 characters
        // and one break make 251 and are refused.
        if ((texts.*field).size() > kMaxCharacters) {
            ctx.error(strings.Format(Msg::DealerTextTooLong, {strings.LoadString(label), kMaxCharacters}));
            return ExitRefused;
        }
        changed << strings.LoadString(label);
    }
    // The loop has taken out the known options, so whatever remains is unknown; an empty changed
    // list means that no text was given.
    if (!args.isEmpty() || changed.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli dealer set [--left TEXT] [--middle TEXT] [--right TEXT]"));
        return ExitUsage;
    }
    if (!env.registry().storeDealerFields(env.languageKey(), texts, given))
        return ExitFailure;
    ctx.done(strings.Format(Msg::DealerTextsStored, {changed.join(QStringLiteral(", "))}));
    return ExitOk;
}

int dealer(CliContext& ctx, QStringList args)
{
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    // "show" passes only without further arguments, "set" passes with any, since set() checks its
    // own. A missing action is an empty string and fails both tests.
    if ((action != QLatin1String("show") || !args.isEmpty()) && action != QLatin1String("set")) {
        ctx.error(QStringLiteral("usage: kivocps-cli dealer show | dealer set [--left TEXT] [--middle TEXT] [--right TEXT]"));
        return ExitUsage;
    }
    AppEnvironment* env = ctx.environment();
    if (!env)
        return ExitFailure;
    return action == QLatin1String("show") ? show(ctx, *env) : set(ctx, *env, args);
}

CliCommandRegistrar registrar(
    {QStringLiteral("dealer"), QStringLiteral("show | set [--left TEXT] [--middle TEXT] [--right TEXT]"),
     QStringLiteral("Show or store the dealer texts that the customer handout prints at its foot."),
     QStringLiteral("The three texts (dealer information, notes, contact information) belong to the user and "
                    "the user-interface language. \"show\" prints them as the dialog reads them (a stored value "
                    "over 502 bytes is refused with its message). \"set\" stores the texts given and keeps the "
                    "others; a line break in a text is kept, each text holds at most 250 characters (exit 3 "
                    "when longer). An empty TEXT (\"\") stores an empty column. The texts are empty until "
                    "the dealer sets them."),
     dealer});

} // namespace
} // namespace kivo::cli
