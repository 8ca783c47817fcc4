#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <random>

namespace omens::test {

// Stands between one client and the relay and loses a share of the datagrams each way, chosen
// by a seeded generator so a run can be repeated. It can also double datagrams, hold every one
// for a fixed time (a long round trip) and for a random time on top (datagrams overtake each
// other).
class LossyProxy : public QObject {
public:
    LossyProxy(quint16 relayPort, double loss, quint32 seed)
        : relayPort(relayPort), loss(loss), random(seed) {
        front.bind(QHostAddress(QHostAddress::LocalHost), 0);
        back.bind(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&front, &QUdpSocket::readyRead, this, [this] { pump(front, true); });
        connect(&back, &QUdpSocket::readyRead, this, [this] { pump(back, false); });
    }
    quint16 port() const { return front.localPort(); }
    int passed = 0; // datagrams passed on, both ways
    int lost = 0;   // datagrams dropped, both ways
    // While set, nothing passes either way: the link is down (Wi-Fi gone, cable out).
    bool cut = false;
    double doubled = 0; // share of the datagrams passed on twice, each way
    int delayMs = 0;    // every datagram waits this long, each way
    int jitterMs = 0;   // and up to this much longer, at random
    int copies = 0;     // datagrams passed on twice

private:
    bool lose() { return std::uniform_real_distribution<>(0, 1)(random) < loss; }
    void pump(QUdpSocket &from, bool up) {
        // Every turn reads at least once: Qt watches a socket again only after a read, and a
        // readyRead may come for datagrams an earlier turn already took. What is left past the
        // cap is read at the next turn; the socket stays readable and watched.
        for (int i = 0; i < 64; ++i) {
            QByteArray data(65536, Qt::Uninitialized);
            QHostAddress sender;
            quint16 senderPort = 0;
            const qint64 n = from.readDatagram(data.data(), data.size(), &sender, &senderPort);
            if (n < 0) {
                // Empty, or an error report in place of a datagram.
                if (!from.hasPendingDatagrams()) break;
                continue;
            }
            if (up) {
                clientAddress = sender;
                clientPort = senderPort;
            }
            if (cut || lose()) {
                ++lost;
                continue;
            }
            ++passed;
            const bool twice = doubled > 0 && chance(doubled);
            copies += twice ? 1 : 0;
            for (int copy = twice ? 2 : 1; copy > 0; --copy)
                pass(data.left(n), up);
        }
    }
    bool chance(double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; }
    void pass(const QByteArray &datagram, bool up) {
        const int wait =
            delayMs + (jitterMs > 0 ? std::uniform_int_distribution<>(0, jitterMs)(random) : 0);
        auto write = [this, datagram, up] {
            if (up)
                back.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), relayPort);
            else if (clientPort != 0)
                front.writeDatagram(datagram, clientAddress, clientPort);
        };
        if (wait <= 0)
            write();
        else
            QTimer::singleShot(wait, Qt::PreciseTimer, this, write);
    }

public:
    quint16 relayPort; // where datagrams go on; a restarted relay may listen elsewhere

private:
    QUdpSocket front;
    QUdpSocket back;
    QHostAddress clientAddress;
    quint16 clientPort = 0;
    double loss;
    std::mt19937 random;
};

} // namespace omens::test
