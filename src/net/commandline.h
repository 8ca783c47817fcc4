#pragma once

#include "net/headlessclient.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>

// What the programs without a window share on their command lines and at their end.
namespace omens {

// Walks "--name value" and "--name=value" arguments. For each option the callback is given the
// name and a way to take its value (false, with the error set, when it has none). The callback
// answers whether it knew the option; the first unknown one or error ends the walk.
class ArgumentWalk {
public:
    using Take = std::function<bool(QString &value)>;
    using Handler = std::function<bool(const QString &option, const Take &take)>;

    // The error of the walk, empty when every argument was known and well formed.
    static QString walk(const QStringList &arguments, const Handler &handler, QString &error);
};

// The options every relay client takes: --relay, --room, --name, --state-dir, --gone-after
// (how long a seat may be silent before a computer player takes it over), --table CODE,
// --new-table and --table-name NAME; --seat is checked against the seats given. True when the
// option was one of them (error set when its value is bad).
bool takeClientOption(const QString &option, const ArgumentWalk::Take &take,
                      HeadlessOptions &client, QString &error, const QList<int> &seats);

// SIGINT and SIGTERM run `leave` on the event loop (leaving the room, so the relay and the
// others hear of it), then the application quits.
void leaveOnSignals(QCoreApplication &app, std::function<void()> leave);

// Runs `then` once the relay has taken the client's announcement (a game's lines must follow
// it in the room), at its table when it asked for one.
void whenAnnounced(HeadlessClient &client, std::function<void()> then);

// Prints "table CODE" when the client is at its table; a table or seat the relay turns down
// (and a relay that never answers about tables) ends the program with code 3, saying why.
void reportTables(HeadlessClient &client, const char *program);

} // namespace omens
