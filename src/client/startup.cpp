// Start-up, first show, shutdown and Delay.
#include "client/frmchat.h"

#include "client/computerplayers.h"
#include "client/imagecontrol.h"
#include "client/soundthread.h"
#include "client/speech.h"
#include "client/view.h"
#include "game/cells.h"
#include "game/exceptionlog.h"
#include "game/tagged.h"
#include "game/text.h"
#include "game/tokens.h"
#include "net/platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTimer>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcClient, "omens.client")

namespace omens {

TfrmChat::TfrmChat(const QString &baseDir, ClientServices services, QWidget *parent)
    : TfrmChat(baseDir, baseDir, std::move(services), parent) {}

TfrmChat::TfrmChat(const QString &baseDir, const QString &dataDir, ClientServices services,
                   QWidget *parent)
    : TfrmChat(baseDir, UserFolders{dataDir, dataDir, dataDir}, std::move(services), parent) {}

TfrmChat::TfrmChat(const QString &baseDir, const UserFolders &folders, ClientServices services,
                   QWidget *parent)
    : QWidget(parent), session(sessionOptionsOf(services)), m_services(std::move(services)) {
    state.sBaseDir = withSeparator(baseDir);
    state.sConfigDir = withSeparator(folders.config);
    state.sDataDir = withSeparator(folders.data);
    state.sStateDir = withSeparator(folders.state);
    setObjectName(QStringLiteral("frmChat"));
    setWindowTitle(QStringLiteral("Omens & Graces"));
    // Sizable, with no system caption: the window draws its own title strip.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setMouseTracking(true);
    createControls();
    m_view = std::make_unique<View>(*this);
    model.setView(m_view.get());
    FormCreate();
}

TfrmChat::~TfrmChat() {
    model.setView(nullptr);
    // The sound thread stops after its current turn; the window waits for it.
    delete SoundThread;
    SoundThread = nullptr;
}

void TfrmChat::FormCreate() {
    setLabelCaption(lblCaption, QStringLiteral("Omens && Graces  v. ") +
                                    state.dtBuild.toString(QStringLiteral("MM-dd")));
    QDir().mkpath(state.sBaseDir);
    QDir().mkpath(state.sConfigDir);
    QDir().mkpath(state.sDataDir);
    iExchange = 0;
    bUnderworld = false;
    state.bGameOn = false;
    bSkip = false;
    state.bDealer = false;
    lblSelect->show();
    bDraw4 = false;
    iHarvest = 5;
    iLastSkip = 0;
    iMode = kModePlay;
    state.iClientCode = 1400;
    state.bOnline = true;
    state.sWinDir = cutChars(systemSoundFolder(), 160);
    if (!computerPlayers) {
        computerPlayers = new ComputerPlayers(this);
        connect(computerPlayers, &ComputerPlayers::lost, this,
                [this](int seat, const QString &why) {
                    qCWarning(lcClient).noquote()
                        << "the computer player of seat" << seat << "stopped:" << why;
                    computerPlayerLost(seat);
                });
    }
    ReadIniFile();
    state.sIdent = cutChars(QStringLiteral("Omens") + QString::number(state.iSeat), 16);
    link.restart();
    connectRelay();
    btnNewGame->setVisible(state.iSeat == 0);
    btnSetup->setVisible(state.iSeat == 0);
    // Qt paints widgets double-buffered already.
    // Speech and sound run on their own thread; without it the game is silent but plays on.
    if (!SoundThread) {
        try {
            SoundThread = new TSoundThread(state.sWinDir, std::move(m_services.speech),
                                           std::move(m_services.sound));
            SoundThread->start(QThread::LowestPriority);
        } catch (...) {
            qCWarning(lcClient) << "no sound thread: the game stays silent";
        }
    }
}

void TfrmChat::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    FormShow();
}

void TfrmChat::FormShow() {
    if (tmrChat->isActive() || m_shown) return;
    m_shown = true;
    model.reset();
    // The hand's places show their empty outlines until cards arrive.
    for (int place = 1; place <= 6; ++place)
        Loadcard(place, 0);
    cmbRoom->clear();
    const QIcon roomIcon(QStringLiteral(":/art/room.png"));
    cmbRoom->addItem(roomIcon, QStringLiteral("1 Omens & Graces"));
    cmbRoom->addItem(roomIcon, QStringLiteral("2 Omens & Graces"));
    cmbRoom->setCurrentIndex(0);
    // Asked before the first poll goes out; a relay started now answers well before the window
    // would count it as away.
    if (m_services.ownRelay)
        computerPlayers->ensureRelay(RelayAddress{state.sRelayHost, state.iRelayPort});
    startKeeper();
    relaySession->start();
    seatKeeper->start();
    FormResize();
    pnlTopResize();
}

void TfrmChat::startKeeper() {
    GameKeeper::Hooks hooks;
    // The model's commands went out through the view as they were made.
    hooks.submit = [](const ApplyOutcome &) {};
    hooks.room = [this] { return link.room(); };
    hooks.log = [this](const QString &message) {
        LogException(QStringLiteral("TfrmChat.keeper Exception: ") + message);
    };
    hooks.awardPending = [this] { return bAwardPending; };
    hooks.dealt = [this](bool) {
        // The game this client deals is its own to end, and its victory its own to count
        // unless it was counted already.
        iNewGameState = 1;
        btnNewGame->setText(QStringLiteral("End Game"));
        if (!bBlockSpeak) bAwardPending = true;
        lblSelect->hide();
    };
    hooks.dealtElsewhere = [this] { return seatKeeper && seatKeeper->dealsElsewhere(); };
    const std::optional<SavedGame> saved = session.keepGame(state.sStateDir, std::move(hooks));
    if (!saved) return;
    bAwardPending = saved->awardPending;
    if (saved->victoryDecided && saved->awardPending) {
        // Closed between the victory and its count: it is counted now, once.
        const Victory victory =
            decideVictory(countTemples(balls), state.bRivalry, state.iPlayers, hands[Remaining]);
        m_awardPos = victory.pos;
        m_awardBonus = std::min(victory.bonus, 5);
        WriteAward();
    }
}

void TfrmChat::closeEvent(QCloseEvent *event) {
    // A second close (the close button, then a signal) finds everything done already.
    if (!m_closing) {
        m_closing = true;
        FormClose();
    }
    event->accept();
}

void TfrmChat::FormClose() {
    // From here on every wait of the window returns at once, and what follows it stops.
    m_closing = true;
    // A glide in progress ends where it was going.
    if (tmrAnimate->isActive()) {
        tmrAnimate->stop();
        if (imgAnimate) imgAnimate->move(iXTo, iYTo);
    }
    if (medPlay) medPlay->stop();
    // A victory announced but not yet counted is counted now.
    if (m_awardPos >= 0) WriteAward();
    if (session.keeper()) session.keeper()->flush();
    // No tick, read or early send after this; the goodbye below is polled by the link itself.
    relaySession->stop();
    try {
        link.leave();
    } catch (...) {
        // A failed goodbye does not keep the settings from being written.
    }
    // The goodbye is the last thing the relay hears from this window, whatever a wait that
    // unwinds after it still hands to the link.
    link.transmit = [](const QByteArray &) {};
    // No computer player, and no relay started for them, outlives the window.
    computerPlayers->shutdown();
    seatKeeper->stop();
    udpChat->disconnectFromHost();
    // A harvest being handed out borrows a seat of its own; the player's seat is kept.
    if (state.iSeat == kHarvestSeat && iHarvest >= 0 && iHarvest <= 3) state.iSeat = iHarvest;
    WriteIniFile();
}

void TfrmChat::Delay(float seconds) {
    const qint64 ms = qint64(double(seconds) * 1000.0 * m_timeScale);
    QElapsedTimer clock;
    clock.start();
    // The timer only wakes the wait below when no other event does.
    QTimer wake;
    wake.setSingleShot(true);
    while (!m_closing && clock.elapsed() < ms) {
        wake.start(int(qMax<qint64>(1, ms - clock.elapsed())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void TfrmChat::LogException(const QString &message) const {
    omens::LogException(state.sStateDir, message);
}

} // namespace omens
