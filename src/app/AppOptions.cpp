/*
 * Turns the arguments of the program into an AppOptions value and holds the usage text that
 * describes them. parse walks the list once from left to right, filling the fields as it goes, and
 * reports a malformed command line through the error field instead of throwing. Option values are
 * stored as typed, without a check of their content.
 */
#include "app/AppOptions.h"

namespace kivo::app {

AppOptions AppOptions::parse(const QStringList& arguments)
{
    AppOptions o;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Takes the value from the same argument or from the next one. "--cable=tty:/dev/x" gives
        // "tty:/dev/x"; only the first equals sign splits, so later ones stay in the value.
        // "--user-hive=" stores an empty text without an error.
        const auto value = [&](QString& target) {
            const qsizetype eq = a.indexOf(u'=');
            if (eq > 0) {
                target = a.mid(eq + 1);
            } else if (i + 1 < arguments.size()) {
                // Advancing i consumes the value, so the loop doesn't read it again as a profile.
                // The next argument is taken even when it starts with a dash.
                target = arguments[++i];
            } else {
                o.error = QStringLiteral("%1 needs a value").arg(a);
            }
        };
        // Only options with a value are matched by this part. Plain flags are compared with the
        // whole argument, so "--help=1" ends as an unknown option.
        const QString name = a.section(u'=', 0, 0);
        if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            o.help = true;
        else if (a == QLatin1String("--version"))
            o.version = true;
        else if (a == QLatin1String("--no-splash"))
            o.splash = false;
        else if (a == QLatin1String("--quit-when-shown"))
            o.quitWhenShown = true;
        else if (name == QLatin1String("--machine-hive"))
            value(o.machineHive);
        else if (name == QLatin1String("--user-hive"))
            value(o.userHive);
        else if (name == QLatin1String("--cable"))
            value(o.cable);
        else if (a == QLatin1String("--"))
            o.files << arguments.mid(i + 1), i = int(arguments.size());
        else if (a.startsWith(u'-') && a.size() > 1)
            o.error = QStringLiteral("unknown option %1 (see kivocps --help)").arg(a);
        else
            o.files << a;
        // The first error ends the parse; fields set by earlier arguments keep their values.
        if (!o.error.isEmpty())
            break;
    }
    return o;
}

QString AppOptions::helpText()
{
    return QStringLiteral(
        "Usage: kivocps [options] [PROFILE...]\n"
        "\n"
        "Programming software of the Q5 & Q7 radios. Opens each PROFILE (.rc9) given.\n"
        "\n"
        "Options:\n"
        "  --machine-hive FILE   machine settings (default: <prefix>/etc/kivocps/machine.ini, or $KIVOCPS_MACHINE_HIVE)\n"
        "  --user-hive FILE      user settings (default: ~/.config/kivocps/user.ini, or $KIVOCPS_USER_HIVE)\n"
        "  --cable DRIVER        ftdi, ftdi:SERIAL, tty:PATH, sim:demo:TEMPLATE or sim:RADIOFILE (or\n"
        "                        $KIVOCPS_CABLE); without either, the cable chosen in Device > Cable..., else\n"
        "                        any USB programming cable. sim: is a demo radio: nothing is\n"
        "                        programmed, the window says so, and a cable plugged in ends the demo\n"
        "  --no-splash           start without the start-up picture\n"
        "  --quit-when-shown     end after the main window's first paint on screen, with a PROFILE after its\n"
        "                        window's (start-up measurements)\n"
        "  --version             print the program's version\n"
        "  -h, --help            this text\n"
        "\n"
        "Exit codes: 0 normal end, 1 start-up failed (its message was shown), 2 wrong usage.\n");
}

} // namespace kivo::app
