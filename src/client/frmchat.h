#pragma once

#include "client/speech.h"
#include "game/appstate.h"
#include "game/awards.h"
#include "game/deck.h"
#include "game/gamekeeper.h"
#include "game/geometry.h"
#include "game/link.h"
#include "game/model.h"
#include "game/modes.h"
#include "game/moves.h"
#include "game/slots.h"
#include "game/steps.h"
#include "net/gamesession.h"
#include "net/platform.h"
#include "net/relayconnection.h"
#include "net/relaysession.h"
#include "net/seatkeeper.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMediaPlayer;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QUdpSocket;

namespace omens {

class ComputerPlayers;
class ImageControl;
class KeyboardPlay;
class RelayBadge;
class SplitterBar;
class TSoundThread;
class TfrmChatProp;
class TfrmRelay;
class TitleStrip;

// What the window speaks and plays through. Empty members get the real ones (espeak-ng and the
// machine's audio); tests pass recorders.
struct ClientServices {
    std::unique_ptr<SpeechEngine> speech;
    std::unique_ptr<SoundPlayer> sound;
    // The deck's random source; empty: seeded from the clock at every shuffle.
    Deck::Random random;
    // Looks up the relay's name; empty: the system's resolver.
    HostResolver resolveHost;
    // When the window first shows and its relay is this machine's (127.0.0.1, localhost) with
    // nothing answering there, it starts a relay of its own, ended when the window closes. The
    // client program asks for it; a window made without it (tests) never starts one.
    bool ownRelay = false;
    // How long a seat may be silent before the computer plays it for its person (SeatKeeper).
    qint64 goneMs = 60000;
};

// Sets a label from a caption written with accelerator marks: "&&" shows one ampersand.
void setLabelCaption(QLabel *label, const QString &caption);

// The one main window: the board, the pieces, the hand, the relay connection and the menus.
// The game itself is `model`: the window's game fields are its fields, and the window's
// operations of the game's names apply it there; the window shows what the model tells its
// view (glides, pauses, speech) and sends what it submits. Each source file under src/client
// holds the methods of one area (startup.cpp start-up and shutdown, settings.cpp the settings
// file, layout.cpp the window layout, board.cpp the pieces, ...).
class TfrmChat : public QWidget {
    Q_OBJECT
public:
    // baseDir: the folder of the pictures and sounds; folders: where the settings, the awards
    // and the exception log are kept (each with or without a trailing separator; created when
    // missing).
    TfrmChat(const QString &baseDir, const UserFolders &folders, ClientServices services = {},
             QWidget *parent = nullptr);
    // Keeps the settings, awards and logs together in dataDir.
    TfrmChat(const QString &baseDir, const QString &dataDir, ClientServices services = {},
             QWidget *parent = nullptr);
    // Keeps the settings, awards and logs in the base folder too.
    explicit TfrmChat(const QString &baseDir, ClientServices services = {},
                      QWidget *parent = nullptr);
    ~TfrmChat() override;

    // This client's game on the relay: the model, the link, the copy on disk, the seats kept.
    GameSession session;
    // The whole game of this client; the fields below of the same names are its own.
    GameModel &model = session.model;
    AppState &state = model.state;

    // Waits, in seconds, while the window keeps handling events.
    void Delay(float seconds);
    // Multiplies every wait of the game (Delay, glides, the harvest wait); 1 in the product,
    // smaller in tests.
    void setTimeScale(double scale) { m_timeScale = scale; }
    double timeScale() const { return m_timeScale; }

    // --- Start-up and shutdown
    void FormCreate();
    void FormShow();
    void FormClose();
    // True from the moment the window began to close: every wait returns at once.
    bool closing() const { return m_closing; }

    // --- Settings file
    void ReadIniFile();
    void WriteIniFile();
    void SetNames();
    QString settingsPath() const;

    // --- Window layout and chrome
    void FormResize();
    void pnlTopResize();
    void pnlCardsResize();
    void pnlSplitMoved();
    void btnMaximizeClick();
    void btnMinimizeClick();
    void btnCloseClick();
    void pnlWebMouseDown();

    // --- Relay transport (the protocol itself lives in `link`)
    void Send(int code, const QString &text = QString());
    void cmbRoomClick();
    RelayLink &link = session.link;
    // The relay's socket, its lookups and whether it answers.
    RelaySession *relaySession = nullptr;
    RelayConnection *relayConnection = nullptr;
    // Keeps the seats of people who left played, and takes the deal over from a dealer who left.
    SeatKeeper *seatKeeper = nullptr;
    // False from the moment the relay counts as away (its name cannot be looked up, no socket
    // can be opened, or it has sent nothing for about 5 s) until it is heard again.
    bool relayReachable() const;
    // Plays through another relay from the next tick on; remember: keep it in the settings.
    void setRelay(const RelayAddress &address, bool remember);
    // The same from a text as the settings hold it ("host", "host:port", "[v6]:port"); a text
    // that is no address changes nothing and its fault is returned (empty: switched).
    QString setRelayAddress(const QString &text);
    // The card menu's relay entry: opens the relay window.
    void mnuRelayClick();
    QPointer<TfrmRelay> frmRelay; // the open relay window, or none

    // --- Game commands
    void Submit(const QString &text);
    void DoMessage(const QString &line);
    void RefreshBoard(int n);
    void mnuCurrentCardsClick(int n);
    // A line the relay queue had no room for: logged and told once until the queue drains.
    void queueRefused(const QString &line);
    bool bQueueFullTold = false;
    // The dealer is answering a request of another client: what it deals and sends goes out
    // whatever it is viewing (the harvest hand-out, or watching as a spectator).
    bool &bAnswering = model.bAnswering;
    int &iAsksAnswered = model.iAsksAnswered; // requests for the board this dealer answered
    QString &sPrior1 = model.sPrior1;
    std::array<QString, 4> &sHands = model.sHands; // card slot lists: 0 the last applied, 1..3
                                                   // turn starts
    std::array<QString, 4> &sBalls = model.sBalls; // ball lists, likewise
    QMenu *mnuRefresh = nullptr;
    std::array<QAction *, 3> mnuRefreshEntries{}; // Current, Prior, Prior Prior

    // --- Ball exchange
    void SendABall(int k);
    void SendBalls();
    void PlaceBalls(const QString &payload);
    void mnuEndGameYRClick();
    void mnuEndGameBGClick();
    // Balls first..last in payload form: "ball=cell," each.
    QString ballPayload(int first, int last) const;
    QAction *mnuEndGameYR = nullptr;
    QAction *mnuEndGameBG = nullptr;

    // --- New game
    void btnNewGameClick();
    int iNewGameState = 0; // 1 while this client's game runs: the button reads "End Game"
    bool bAwardPending = false;

    // --- Victory
    void playFanfare();
    // Counts the victory the model decided in Awards.ini, once, on the client that started
    // the game; returns the counts of the seats' names as they stand afterwards.
    AwardCounts WriteAward();
    bool &bBlockSpeak = model.bBlockSpeak;
    QMediaPlayer *medPlay = nullptr;
    int fanfareCount = 0; // how often the fanfare was started (tests look)

    // --- Deck and dealing (the deck itself is only used on the dealer's client)
    void SetupDeck();
    void Shuffle();
    int DealCard();
    void DealACard(int seat);
    void SetupHands();
    Deck &deck = model.deck;
    void PlaceCards(const QString &payload);
    void SendCards();
    // The card panel's colour while a send mode runs; invalid for the ordinary colour.
    void setCardPanelColour(const QColor &colour);
    QColor cardPanelColour() const;
    QColor sendModeColour(int seat) const;

    // --- Board
    void Location(int &x, int &y, int cell) const;
    int Nearest(int &x, int &y) const;
    ImageControl *WhoBall(int k) const;
    void LocateBalls();
    void SetupBoard();

    // --- Moving pieces
    void AutoMove(int k);
    // A drag may start only while nothing glides and a seat is taken.
    bool imgBall1StartDrag(int k);
    // Ball k dropped on target (the board or a piece) at x, y in the target's coordinates.
    void imgBall4EndDrag(int k, QWidget *target, int x, int y);
    MoveContext moveContext() const;

    // --- Animation
    void Animate(ImageControl *image, int fromX, int fromY, int toX, int toY);
    void tmrAnimateTimer();
    void mnuAnimationClick();
    void MyDragMode(bool on);
    QPointer<ImageControl> imgAnimate;
    int iXFrom = 0;
    int iYFrom = 0;
    int iXTo = 0;
    int iYTo = 0;
    int iStep = 0;
    int iStepBase = 0;
    QTimer *tmrAnimate = nullptr;

    // --- Card places
    ImageControl *WhoCard(int place) const;
    void Loadcard(int place, int card);
    void SendACard(int slot);
    void SendMyHand(int seat);
    void RefreshHand();
    void SkipToPlayer();
    // --- Playing cards
    void imgCard1DblClick(ImageControl *sender);
    void Harvest();
    // The send routine: the card of imgPopUp goes to seat t's sixth place.
    void mnuYellowClick(int t);
    QPointer<ImageControl> imgSelected;
    QPointer<ImageControl> imgPopUp;
    void imgDiscardDblClick();
    void imgHeroYDblClick(ImageControl *hero);
    void imgSkipDblClick();
    // --- Seat buttons: the seat a click stands for (0 Yellow .. 3 Green).
    void btnPlayer1Click(int t);
    void ShowMySeat();
    // Places 1..6 show a seat's slots (the harvest view: slots 25..28 in places 1..4).
    void showHand(int seat);
    // The send-to marker and panel colour of a card-passing mode (32..39).
    void showModeMarker(int mode);
    // The marks the model's state asks for now: the seat to act on the strip and the board;
    // at the user's own turn the strip and the frame around the hand in the seat's colour; over
    // a hand that is not the user's own, a band with its owner's name and colour.
    void showTurnMarks();
    // A seat's colour, as its pieces and board button show it.
    static QColor seatColour(int seat);
    QLabel *lblHandOwner = nullptr; // the band over a hand that is not the user's own
    int &iViewAccept = model.iViewAccept;
    int &iTurnShown = model.iTurnShown; // the seat whose turn was last shown, plus 1; 0 for none
    void MoveHero(ImageControl *image, int slot);
    // Where a card of the given size lies before a seat, at the middle of that seat's edge.
    QPoint edgePlace(int seat, QSize size) const;
    // Slots first..last in payload form: "slot=value," each.
    QString cardPayload(int first, int last) const;
    // The name of a seat number from a slot, empty for anything outside the names table.
    QString seatNameOf(int seat) const;
    // Places a seat keeps filled: 5, or 6 right after playing an Omen 6; one less with bDraw4.
    int handSize() const;
    std::array<int, 4> &iDiscard = model.iDiscard; // the card each seat played last
    int iWatchSeat = 0;                            // the seat a spectator watches

    // --- Speech and sound
    // shown: how the caption line writes it, when not as spoken.
    void SayIt(const QString &text, const QString &shown = QString());
    // A refusal: heard even when it repeats, and shown.
    void refuse(const QString &text);
    void mnuVoiceClick();
    QString sLastSayIt;
    TSoundThread *SoundThread = nullptr;

    // --- Playing by keyboard and voice (keyboard.cpp, spokenboard.cpp)
    KeyboardPlay *keyboard = nullptr;
    // Checkable: moves made by others are spoken briefly (kept in the settings).
    QAction *mnuSpeakMoves = nullptr;

    // --- Captions, the game log and the line to the table (captions.cpp)
    // Every phrase the game speaks is shown on the caption line for a while, voice or not.
    void SayItShown(const QString &text);
    QString captionText() const;
    // The log's list follows the model's log.
    void syncLog();
    QStringList logShown() const;
    void mnuGameLogClick();
    // A line typed under the log goes to the room as a sentence every client speaks; false when
    // there was nothing to say or it was refused.
    bool sayToTable(const QString &typed);
    QLabel *lblSpoken = nullptr;
    QWidget *pnlLog = nullptr;
    QListWidget *lstLog = nullptr;
    QLineEdit *edtSay = nullptr;
    QAction *mnuGameLog = nullptr;
    static constexpr int kTableLineMax = 100;      // characters of a line to the table
    static constexpr int kTableLinesPerWindow = 4; // lines in a row before a pause
    static constexpr int kTableWindowMs = 10000;
    static constexpr int kCaptionLines = 2; // phrases on the caption line at once
    static constexpr int kCaptionHeight = 38;

    // --- Exception log
    void LogException(const QString &message) const;

    // --- Tables and fields the game parts share (named as the game's documents name them)
    HandTable &hands = model.hands;
    BallTable &balls = model.balls;
    std::array<bool, 4> &bHome = model.bHome;
    int iBoardSize = 0;
    int &iExchange = model.iExchange;
    bool &bUnderworld = model.bUnderworld;
    bool &bSkip = model.bSkip;
    bool &bDraw4 = model.bDraw4;
    int &iHarvest = model.iHarvest;
    int &iLastSkip = model.iLastSkip;
    int &iMode = model.iMode;

    // --- Controls
    TitleStrip *pnlWeb = nullptr;
    QLabel *lblCaption = nullptr;
    QPushButton *btnChangeTo = nullptr;
    std::array<QPushButton *, 4> btnPlayer{};      // btnPlayer1..btnPlayer4 (title strip)
    std::array<QPushButton *, 4> btnPlayerBoard{}; // btnPlayer11..btnPlayer44 (on the board)
    QLabel *lblCards = nullptr;
    QPushButton *btnSetup = nullptr;
    QPushButton *btnNewGame = nullptr;
    QComboBox *cmbRoom = nullptr;
    RelayBadge *lblRelay = nullptr; // shown while the relay is away, and briefly when it is back
    QWidget *barButtons = nullptr;
    QToolButton *btnMinimize = nullptr;
    QToolButton *btnMaximize = nullptr;
    QToolButton *btnClose = nullptr;

    QWidget *pnlTop = nullptr;
    ImageControl *imgBoard = nullptr;
    SplitterBar *pnlSplit = nullptr;
    QWidget *pnlCards = nullptr;
    std::array<ImageControl *, 6> imgCard{};  // imgCard1..imgCard6
    std::array<ImageControl *, 16> imgBall{}; // imgBall1..imgBall16
    ImageControl *imgDiscard = nullptr;
    ImageControl *imgHeroY = nullptr;
    ImageControl *imgHeroB = nullptr;
    ImageControl *imgHeroR = nullptr;
    ImageControl *imgHeroG = nullptr;
    ImageControl *imgSkip = nullptr;
    QLabel *lblDiscard = nullptr;
    ImageControl *imgRule = nullptr;
    ImageControl *imgDouble = nullptr;
    QLabel *lblSelect = nullptr;

    QMenu *mnuPUCards = nullptr;
    QAction *mnuPlayThisCard = nullptr;
    QAction *mnuDrawACard = nullptr;
    QAction *mnuDrawNewHand = nullptr;
    QAction *mnuViewMyHand = nullptr;
    std::array<QAction *, 4> mnuSendTo{}; // mnuYellow, mnuBlue, mnuRed, mnuGreen
    QAction *mnuVoice = nullptr;
    QAction *mnuAnimation = nullptr;
    QAction *mnuChangeTo = nullptr;
    QAction *mnuSpectator = nullptr;
    QAction *mnuRelay = nullptr;
    QMenu *mnuRules = nullptr;
    std::array<QAction *, 12> mnuRulesEntries{}; // Cover1 .. BackCover1, page 0..11
    QMenu *mnuDrawOmen = nullptr;
    QMenu *mnuDrawGrace = nullptr;
    std::array<QAction *, 25> mnuChooser{}; // [card]: Omen 1..10, the Graces 11..24

    // --- Card menu
    void mnuPUCardsPopup();
    void mnuOmen1Click(int card);
    void mnuDrawACardClick();
    void mnuDrawNewHandClick();
    void mnuViewMyHandClick();

    // --- Spectator and seat change
    void mnuSpectatorClick();
    void mnuChangeToClick();
    void btnChangeToClick();

    // --- Setup dialog
    void btnSetUpClick();
    // The setup dialog closed with this choice: the seats' names and buttons follow it, and the
    // number of players and the rivalry go to the room.
    void applySetup(const GameSetup &setup);
    QPointer<TfrmChatProp> frmChatProp; // the open dialog, or none

    // --- Computer players: omens-bot processes for the seats the setup marked
    ComputerPlayers *computerPlayers = nullptr;
    // Starts, restarts or stops them to match the marks, the names, the relay and the room.
    void updateComputerPlayers();
    // A computer player ended by itself: its mark goes and the player hears of it.
    void computerPlayerLost(int seat);

    // --- Rules viewer
    void mnuRules1Click(int page);
    void imgRuleMouseDown(int x);
    void imgRuleClick();
    void imgRuleDblClick();
    int iRulePage = -1; // the page the viewer shows or showed last
    int iX = 0;         // where the last press on the page was, in the page's own pixels

    QTimer *tmrChat = nullptr; // the relay session's poll timer
    QUdpSocket *udpChat = nullptr;

    // Width of the bar between board and cards, and height of the title strip.
    static constexpr int kSplitWidth = 7;
    static constexpr int kStripHeight = 25;

signals:
    // A game command went to the room (as Submit queued it).
    void submitted(const QString &command);
    // A game command arrived from this client's room (before the repeat filter).
    void commandReceived(const QString &command);
    // The relay went away (false) or answers again after being away (true).
    void relayReachableChanged(bool reachable);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void createControls();
    void createTitleStrip();
    void createBoardPanel();
    void createCardPanel();
    void createMenus();
    void createCaptions();
    void showCaptions();
    bool tableLineKey(QKeyEvent *key); // true: the key was the line's
    QTimer *tmrCaption = nullptr;
    QList<QPair<QString, qint64>> m_captions; // shown phrases and when each goes
    QList<qint64> m_tableLines;               // when the last lines to the table went
    bool m_logFollows = true;                 // the log shows its newest entry
    void layoutTopPanel();                    // places board, splitter and card panel inside pnlTop
    // A seat was taken: New Game and Setup only at Yellow, the ident follows, "Playing" + name.
    void seatTaken();
    // The spectator switch after its check mark changed.
    void spectatorToggled(bool marked);
    // The page geometry over the board, kept on every board resize.
    void placeRulePage();
    void connectPieceDragging();
    void dragMovedTo(QPoint inTop);
    void dragReleasedAt(QPoint inTop);
    int m_dragBall = 0;              // the piece being dragged, 0 for none
    QLabel *m_dragPicture = nullptr; // follows the pointer while a piece is dragged
    Qt::Edges edgesAt(QPoint pos) const;

    void connectRelay();
    void relayReachChanged(RelayConnection::Reach now, RelayConnection::Reach before);
    // Puts the relay's badge into the widest free stretch of the title strip.
    void placeRelayBadge();
    QColor m_cardPanelColour;
    // The frame around the hand: the colour of the seat whose hand or turn it shows.
    QColor m_handFrameColour;
    void updateCardPanelStyle();
    // What showTurnMarks last showed, so that nothing is restyled when nothing changed.
    struct TurnMarks {
        int toAct = -1;
        bool own = false;
        int owner = -1;
        QString ownerName;
        bool operator==(const TurnMarks &) const = default;
    };
    TurnMarks m_turnMarks;
    ClientServices m_services; // handed to the sound thread when it starts
    double m_timeScale = 1.0;
    bool m_closing = false;
    // How the window shows what the model does (client/view.h).
    class View;
    friend class View;
    std::unique_ptr<View> m_view;
    ImageControl *heroImage(int seat) const;
    // The victory the model decided: the fanfare, the congratulations and the coins.
    void announceVictory(const VictoryNews &news);
    // Running from End Game's first press: a second press before it expires ends the game.
    QDeadlineTimer m_endGameAsked;
    int m_awardPos = -1; // the winning pair of a victory not yet counted, or -1
    int m_awardBonus = 0;
    bool m_shown = false;

    void startKeeper();
    static SessionOptions sessionOptionsOf(const ClientServices &services);
};

} // namespace omens
