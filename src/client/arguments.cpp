/*
 * Turns the arguments after the program's name into a ClientArguments in one left-to-right pass:
 * flags for help and version, and a relay address in either of two spellings. A missing relay
 * value stops the scan with an error. Arguments it does not know pass through unread, and a
 * repeated --relay keeps the last value.
 */
#include "client/arguments.h"

namespace omens {

ClientArguments parseClientArguments(const QStringList &arguments) {
    ClientArguments a;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // All three spellings set the same flag. Help does not stop the scan, so a later error is
        // still reported.
        if (arg == u"--help" || arg == u"-h" || arg == u"-?") {
            a.help = true;
        } else if (arg == u"--version") {
            a.version = true;
        } else if (arg == u"--relay") {
            // --relay as the last argument has no value to take, so the scan ends here and any
            // arguments after it are never read.
            if (i + 1 >= arguments.size()) {
                a.error = QStringLiteral("--relay needs an address: --relay HOST[:PORT]");
                return a;
            }
            // The pre-increment consumes the value, so it is not read again as an option: "--relay
            // --help" sets relay to "--help" and leaves help false.
            a.relay = arguments.at(++i);
        } else if (arg.startsWith(u"--relay=")) {
            // mid(8) drops the eight characters of "--relay=", so "--relay=" alone gives an empty
            // relay, not an error.
            a.relay = arg.mid(8);
        }
    }
    return a;
}

QString clientUsage() {
    return QStringLiteral(
        "Usage: omens [--relay HOST[:PORT]] [--help] [--version]\n"
        "Omens & Graces: a board and card game for four seats, played through a relay server.\n"
        "\n"
        "  --relay HOST[:PORT]  play through this relay: a host name, an IPv4 address, or an\n"
        "                       IPv6 address in brackets ([::1]:5500); the port is 5500\n"
        "                       unless given. Kept in Inifile.ini (Relay=) for later starts.\n"
        "  --help               print this text and exit\n"
        "  --version            print the version and exit\n"
        "\n"
        "Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n");
}

} // namespace omens
