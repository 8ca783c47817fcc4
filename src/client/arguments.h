#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The client's command line. Read before anything of Qt starts, so --help and --version need no
// display; options it does not know are left to Qt (-platform, -style, ...).
namespace omens {

struct ClientArguments {
    bool help = false;
    bool version = false;
    std::optional<QString> relay; // --relay HOST[:PORT] or --relay=HOST[:PORT], as given
    QString error;                // a malformed command line: print it with the usage, exit 2
};

// The arguments after the program's name.
ClientArguments parseClientArguments(const QStringList &arguments);
QString clientUsage();

} // namespace omens
