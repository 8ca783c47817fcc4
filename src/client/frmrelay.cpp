/*
 * Lets the player see and change the relay the main window plays through. The constructor lays out
 * a prompt, the address box, a Connect button and a wrapping state line in a grid, fills the box
 * from the main window's relay host and port, and starts a 500 ms timer. Enter or Connect hands
 * the typed text to the main window's setRelayAddress: an error text is kept as the refusal and a
 * spoken message is given, while success clears it. showState rebuilds the state line from the
 * main window's relay connection, and typing in the box drops any refusal.
 */
#include "client/frmrelay.h"

#include "client/frmchat.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace omens {

TfrmRelay::TfrmRelay(TfrmChat *main)
    : QWidget(main, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      frmChat(main), m_refresh(new QTimer(this)) {
    setObjectName(QStringLiteral("frmRelay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Relay"));
    QFont face(QStringLiteral("DejaVu Sans Condensed"));
    face.setPixelSize(12);
    setFont(face);

    auto *prompt = new QLabel(QStringLiteral("Relay address (host or host:port):"), this);
    edtRelay = new QLineEdit(this);
    edtRelay->setObjectName(QStringLiteral("edtRelay"));
    edtRelay->setMinimumWidth(220);
    edtRelay->setPlaceholderText(QStringLiteral("relay.example.org:5500"));
    btnConnect = new QPushButton(QStringLiteral("Connect"), this);
    btnConnect->setObjectName(QStringLiteral("btnConnect"));
    btnConnect->setAutoDefault(false);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setWordWrap(true);
    // Keeps room for at least three lines of wrapped text in the current font.
    lblState->setMinimumHeight(3 * lblState->fontMetrics().height());

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(prompt, 0, 0, 1, 2);
    grid->addWidget(edtRelay, 1, 0);
    grid->addWidget(btnConnect, 1, 1);
    grid->addWidget(lblState, 2, 0, 1, 2);
    setFixedWidth(340);

    // Enter in the box and the button both run btnConnectClick.
    connect(edtRelay, &QLineEdit::returnPressed, this, &TfrmRelay::btnConnectClick);
    connect(btnConnect, &QPushButton::clicked, this, &TfrmRelay::btnConnectClick);
    // Typing clears a refusal at once, so the line goes back to the connection's own state.
    connect(edtRelay, &QLineEdit::textEdited, this, [this] {
        m_refusal.clear();
        showState();
    });
    connect(m_refresh, &QTimer::timeout, this, &TfrmRelay::showState);
    // Every 500 ms, the twice-a-second refresh of the state line.
    m_refresh->start(500);

    if (main) {
        edtRelay->setText(RelayAddress{main->state.sRelayHost, main->state.iRelayPort}.setting());
        // The window's corner stands 420 pixels left of the main window's right edge and 40 down;
        // qMax keeps it at 0 for a main window narrower than 420.
        move(main->mapToGlobal(QPoint(qMax(0, main->width() - 420), 40)));
    }
    edtRelay->selectAll();
    showState();
}

void TfrmRelay::btnConnectClick() {
    if (!frmChat) return;
    // An empty error string means the address was accepted and the main window switched to it.
    const QString error = frmChat->setRelayAddress(edtRelay->text());
    if (error.isEmpty()) {
        m_refusal.clear();
    } else {
        m_refusal = error;
        frmChat->SayIt(QStringLiteral("That is not a relay address"));
    }
    showState();
}

void TfrmRelay::showState() {
    // With no main window or no connection the previous text stays.
    if (!frmChat || !frmChat->relayConnection) return;
    const RelayConnection &c = *frmChat->relayConnection;
    const QString where = c.address().display();
    QString text;
    QString colour = QStringLiteral("#1f5c1a");
    // Just switched, and the new relay not yet heard: too early to call it away.
    const bool waiting = !c.heard() && c.silentMs() < RelayConnection::kSilentMs && c.connected();
    // The order chooses the message: a refusal first, then unreachable (only when not waiting),
    // then heard, and otherwise the waiting line.
    if (!m_refusal.isEmpty()) {
        text = QStringLiteral("Not a relay address: %1.\nStill using %2.").arg(m_refusal, where);
        colour = QStringLiteral("#a3271a");
    } else if (c.reach() == RelayConnection::Reach::Unreachable && !waiting) {
        text = QStringLiteral("%1 cannot be reached (%2). Trying again by itself.")
                   .arg(where, c.problem());
        colour = QStringLiteral("#a3271a");
    } else if (c.heard()) {
        text = QStringLiteral("Connected to %1.").arg(where);
    } else {
        text = QStringLiteral("Waiting for an answer from %1...").arg(where);
        colour = QStringLiteral("#5a4a2a");
    }
    lblState->setText(text);
    lblState->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

} // namespace omens
