// Program entry: one main window and the event loop.
#include "shell/frmchat.h"
#include "shell/platform.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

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

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // The name names the per-user data folder (~/.local/share/omens-and-graces) and, with the
    // desktop file name, lets the desktop match the window to its launcher and icon.
    QApplication::setApplicationName(QStringLiteral("omens-and-graces"));
    QApplication::setApplicationDisplayName(QStringLiteral("Omens & Graces"));
    QGuiApplication::setDesktopFileName(QStringLiteral("omens-and-graces"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    QApplication::setQuitOnLastWindowClosed(true);

    const QString baseDir =
        omens::chooseBaseDir(omens::executableFolder(), omens::underDebugger(), QDir::homePath());
    // Pictures and sounds are read from the base folder; the settings, awards and logs stay
    // there too unless this user cannot write it (an installed client).
    const QString dataDir =
        omens::chooseDataDir(baseDir, omens::folderWritable(baseDir),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    auto *frmChat = new omens::TfrmChat(baseDir, dataDir);
    frmChat->setAttribute(Qt::WA_DeleteOnClose);
    closeOnSignals(frmChat);
    frmChat->show();
    return app.exec();
}
