// The relay transport on the window's side: the socket and the poll timer. The protocol
// (queue, acknowledgement, rooms) is RelayLink's.
#include "shell/frmchat.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QTimer>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcRelay, "omens.relay")

namespace omens {

namespace {
constexpr qint64 kReceiveBuffer = 8192;
} // namespace

void TfrmChat::connectRelay() {
    link.client = [this] {
        return RelayLink::Client{state.sIdent, state.seatName(), state.iSeat, state.iClientCode,
                                 state.bOnline};
    };
    link.transmit = [this](const QByteArray &datagram) {
        if (udpChat->state() == QAbstractSocket::ConnectedState) udpChat->write(datagram);
    };
    link.dispatchMessage = [this](const QString &line) { DoMessage(line); };
    link.showRoomEntry = [this](int index) { cmbRoom->setCurrentIndex(index); };
    link.logException = [this](const QString &message) { LogException(message); };
    link.rejoined = [this] { catchUp(); };
    link.queueFull = [this](const QString &line) { queueRefused(line); };

    udpChat = new QUdpSocket(this);
    connect(udpChat, &QUdpSocket::errorOccurred, this,
            [this] { m_socketError = udpChat->errorString(); });
    udpChat->connectToHost(state.sRelayHost, state.iRelayPort);
}

void TfrmChat::Send(int code, const QString &text) {
    link.Send(code, text);
}

void TfrmChat::tmrChatTimer() {
    // The timer is off while the tick runs, so a long tick never overlaps the next one.
    tmrChat->stop();
    QString error;
    const std::optional<QByteArray> datagram = readDatagram(error);
    link.tick(datagram, error);
    if (link.sOUT.isEmpty()) bQueueFullTold = false;
    if (!m_closing) tmrChat->start();
}

std::optional<QByteArray> TfrmChat::readDatagram(QString &error) {
    std::optional<QByteArray> datagram;
    if (udpChat->hasPendingDatagrams()) {
        QByteArray data(kReceiveBuffer, Qt::Uninitialized);
        const qint64 n = udpChat->readDatagram(data.data(), kReceiveBuffer);
        if (n >= 0) {
            data.truncate(n);
            datagram = data;
        }
    }
    // A relay that is down makes every poll fail the same way: that is logged once, until
    // something else happens.
    if (datagram) {
        m_lastSocketError.clear();
    } else if (!m_socketError.isEmpty() && m_socketError != m_lastSocketError) {
        error = m_lastSocketError = m_socketError;
    }
    m_socketError.clear();
    return datagram;
}

void TfrmChat::Parse(const QString &line) {
    link.Parse(line);
}

void TfrmChat::DoUser(const QString &line) {
    link.DoUser(line);
}

void TfrmChat::cmbRoomClick() {
    link.chooseRoomEntry(cmbRoom->currentIndex());
}

} // namespace omens
