#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace omens {

class TfrmChat;

// The relay window: the address the client plays through, whether that relay answers, and a
// box to name another one. A small tool window on top, opened from the card menu or the relay's
// badge on the title strip; it never blocks the game. A text that is no address is refused
// with a spoken message and the old relay stays.
class TfrmRelay : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelay(TfrmChat *frmChat);

    QLineEdit *edtRelay = nullptr;
    QPushButton *btnConnect = nullptr;
    QLabel *lblState = nullptr;

    // Enter in the box, or the button: switch to the typed relay, or refuse it.
    void btnConnectClick();
    // The state line, from the connection (refreshed twice a second while shown).
    void showState();

private:
    QPointer<TfrmChat> frmChat;
    QTimer *m_refresh = nullptr;
    QString m_refusal; // why the last typed text was refused, until the next try
};

} // namespace omens
