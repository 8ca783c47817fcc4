// Program entry: one main window and the event loop.
#include "client/arguments.h"
#include "client/atspiguard.h"
#include "client/frmchat.h"
#include "net/platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcClient)

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Ctrl+C in the terminal and SIGTERM close the window as its close button does, so the
// settings are written and the relay hears that we left.
void closeOnSignals(QWidget *window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
        window->close();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Milliseconds since the kernel created this process, so the loader's work counts too; the
// clock since main began when /proc cannot tell.
qint64 msSinceProcessStart(const QElapsedTimer &sinceMain) {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // The fields after the command name, which ends at the last ')': state is field 3 and
        // starttime (clock ticks after boot) field 22.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        bool ok = false;
        const qint64 startTicks = fields.size() > 19 ? fields[19].toLongLong(&ok) : 0;
        timespec now{};
        if (ok && ::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
            const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
            return nowMs - startTicks * 1000 / ::sysconf(_SC_CLK_TCK);
        }
    }
    return sinceMain.elapsed();
}

// With OMENS_REPORT_FIRST_PAINT set, the window's first paint prints "first-paint-ms <N>" to
// stderr, N counted from the start of the process (start-up time measurements read it).
class FirstPaintReport : public QObject {
public:
    FirstPaintReport(const QElapsedTimer &sinceMain, QObject *parent)
        : QObject(parent), m_sinceMain(sinceMain) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            std::fprintf(stderr, "first-paint-ms %lld\n", msSinceProcessStart(m_sinceMain));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QElapsedTimer m_sinceMain;
};

} // namespace

int main(int argc, char *argv[]) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    // The command line first: --help and --version print and end before Qt wants a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const omens::ClientArguments options = omens::parseClientArguments(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "omens: %s\n\n%s", qPrintable(options.error),
                     qPrintable(omens::clientUsage()));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(omens::clientUsage()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("omens (Omens & Graces) %s\n", OMENS_VERSION);
        return 0;
    }
    // A --relay that is no address is refused, and the default relay used for this run.
    std::optional<omens::RelayAddress> relay;
    bool keepRelay = false;
    if (options.relay) {
        const omens::RelayAddressParse parsed = omens::parseRelayAddress(*options.relay);
        keepRelay = parsed.address.has_value();
        relay = parsed.address.value_or(omens::RelayAddress{});
        if (!parsed.address)
            std::fprintf(stderr, "omens: --relay %s is refused: %s; playing through %s\n",
                         qPrintable(*options.relay), qPrintable(parsed.error),
                         qPrintable(relay->display()));
    }

    QApplication app(argc, argv);
    // The name, with the desktop file name, lets the desktop match the window to its launcher
    // and icon.
    QApplication::setApplicationName(QStringLiteral("omens-and-graces"));
    QApplication::setApplicationDisplayName(QStringLiteral("Omens & Graces"));
    QGuiApplication::setDesktopFileName(QStringLiteral("omens-and-graces"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    QApplication::setQuitOnLastWindowClosed(true);
    // Screen readers and other accessibility tools must not be able to end the game.
    omens::guardAccessibilityBridge();

    const QString baseDir = omens::chooseBaseDir(omens::pictureFolder(omens::executableFolder()),
                                                 omens::underDebugger(), QDir::homePath());
    if (omens::hasPictures(baseDir))
        qCInfo(lcClient).noquote() << "pictures and sounds from" << baseDir;
    else
        qCWarning(lcClient).noquote()
            << "no pictures in" << baseDir
            << "(nor beside the program or in share/omens-and-graces above it): the cards show "
               "placeholders";
    // Pictures and sounds are read from the base folder; the settings, awards and logs stay
    // there too unless this user cannot write it (an installed client): then they go to the
    // user's config, data and state folders.
    const omens::UserFolders folders = omens::chooseUserFolders(
        baseDir, omens::folderWritable(baseDir),
        omens::xdgUserFolders(QProcessEnvironment::systemEnvironment(), QDir::homePath()));
    for (const QString &line : omens::moveOldUserFiles(folders))
        qCInfo(lcClient).noquote() << line;
    // Closing only hides the window; it goes when the event loop has ended, so a close that
    // comes during one of its waits never frees it under that wait.
    // With no relay answering on this machine's address it plays through, the window starts
    // one of its own, as `make play` does.
    omens::ClientServices services;
    services.ownRelay = true;
    omens::TfrmChat window(baseDir, folders, std::move(services));
    auto *frmChat = &window;
    // Before the first tick: nothing has gone to the relay of the settings yet.
    if (relay) frmChat->setRelay(*relay, keepRelay);
    closeOnSignals(frmChat);
    if (qEnvironmentVariableIsSet("OMENS_REPORT_FIRST_PAINT"))
        frmChat->installEventFilter(new FirstPaintReport(sinceMain, frmChat));
    frmChat->show();
    return app.exec();
}
