/*
 * Parses the command lines of the windowless programs and wires how they report and end.
 * ArgumentWalk::walk splits each argument into a name and an optional inline value, then hands the
 * name and a Take closure to a handler. takeClientOption is such a handler for the relay-client
 * options; it writes into HeadlessOptions and the shared error string. leaveOnSignals moves SIGINT
 * and SIGTERM through a socket pair into the Qt event loop, so the leave callback runs outside the
 * signal handler. whenAnnounced polls until the client has nothing pending, and reportTables
 * prints table outcomes or exits with code 3.
 */
#include "net/commandline.h"

#include "game/tables.h"
#include "net/platform.h"

#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace omens {

namespace {

// Socket pair shared by onSignal and the notifier of leaveOnSignals: index 1 is written in the
// handler, index 0 read on the event loop; both stay -1 until socketpair succeeds.
int signalPipe[2] = {-1, -1};

// Runs in signal context, so it only writes one byte (write is async-signal-safe); the real
// leaving happens when the event loop notices the byte.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

} // namespace

QString ArgumentWalk::walk(const QStringList &arguments, const Handler &handler, QString &error) {
    // Stops at the first error, whether Take or the unknown-option branch set it, so only the
    // first problem is reported.
    for (int i = 0; i < arguments.size() && error.isEmpty(); ++i) {
        QString arg = arguments[i];
        QString inlineValue;
        bool hasValue = false;
        // Only "--" options with '=' are split, at the first '=': "--name=a=b" gives option
        // "--name" and value "a=b"; "-h" style arguments stay whole.
        if (arg.startsWith(QStringLiteral("--")) && arg.contains(u'=')) {
            inlineValue = arg.mid(arg.indexOf(u'=') + 1);
            arg = arg.left(arg.indexOf(u'='));
            hasValue = true;
        }
        // Takes the inline value if there was one, else the next argument, advancing i so the
        // outer loop skips it: for ["--room","51"], i goes 0 to 1 inside take, then to 2.
        const Take take = [&](QString &value) {
            if (hasValue) {
                value = inlineValue;
                return true;
            }
            // A missing trailing value sets "--room needs a value" and returns false; handlers
            // still answer true then, so the error is not replaced by "unknown option".
            if (i + 1 >= arguments.size()) {
                error = arg + QStringLiteral(" needs a value");
                return false;
            }
            value = arguments[++i];
            return true;
        };
        // A handler's own error takes precedence over "unknown option".
        if (!handler(arg, take) && error.isEmpty())
            error = QStringLiteral("unknown option %1").arg(arg);
    }
    return error;
}

// Every matched branch returns true, even when it set error, so walk never adds "unknown option"
// on top of a bad value.
bool takeClientOption(const QString &option, const ArgumentWalk::Take &take,
                      HeadlessOptions &client, QString &error, const QList<int> &seats) {
    QString value;
    if (option == QStringLiteral("--relay")) {
        if (!take(value)) return true;
        const RelayAddressParse parsed = parseRelayAddress(value);
        if (!parsed.address)
            error = QStringLiteral("--relay %1 is refused: %2").arg(value, parsed.error);
        else
            client.relay = *parsed.address;
        return true;
    }
    if (option == QStringLiteral("--room")) {
        if (!take(value)) return true;
        bool ok = false;
        const int room = value.toInt(&ok);
        // Only 50 and 51 are accepted; text that is not a whole number, such as "50x", fails
        // toInt.
        if (!ok || (room != 50 && room != 51))
            error = QStringLiteral("--room must be 50 or 51, not %1").arg(value);
        else
            client.room = room;
        return true;
    }
    if (option == QStringLiteral("--seat")) {
        if (!take(value)) return true;
        bool ok = false;
        const int seat = value.toInt(&ok);
        // The message lists the allowed seats: with {0,1,2,3,5} and value 7 it reads "--seat must
        // be 0, 1, 2, 3 or 5, not 7". takeLast needs seats to be non-empty.
        if (!ok || !seats.contains(seat)) {
            QStringList names;
            for (int s : seats)
                names << QString::number(s);
            const QString last = names.takeLast();
            error = QStringLiteral("--seat must be %1 or %2, not %3")
                        .arg(names.join(QStringLiteral(", ")), last, value);
        } else {
            client.seat = seat;
        }
        return true;
    }
    if (option == QStringLiteral("--gone-after")) {
        if (!take(value)) return true;
        bool ok = false;
        const double seconds = value.toDouble(&ok);
        // Fractions are allowed and truncated to milliseconds: "1.5" gives 1500.
        if (!ok || seconds < 1 || seconds > 3600)
            error = QStringLiteral("--gone-after must be 1 to 3600 seconds, not %1").arg(value);
        else
            client.goneMs = qint64(seconds * 1000);
        return true;
    }
    if (option == QStringLiteral("--name")) {
        if (take(value)) client.name = value;
        return true;
    }
    if (option == QStringLiteral("--table")) {
        if (!take(value)) return true;
        if (const std::optional<QString> code = tables::readCode(value))
            client.table = *code;
        else
            error = QStringLiteral("--table needs a code of six letters and digits, not \"%1\"")
                        .arg(value);
        return true;
    }
    // Takes no value; it only sets the flag.
    if (option == QStringLiteral("--new-table")) {
        client.newTable = true;
        return true;
    }
    // Naming a table also asks for a new one, so --new-table need not be given with it.
    if (option == QStringLiteral("--table-name")) {
        if (take(value)) {
            client.newTable = true;
            client.tableName = value;
        }
        return true;
    }
    if (option == QStringLiteral("--state-dir")) {
        if (take(value)) {
            if (value.isEmpty())
                error = QStringLiteral("--state-dir needs a folder");
            else
                client.stateDir = withSeparator(value);
        }
        return true;
    }
    // False means not a client option; walk then reports it as unknown unless error is already
    // set.
    return false;
}

void leaveOnSignals(QCoreApplication &app, std::function<void()> leave) {
    // If the pair cannot be made, nothing is installed and the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    // Owned by app, so it lives as long as the application.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [leave = std::move(leave)] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
        leave();
        // Quits only after leave has run, so the goodbye is issued before the event loop ends.
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void whenAnnounced(HeadlessClient &client, std::function<void()> then) {
    // Parented to the client, so it is deleted with it if the condition is never met.
    auto *wait = new QTimer(&client);
    wait->setInterval(100);
    QObject::connect(wait, &QTimer::timeout, &client, [&client, wait, then = std::move(then)] {
        // Each 100 ms tick returns early while the link's marker is "10", lines are still queued,
        // or the client still awaits its table; the first tick where none holds runs then exactly
        // once.
        if (client.link.marker() == QStringLiteral("10") || !client.link.queued().isEmpty() ||
            client.awaitingTable())
            return;
        wait->stop();
        // deleteLater, not delete, because this runs inside the timer's own timeout slot.
        wait->deleteLater();
        then();
    });
    wait->start();
}

void reportTables(HeadlessClient &client, const char *program) {
    QObject::connect(&client, &HeadlessClient::tableEntered, &client, [](const QString &code) {
        std::printf("table %s\n", qPrintable(code));
        // Flushed so that a script reading the pipe sees the code at once.
        std::fflush(stdout);
    });
    QObject::connect(&client, &HeadlessClient::tableRefused, &client,
                     [program](const QString &sentence) {
                         std::fprintf(stderr, "%s: %s\n", program, qPrintable(sentence));
                         // Code 3 leaves the event loop, and main returns it from app.exec().
                         QCoreApplication::exit(3);
                     });
    // A relay of an earlier version knows no tables and never answers.
    QTimer::singleShot(15000, &client, [&client, program] {
        // Once the table is entered, or when none was asked for, the timer does nothing.
        if (!client.awaitingTable()) return;
        std::fprintf(stderr, "%s: the relay did not answer about tables (an earlier version?)\n",
                     program);
        QCoreApplication::exit(3);
    });
}

} // namespace omens
