#pragma once

// Several real clients playing through a real relay on 127.0.0.1, in one process.
#include "client/frmchat.h"

#include "lossyproxy.h"
#include "recorders.h"

#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace omens::test {

// omens-relay on a free port of 127.0.0.1; stopped with SIGTERM when it goes.
class RelayProcess {
public:
    ~RelayProcess();
    // On a free port, or on the given one (a restart where clients expect it).
    bool start(int holdMs = 200, quint16 onPort = 0);
    // Stops it as a user would; its exit code, or -1.
    int stop();
    // Ends it at once, as a power cut would (SIGKILL).
    void kill();
    // Everything it has logged so far.
    const QByteArray &readLog();
    quint16 port = 0;
    QByteArray log;

private:
    QProcess m_process;
};

struct ClientOptions {
    int seat = 0;
    std::array<QString, 4> names{QStringLiteral("Player 1"), QStringLiteral("Player 2"),
                                 QStringLiteral("Player 3"), QStringLiteral("Player 4")};
    int room = 50;
    // Share of datagrams lost each way between this client and the relay (0 and nothing below:
    // direct).
    double loss = 0;
    // Each way: every datagram held this long, and up to jitterMs longer at random; a share of
    // them passed on twice.
    int delayMs = 0;
    int jitterMs = 0;
    double doubled = 0;
    quint32 seed = 1;
    // The client's relay tick; the product's is 250 ms, long games run faster.
    int tickMs = 250;
    // A folder whose Cards/, Rules/ and Wav/ the client sees beside itself (none: drawn
    // stand-ins for the pictures).
    QString assetDir{};
    // Shuffles with a generator of this seed (0: seeded from the clock, as the product does), so
    // a dealer deals the same cards at every run.
    quint32 deckSeed = 0;
    // The relay's port on 127.0.0.1 (0: the harness's relay), for a client that is to find no
    // relay there.
    quint16 relayPort = 0;
    // Behind a line (without loss unless said) that a test can cut.
    bool cuttable = false;
    // How long a seat may be silent before the computer plays it.
    qint64 goneMs = 60000;
    // The base folder of a client that ran before (crashClient's), for one started again there;
    // empty: a fresh folder of its own.
    QString baseDir{};
};

class Harness {
public:
    Harness() = default;
    ~Harness();
    Harness(const Harness &) = delete;
    Harness &operator=(const Harness &) = delete;

    bool startRelay(int holdMs = 200);
    // Stops the relay and starts a new one on the same port (its memory of clients is lost).
    bool restartRelay(int holdMs = 200);
    RelayProcess &relay() { return m_relay; }

    // A client with its own base folder and settings (seat, names, room, this relay), shown.
    TfrmChat &addClient(const ClientOptions &options = {});
    TfrmChat &client(int i) { return *m_clients.at(size_t(i))->window; }
    int count() const { return int(m_clients.size()); }
    // Client i's process ends at once, as if killed: no goodbye, nothing written on the way out.
    // It leaves the list (the clients after it move up); its base folder is returned, kept for a
    // client started again there.
    QString crashClient(int i);
    // The lossy line in front of client i, or none.
    LossyProxy *proxy(int i) const { return m_clients.at(size_t(i))->proxy.get(); }
    QString baseDir(int i) const { return m_clients.at(size_t(i))->path + u'/'; }

    // Lets the clocks run until the condition holds or the time is up.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);
    // Until every client is known to the relay and has nothing waiting for it.
    bool waitJoined(int timeoutMs = 10000);
    // Until every client has had nothing waiting for the relay (all it sent was taken) for
    // longer than a tick, so that what the relay passed on was read.
    bool waitQuiet(int timeoutMs = 10000);
    static constexpr int kQuietMs = 400;

    // The ball and card slot tables of all clients agree; otherwise what differs.
    bool tablesEqual() const { return tablesDiff().isEmpty(); }
    QString tablesDiff() const;

    // What client i said (in order), and the game commands it submitted.
    QStringList said(int i) const { return m_clients.at(size_t(i))->speech->entries(); }
    QStringList submitted(int i) const { return m_clients.at(size_t(i))->submitted; }
    QStringList received(int i) const { return m_clients.at(size_t(i))->received; }

private:
    struct Entry {
        QTemporaryDir dir;
        QString path; // dir's, or the folder of a client that ran before
        std::shared_ptr<RecordLog> speech = std::make_shared<RecordLog>();
        QStringList submitted;
        QStringList received;
        std::unique_ptr<LossyProxy> proxy;
        std::unique_ptr<TfrmChat> window;
    };
    RelayProcess m_relay;
    std::vector<std::unique_ptr<Entry>> m_clients;
    std::vector<std::unique_ptr<Entry>> m_crashed;
};

// The commands without the requests for the current board and cards that a client sends by
// itself whenever it joins a room.
inline QStringList withoutCatchUp(QStringList commands) {
    commands.removeAll(QStringLiteral("[ask=1]"));
    return commands;
}

// A relay, four clients in room 50 (one a seat, each behind a line losing that share of the
// datagrams) and a game started at Yellow, the dealer; true once every table agrees.
bool startFourPlayerGame(Harness &net, double loss = 0);
// The same with every client's line to the relay as line says (loss, delays, doubling).
bool startFourPlayerGame(Harness &net, const ClientOptions &line);

} // namespace omens::test
