#pragma once

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <random>

namespace omens::test {

// Stands between one client and the relay and loses a share of the datagrams each way, chosen
// by a seeded generator so a run can be repeated.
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
            if (up)
                back.writeDatagram(data.left(n), QHostAddress(QHostAddress::LocalHost), relayPort);
            else if (clientPort != 0)
                front.writeDatagram(data.left(n), clientAddress, clientPort);
        }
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
