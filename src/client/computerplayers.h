#pragma once

#include "net/relayaddress.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <optional>

class QProcess;
class QTimer;
class QUdpSocket;

namespace omens {

// The omens-bot processes that play the seats marked as computer players, and the relay started
// for them on this machine when none answered at 127.0.0.1. A process is ended with SIGTERM and
// killed a second later if it is still there; none outlives this object, and on Linux none
// outlives the client's process either, however that ends.
class ComputerPlayers : public QObject {
    Q_OBJECT
public:
    // What a seat's player is started with; a change restarts it.
    struct Player {
        QString name;
        RelayAddress relay;
        int room = 50;
        int pace = 1200;
        QString stateDir; // where it keeps its running game (the window's own state folder)
        QString level = QStringLiteral("normal"); // omens-bot's --level
        friend bool operator==(const Player &, const Player &) = default;
    };
    // One entry per seat; none for a seat the computer does not play.
    using Wanted = std::array<std::optional<Player>, 4>;

    explicit ComputerPlayers(QObject *parent = nullptr);
    ~ComputerPlayers() override;

    // Seats marked in the setup (Yellow never), the pause before each action, in ms, and the
    // level they play at (easy, normal or hard).
    std::array<bool, 4> marks{};
    int pace = 1200;
    QString level = QStringLiteral("normal");

    // Where omens-bot and omens-relay are looked for first: the client's own folder unless set;
    // then the folders of PATH.
    void setProgramFolder(const QString &folder) { m_folder = folder; }
    QString program(const QString &name) const;

    // Makes the running players what is wanted: stops those not wanted or wanted otherwise,
    // starts those missing. relayHeard: the client hears its relay now. Otherwise the relay is
    // asked first, and a relay that does not answer at 127.0.0.1 is started here beforehand.
    void update(const Wanted &wanted, bool relayHeard);
    // The client's own relay: when the relay is this machine's and nothing answers there, one is
    // started here (and ended with the rest); a relay elsewhere is left alone.
    void ensureRelay(const RelayAddress &relay);
    // Ends every player (not the relay), without waiting.
    void stopAll();
    // Ends everything, the relay too, and waits until it has gone (the window closes).
    void shutdown();

    bool running(int seat) const;
    int runningCount() const;
    // The process ids of a seat's player and of the relay started here, 0 for none.
    qint64 processId(int seat) const;
    qint64 relayProcessId() const;
    // True while a process asked to end has not ended yet.
    bool stopping() const;

signals:
    // A seat's player ended without being asked to; why, for the log.
    void lost(int seat, const QString &why);

private:
    struct Running {
        QPointer<QProcess> process;
        Player player;
    };
    void apply(const Wanted &wanted);
    void startPlayer(int seat, const Player &player);
    void startRelay(const RelayAddress &relay);
    // SIGTERM now, SIGKILL in a second if it is still there; it deletes itself when gone.
    void end(QProcess *process);
    void probeRelay(const RelayAddress &relay);
    void probeDone(bool answered);
    // chatty: what it writes to stderr is logged as detail only.
    QProcess *newProcess(const QString &what, bool chatty);

    std::array<Running, 4> m_players;
    QPointer<QProcess> m_relay;
    quint16 m_relayPort = 0;
    QString m_folder;
    // While the relay is asked whether it is there, what is to start when it has answered, and
    // whether the relay itself is wanted regardless.
    std::optional<Wanted> m_pending;
    bool m_relayWanted = false;
    quint16 m_probePort = 0;
    QUdpSocket *m_probe = nullptr;
    QTimer *m_probeTimer = nullptr;
};

} // namespace omens
