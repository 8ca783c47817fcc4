// The window's controls, their layout from the board's size, and the window chrome.
#include "client/frmchat.h"

#include "client/chrome.h"
#include "client/imagecontrol.h"
#include "client/keyboard.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/rulepages.h"
#include "game/text.h"
#include "net/platform.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace omens {

namespace {

// Thickness of the window's edge, where the window can be resized.
constexpr int kEdge = 3;
// The discard pile's size; the double-card picture takes the same.
constexpr QSize kDiscardSize(100, 140);
// Size of each push button in the title strip; createTitleStrip places them at fixed left offsets.
constexpr QSize kStripButton(97, 25);
// Size of each seat button drawn on the board; pnlTopResize centres these buttons using their
// width and height.
constexpr QSize kBoardButton(86, 30);
// The frame around the hand at the user's turn, and the band over another seat's hand.
constexpr int kHandFrame = 5;
// kHandFrame is the border width written into the card panel's style sheet; kOwnerBand is the top
// height that pnlCardsResize keeps free for lblHandOwner while that label is shown.
constexpr int kOwnerBand = 24;

// S * n / 1000 with S * n an integer product, rounded halves to even.
int scaled(int s, int n) {
    // The product is taken in int and then divided as a double, so the fraction survives before
    // rounding. For example, scaled(600, 660) gives 396, scaled(501, 315) gives round(157.815) =
    // 158, and scaled(2, 250) gives 0.5, which rounds to the even 0.
    return roundHalfEven(double(s * n) / 1000.0);
}

// Indexed by seat 0 to 3, in the same order as the send-to items (yellow, blue, red, green).
// kSeatColours fills the board's seat buttons and seatColour; kSeatText is the text colour drawn
// on each of those backgrounds.
const char *const kSeatColours[4] = {"#e3b81c", "#2f6fd0", "#c8392b", "#2e9a48"};
const char *const kSeatText[4] = {"#2a2000", "#ffffff", "#ffffff", "#ffffff"};

} // namespace

// The small picture on a seat button: the seat's piece.
static QIcon seatGlyph(int seat) {
    // Seat n uses picture 4n+1, so seat 0 loads ball1 and seat 2 loads ball9. Pixels of colour
    // (255,0,255) are masked out, but only when the picture loaded; a missing picture yields an
    // empty icon.
    QPixmap piece(QStringLiteral(":/art/ball%1.png").arg(4 * seat + 1));
    if (!piece.isNull())
        piece.setMask(piece.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    return QIcon(piece);
}

// Removes mnemonic ampersands from a caption so a QLabel shows it as a menu would. A lone '&' at
// the very end is kept because nothing follows it. For example, "Save && &Quit&" becomes "Save &
// Quit&".
void setLabelCaption(QLabel *label, const QString &caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i; // "&&" shows one ampersand; "&x" shows x
        shown += caption.at(i);
    }
    label->setText(shown);
}

// Builds every child control in an order that matters. The card panel is a child of pnlTop, so the
// board panel must exist first. The menus connect to btnChangeTo, so the title strip must exist
// before them. The event filters installed here send resize events through eventFilter to the
// layout methods.
void TfrmChat::createControls() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.0);
    setFont(font);
    // The selector "omens--TfrmChat" is the style-sheet spelling of the namespaced class name
    // omens::TfrmChat. Rules named by "#" apply through the objectName each control sets.
    setStyleSheet(QStringLiteral(
        "omens--TfrmChat { background: #2a1c10; }"
        "QPushButton { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #f7ecd2, "
        "stop:1 #dcc89a); border: 1px solid #8a6a3a; border-radius: 3px; color: #2a1c10; }"
        "QPushButton:hover { background: #fff6df; }"
        "QPushButton:pressed { background: #cdb681; }"
        "#pnlWeb QLabel { color: #f0d89a; }"
        "#pnlCards { background: #efe3c4; }"
        "#pnlTop { background: #3b2a18; }"
        "#lblDiscard { color: #2a1c10; background: rgba(247,236,210,200); border-radius: 3px;"
        " padding: 1px 4px; }"
        "#lblSpoken { color: #fff3cf; background: #2a1c10; padding: 1px 8px; font-size: 10pt; }"
        "#pnlLog { background: #e4d5b0; border-top: 1px solid #8a6a3a; }"
        "#lblLog { color: #2a1c10; font-weight: bold; }"
        "#lstLog { background: #fffaf0; color: #2a1c10; border: 1px solid #b59a66; font-size: 9pt; "
        "}"
        "#edtSay { background: #fffaf0; color: #2a1c10; border: 1px solid #b59a66; padding: 2px; }"
        "#lblSelect { color: #fff3cf; background: rgba(42,28,16,200); border: 1px solid #c4a052;"
        " border-radius: 6px; padding: 4px; font-size: 11pt; font-weight: bold; }"));
    // Creation order: title strip, then board, then the hand panel inside the board, then captions
    // and menus. Later steps refer to widgets that earlier steps made.
    createTitleStrip();
    createBoardPanel();
    createCardPanel();
    createCaptions();
    createMenus();
    keyboard = new KeyboardPlay(this);
    // Resizes of pnlTop and pnlCards reach eventFilter, which calls layoutTopPanel/pnlTopResize
    // and pnlCardsResize.
    pnlTop->installEventFilter(this);
    pnlCards->installEventFilter(this);
    connectPieceDragging();
    // The timer fires every 40 ms, which is 25 ticks per second. It is only set up here and not
    // started.
    tmrAnimate = new QTimer(this);
    tmrAnimate->setInterval(40);
    connect(tmrAnimate, &QTimer::timeout, this, &TfrmChat::tmrAnimateTimer);
}

// Fills the title strip with controls at fixed x positions. Setup, New Game and Change To start
// out hidden. The relay badge is the only control placed dynamically, into the widest gap left
// between the shown controls.
void TfrmChat::createTitleStrip() {
    pnlWeb = new TitleStrip(this);
    lblCaption = new QLabel(pnlWeb);
    lblCaption->setObjectName("lblCaption");
    lblCaption->move(11, 7);
    QFont bold = lblCaption->font();
    bold.setBold(true);
    lblCaption->setFont(bold);
    // Presses on the caption act as presses on the strip.
    lblCaption->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Strip buttons never take keyboard focus, so key presses keep going to the focused control
    // elsewhere in the window.
    auto stripButton = [this](const char *name, const QString &text, int left) {
        auto *b = new QPushButton(text, pnlWeb);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(QRect(QPoint(left, 0), kStripButton));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Hidden until the checkable "Change To Button" menu item is toggled on.
    btnChangeTo = stripButton("btnChangeTo", QStringLiteral("Change To"), 146);
    btnChangeTo->hide();
    connect(btnChangeTo, &QPushButton::clicked, this, &TfrmChat::btnChangeToClick);
    // Left offsets of the four seat buttons in the strip. Each button is 97 px wide, so they sit
    // about 116 px apart.
    const int lefts[4] = {262, 378, 495, 611};
    for (int i = 0; i < 4; ++i) {
        // The object name comes from a temporary byte array that stays alive until setObjectName
        // has copied it. The "tag" property carries the seat index, and the click handler reads
        // the tag back rather than using i directly.
        btnPlayer[i] = stripButton(QStringLiteral("btnPlayer%1").arg(i + 1).toLatin1().constData(),
                                   QStringLiteral("Player %1").arg(i + 1), lefts[i]);
        btnPlayer[i]->setProperty("tag", i);
        btnPlayer[i]->setIcon(seatGlyph(i));
        connect(btnPlayer[i], &QPushButton::clicked, this,
                [this, i] { btnPlayer1Click(btnPlayer[i]->property("tag").toInt()); });
    }
    lblCards = new QLabel(QStringLiteral("<< Click to Select Your Color"), pnlWeb);
    lblCards->setObjectName("lblCards");
    lblCards->move(728, 7);
    lblCards->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The strip's spaces are narrow: its texts use the condensed face.
    QFont condensed = font();
    condensed.setFamily(QStringLiteral("DejaVu Sans Condensed"));
    lblCards->setFont(condensed);
    btnSetup = stripButton("btnSetup", QStringLiteral("Setup"), 882);
    btnSetup->hide();
    connect(btnSetup, &QPushButton::clicked, this, &TfrmChat::btnSetUpClick);
    btnNewGame = stripButton("btnNewGame", QStringLiteral("New Game"), 999);
    btnNewGame->hide();
    connect(btnNewGame, &QPushButton::clicked, this, &TfrmChat::btnNewGameClick);
    cmbRoom = new QComboBox(pnlWeb);
    cmbRoom->setObjectName("cmbRoom");
    cmbRoom->setGeometry(1116, 2, 145, 22);
    cmbRoom->setToolTip(QStringLiteral("Change Rooms"));
    cmbRoom->setFont(condensed);
    cmbRoom->setFocusPolicy(Qt::NoFocus);
    // QComboBox::activated fires only when the user picks an entry, not when the current index is
    // changed from code.
    connect(cmbRoom, &QComboBox::activated, this, [this] { cmbRoomClick(); });

    // Holds the three 23 px window buttons at x = 0, 23 and 46, which explains its 69 px width.
    // FormResize pins it to the strip's right end.
    barButtons = new QWidget(pnlWeb);
    barButtons->setObjectName("barButtons");
    barButtons->resize(69, 23);
    auto windowButton = [this](const char *name, QStyle::StandardPixmap icon, const QString &hint,
                               int left) {
        auto *b = new QToolButton(barButtons);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setGeometry(left, 0, 23, 23);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QToolButton { background: #e9dcb8; border: 1px solid "
                                        "#8a6a3a; border-radius: 2px; }"
                                        "QToolButton:hover { background: #fff6df; }"));
        return b;
    };
    btnMinimize =
        windowButton("btnMinimize", QStyle::SP_TitleBarMinButton, QStringLiteral("Minimize"), 0);
    btnMaximize =
        windowButton("btnMaximize", QStyle::SP_TitleBarMaxButton, QStringLiteral("Maximize"), 23);
    btnClose =
        windowButton("btnClose", QStyle::SP_TitleBarCloseButton, QStringLiteral("Close"), 46);
    connect(btnMinimize, &QToolButton::clicked, this, &TfrmChat::btnMinimizeClick);
    connect(btnMaximize, &QToolButton::clicked, this, &TfrmChat::btnMaximizeClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmChat::btnCloseClick);
    // A press on the strip starts a window-system move, and a double click toggles maximise just
    // as the maximise button does.
    connect(pnlWeb, &TitleStrip::pressed, this, &TfrmChat::pnlWebMouseDown);
    connect(pnlWeb, &TitleStrip::doubleClicked, this, &TfrmChat::btnMaximizeClick);

    // The relay's badge finds its place among the others, wherever they are shown: it follows
    // them as they move, change size, show, hide or change text.
    lblRelay = new RelayBadge(pnlWeb);
    // The badge's click opens the same handler as the "Relay Address..." menu item.
    connect(lblRelay, &RelayBadge::clicked, this, &TfrmChat::mnuRelayClick);
    // The strip itself is watched for LayoutRequest events. Each direct child that exists at this
    // point is watched for show, hide, move and resize. The badge is left out, so its own
    // placement does not trigger placement again.
    pnlWeb->installEventFilter(this);
    for (QWidget *child : pnlWeb->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != lblRelay) child->installEventFilter(this);
}

// Builds the board area: the board picture, the pieces, the discard, skip, double and hero cards,
// the rule picture, the splitter and the four seat buttons. Most positions are set later by
// pnlTopResize from the board's size.
void TfrmChat::createBoardPanel() {
    pnlTop = new QWidget(this);
    pnlTop->setObjectName("pnlTop");
    // Without this attribute a plain QWidget would not paint the "#pnlTop" background from the
    // style sheet.
    pnlTop->setAttribute(Qt::WA_StyledBackground);

    imgBoard = new ImageControl(QStringLiteral("imgBoard"), pnlTop);
    // The picture keeps its proportions. pnlTopResize takes the smaller side of imgBoard as the
    // board's square size S.
    imgBoard->setFit(ImageControl::Fit::Proportional);
    imgBoard->setPicture(QPixmap(QStringLiteral(":/art/board.png")));

    // Pieces are numbered 1 to kBallCount. Piece k goes into imgBall[k-1], and its tag is k.
    for (int k = 1; k <= kBallCount; ++k) {
        auto *ball = new ImageControl(QStringLiteral("imgBall%1").arg(k), pnlTop);
        ball->setMagentaTransparent(true);
        ball->setPicture(QPixmap(QStringLiteral(":/art/ball%1.png").arg(k)));
        ball->resize(32, 32);
        ball->setTag(k);
        ball->setHelpContext(0);
        imgBall[k - 1] = ball;
    }
    imgDiscard = new ImageControl(QStringLiteral("imgDiscard"), pnlTop);
    imgDiscard->resize(kDiscardSize);
    imgDiscard->setHelpContext(7);
    imgHeroG = new ImageControl(QStringLiteral("imgHeroG"), pnlTop);
    imgHeroR = new ImageControl(QStringLiteral("imgHeroR"), pnlTop);
    imgHeroB = new ImageControl(QStringLiteral("imgHeroB"), pnlTop);
    imgHeroY = new ImageControl(QStringLiteral("imgHeroY"), pnlTop);
    // Hero images carry their seat in their help context (seat = help context - 9).
    imgHeroY->setHelpContext(9);
    imgHeroB->setHelpContext(10);
    imgHeroR->setHelpContext(11);
    imgHeroG->setHelpContext(12);
    // Heroes stay hidden until pnlTopResize shows the ones whose slot in hands holds their card.
    for (ImageControl *hero : {imgHeroG, imgHeroR, imgHeroB, imgHeroY})
        hero->hide();
    imgSkip = new ImageControl(QStringLiteral("imgSkip"), pnlTop);
    imgSkip->setHelpContext(8);
    imgSkip->hide();
    connect(imgSkip, &ImageControl::doubleClicked, this, &TfrmChat::imgSkipDblClick);
    connect(imgDiscard, &ImageControl::doubleClicked, this, &TfrmChat::imgDiscardDblClick);
    // All four hero images share one double-click handler, which receives the hero image that was
    // clicked.
    for (ImageControl *hero : {imgHeroY, imgHeroB, imgHeroR, imgHeroG})
        connect(hero, &ImageControl::doubleClicked, this, [this, hero] { imgHeroYDblClick(hero); });
    lblDiscard = new QLabel(QStringLiteral("Discard Deck"), pnlTop);
    lblDiscard->setObjectName("lblDiscard");
    // adjustSize gives the label its real height, which pnlTopResize needs to place it above the
    // discard pile.
    lblDiscard->adjustSize();
    imgRule = new ImageControl(QStringLiteral("imgRule"), pnlTop);
    imgRule->hide();
    connect(imgRule, &ImageControl::pressed, this,
            [this](QPoint at, Qt::MouseButton) { imgRuleMouseDown(at.x()); });
    connect(imgRule, &ImageControl::clicked, this, &TfrmChat::imgRuleClick);
    connect(imgRule, &ImageControl::doubleClicked, this, &TfrmChat::imgRuleDblClick);
    imgDouble = new ImageControl(QStringLiteral("imgDouble"), pnlTop);
    imgDouble->resize(kDiscardSize);
    // The same help context as imgSkip.
    imgDouble->setHelpContext(8);
    imgDouble->hide();
    lblSelect =
        new QLabel(QStringLiteral("  Click on a Player button to Select your Position  "), pnlTop);
    lblSelect->setObjectName("lblSelect");
    lblSelect->adjustSize();

    pnlSplit = new SplitterBar(pnlTop);
    // dx is the splitter's movement, so dragging right by dx narrows the hand by dx. The width is
    // bounded to at least 120 px and at most what leaves 120 px of board. Wrapping widest in qMax
    // keeps the upper bound from falling below the lower one. For example, a 300 px hand dragged
    // 50 px right becomes 250 px wide. The resize then reaches pnlCardsResize through the event
    // filter.
    connect(pnlSplit, &SplitterBar::moved, this, [this](int dx) {
        const int widest = qMax(120, pnlTop->width() - kSplitWidth - 120);
        pnlCards->resize(qBound(120, pnlCards->width() - dx, widest), pnlCards->height());
        layoutTopPanel();
        pnlSplitMoved();
    });

    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QStringLiteral("Player %1").arg(i + 1), pnlTop);
        // QString::arg fills every %1 at once, so seat 0 is named "btnPlayer11". That keeps these
        // names distinct from the strip's "btnPlayer1".
        b->setObjectName(QStringLiteral("btnPlayer%1%1").arg(i + 1));
        b->setProperty("tag", i);
        b->resize(kBoardButton);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 2px "
                                        "solid rgba(0,0,0,90); border-radius: 5px; }"
                                        "QPushButton:hover { border-color: #fff3cf; }")
                             .arg(QLatin1String(kSeatColours[i]), QLatin1String(kSeatText[i])));
        btnPlayerBoard[i] = b;
        // The seat comes from the button's "tag" property, as it does for the strip buttons.
        connect(b, &QPushButton::clicked, this,
                [this, b] { btnPlayer1Click(b->property("tag").toInt()); });
    }
}

// Creates the six hand places inside pnlCards. Help contexts 1 to 6 carry the place number. A tag
// of -1 marks a place with no card loaded. Hovering over a place, or opening its context menu,
// makes it imgSelected.
void TfrmChat::createCardPanel() {
    pnlCards = new QWidget(pnlTop);
    pnlCards->setObjectName("pnlCards");
    pnlCards->setAttribute(Qt::WA_StyledBackground);
    for (int i = 0; i < 6; ++i) {
        auto *card = new ImageControl(QStringLiteral("imgCard%1").arg(i + 1), pnlCards);
        card->setHelpContext(i + 1); // the place number
        card->setTag(-1);            // nothing loaded yet
        imgCard[i] = card;
        connect(card, &ImageControl::contextMenuAt, this, [this, card](QPoint at) {
            // The pointer is over this place: it is the one last entered.
            imgSelected = card;
            mnuPUCards->popup(at);
        });
        connect(card, &ImageControl::doubleClicked, this, [this, card] { imgCard1DblClick(card); });
        // The place under the pointer is the one the card menu's send items act on.
        card->setMouseTracking(true);
        connect(card, &ImageControl::moved, this, [this, card] { imgSelected = card; });
    }
    // Hidden at first. pnlCardsResize reserves the band at the top only while this label is shown.
    lblHandOwner = new QLabel(pnlCards);
    lblHandOwner->setObjectName("lblHandOwner");
    lblHandOwner->setAlignment(Qt::AlignCenter);
    lblHandOwner->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblHandOwner->hide();
    // Keeps the hand panel stacked above the board's other children in pnlTop.
    pnlCards->raise();
}

void TfrmChat::createMenus() {
    mnuPUCards = new QMenu(this);
    mnuPUCards->setObjectName("mnuPUCards");
    connect(mnuPUCards, &QMenu::aboutToShow, this, &TfrmChat::mnuPUCardsPopup);
    // The item helper adds a named action. The separator helper names the separator too, so every
    // menu entry can be found by objectName.
    auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    auto separator = [](QMenu *menu, const char *name) {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };

    mnuPlayThisCard = item(mnuPUCards, "mnuPlayThisCard", QStringLiteral("Play This Card"));
    // The item shows no card: playing "it" only refills the hand.
    connect(mnuPlayThisCard, &QAction::triggered, this, [this] { imgCard1DblClick(nullptr); });
    mnuDrawACard = item(mnuPUCards, "mnuDrawACard", QStringLiteral("Draw a Card"));
    connect(mnuDrawACard, &QAction::triggered, this, &TfrmChat::mnuDrawACardClick);
    mnuDrawNewHand = item(mnuPUCards, "mnuDrawNewHand", QStringLiteral("Draw a New Hand"));
    connect(mnuDrawNewHand, &QAction::triggered, this, &TfrmChat::mnuDrawNewHandClick);
    mnuViewMyHand = item(mnuPUCards, "mnuViewMyHand", QStringLiteral("View My Hand"));
    connect(mnuViewMyHand, &QAction::triggered, this, &TfrmChat::mnuViewMyHandClick);
    separator(mnuPUCards, "N1");
    // In seat order 0 to 3, matching kSeatColours. Each item stores its seat as data and passes
    // that seat to the shared handler.
    const char *const sendNames[4] = {"mnuYellow", "mnuBlue", "mnuRed", "mnuGreen"};
    for (int t = 0; t < 4; ++t) {
        mnuSendTo[t] =
            item(mnuPUCards, sendNames[t], QStringLiteral("Send To ") + seatColourName(t));
        mnuSendTo[t]->setData(t);
        connect(mnuSendTo[t], &QAction::triggered, this, [this, t] { mnuYellowClick(t); });
    }
    separator(mnuPUCards, "N3");
    // Checkable items toggle themselves when clicked; the switches act on the change.
    mnuVoice = item(mnuPUCards, "mnuVoice", QStringLiteral("Voice"));
    mnuVoice->setCheckable(true);
    // Voice and Animation start out checked; Change To and Spectator start out unchecked.
    mnuVoice->setChecked(true);
    mnuAnimation = item(mnuPUCards, "mnuAnimation", QStringLiteral("Animation"));
    mnuAnimation->setCheckable(true);
    mnuAnimation->setChecked(true);
    mnuChangeTo = item(mnuPUCards, "mnuChangeTo", QStringLiteral("Change To Button"));
    mnuChangeTo->setCheckable(true);
    // The item starts unchecked, which matches the hidden button. Toggling it shows or hides
    // btnChangeTo directly.
    connect(mnuChangeTo, &QAction::toggled, btnChangeTo, &QWidget::setVisible);
    mnuSpectator = item(mnuPUCards, "mnuSpectator", QStringLiteral("Be a Spectator"));
    mnuSpectator->setCheckable(true);
    connect(mnuSpectator, &QAction::toggled, this, &TfrmChat::spectatorToggled);
    mnuRelay = item(mnuPUCards, "mnuRelay", QStringLiteral("Relay Address..."));
    connect(mnuRelay, &QAction::triggered, this, &TfrmChat::mnuRelayClick);
    separator(mnuPUCards, "N2");

    // Twelve rule pages. Ampersands in the titles are doubled so the menu shows them literally
    // instead of reading them as mnemonics. Each entry keeps its page index as data and in
    // mnuRulesEntries.
    mnuRules = mnuPUCards->addMenu(QStringLiteral("Rules"));
    mnuRules->setObjectName("mnuRules");
    const char *const ruleNames[12] = {"Cover1",    "mnuRules1", "mnuRules2", "mnuRules3",
                                       "mnuRules4", "mnuRules5", "mnuRules6", "mnuRules7",
                                       "Page81",    "Page91",    "Page101",   "BackCover1"};
    for (int page = 0; page < 12; ++page) {
        QString caption = rulePageTitle(page);
        caption.replace(u'&', QStringLiteral("&&"));
        QAction *entry = item(mnuRules, ruleNames[page], caption);
        entry->setData(page);
        connect(entry, &QAction::triggered, this, [this, page] { mnuRules1Click(page); });
        mnuRulesEntries[page] = entry;
    }

    mnuRefresh = mnuPUCards->addMenu(QStringLiteral("Refresh"));
    mnuRefresh->setObjectName("mnuRefresh");
    const char *const refreshNames[3] = {"mnuCurrentCards", "mnuPriorCards", "mnuPriorPriorCards"};
    const QString refreshCaptions[3] = {QStringLiteral("Current Board && Cards"),
                                        QStringLiteral("Prior Board && Cards"),
                                        QStringLiteral("Prior Prior Board && Cards")};
    // Entries 1 to 3 go to mnuCurrentCardsClick(n) and are stored at index n-1. Their captions
    // write "&&" to show a single "&".
    for (int n = 1; n <= 3; ++n) {
        QAction *entry = mnuRefresh->addAction(refreshCaptions[n - 1]);
        entry->setObjectName(QLatin1String(refreshNames[n - 1]));
        entry->setData(n);
        connect(entry, &QAction::triggered, this, [this, n] { mnuCurrentCardsClick(n); });
        mnuRefreshEntries[n - 1] = entry;
    }

    // The card choosers: any card into the own sixth place, whatever the deck holds.
    mnuDrawOmen = mnuPUCards->addMenu(QStringLiteral("Draw a Omen"));
    mnuDrawOmen->setObjectName("mnuDrawOmen");
    mnuDrawGrace = mnuPUCards->addMenu(QStringLiteral("Draw a Grace"));
    mnuDrawGrace->setObjectName("mnuDrawGrace");
    // Cards 1 to kLastGrace are listed. Numbers below kFirstGrace go to the omen submenu and the
    // rest to the grace submenu. Only omen entries get an object name. mnuChooser is indexed by
    // card number, and this loop never fills index 0.
    for (int card = 1; card <= kLastGrace; ++card) {
        QMenu *menu = card < kFirstGrace ? mnuDrawOmen : mnuDrawGrace;
        QAction *entry = menu->addAction(cardName(card));
        if (card < kFirstGrace) entry->setObjectName(QStringLiteral("mnuOmen%1").arg(card));
        entry->setData(card);
        connect(entry, &QAction::triggered, this, [this, card] { mnuOmen1Click(card); });
        mnuChooser[card] = entry;
    }

    // Test layouts for developers: shown only while a debugger is attached.
    mnuEndGameYR = item(mnuPUCards, "mnuEndGameYR", QStringLiteral("End Game YR"));
    mnuEndGameBG = item(mnuPUCards, "mnuEndGameBG", QStringLiteral("End Game BG"));
    // The debugger check runs once, when the menus are built.
    const bool debugging = underDebugger();
    mnuEndGameYR->setVisible(debugging);
    mnuEndGameBG->setVisible(debugging);
    connect(mnuEndGameYR, &QAction::triggered, this, &TfrmChat::mnuEndGameYRClick);
    connect(mnuEndGameBG, &QAction::triggered, this, &TfrmChat::mnuEndGameBGClick);
}

// Stores the background colour and rebuilds the panel's style sheet, keeping the current frame
// colour.
void TfrmChat::setCardPanelColour(const QColor &colour) {
    m_cardPanelColour = colour;
    updateCardPanelStyle();
}

// The background is the send mode's colour, the frame the colour of whose hand or turn it is.
void TfrmChat::updateCardPanelStyle() {
    // Invalid colours are left out. With both colours invalid, the panel's own style sheet is
    // cleared and the form-wide "#pnlCards" rule applies again. With only a frame colour set, the
    // rule becomes "#pnlCards { border: 5px solid <colour>; }".
    QString rule;
    if (m_cardPanelColour.isValid())
        rule += QStringLiteral("background: %1;").arg(m_cardPanelColour.name());
    if (m_handFrameColour.isValid())
        rule +=
            QStringLiteral("border: %1px solid %2;").arg(kHandFrame).arg(m_handFrameColour.name());
    pnlCards->setStyleSheet(rule.isEmpty() ? QString()
                                           : QStringLiteral("#pnlCards { %1 }").arg(rule));
}

QColor TfrmChat::seatColour(int seat) {
    // Any seat outside 0 to 3, such as -1, returns an invalid QColor. Passing that to
    // setCardPanelColour drops the background from the style sheet.
    return seat >= 0 && seat <= 3 ? QColor(QLatin1String(kSeatColours[seat])) : QColor();
}

QColor TfrmChat::cardPanelColour() const {
    return m_cardPanelColour;
}

// --- Layout

void TfrmChat::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The base class runs first, then the whole window is laid out again for the new size.
    FormResize();
}

void TfrmChat::FormResize() {
    // The inner rectangle leaves a kEdge band on every side free for resizing. For example, an
    // 800×600 window gives 794×594 at (3,3).
    const QRect inner = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    pnlWeb->setGeometry(inner.left(), inner.top(), inner.width(), kStripHeight);
    // Pinned 2 px from the strip's right end and 1 px from its top.
    barButtons->move(pnlWeb->width() - barButtons->width() - 2, 1);
    // Room is kept for the caption line only once lblSpoken exists.
    const int below = lblSpoken ? kCaptionHeight : 0;
    pnlTop->setGeometry(inner.left(), inner.top() + kStripHeight, inner.width(),
                        qMax(0, inner.height() - kStripHeight - below));
    // The caption line runs under the board and the hand, where it covers neither.
    if (lblSpoken)
        lblSpoken->setGeometry(inner.left(), pnlTop->geometry().bottom() + 1, inner.width(), below);
    placeRelayBadge();
}

// Collects the x-extent of each shown strip child and sorts the extents by left edge. It then
// walks the gaps between them and picks the widest gap; strict ">" keeps the first of equal gaps.
// Nested or overlapping controls are merged through from = max(from, right). Example: width 400
// with controls at [0,100) and [150,200) gives gaps of 0, 50 and 200 px, so the 200 px gap at x =
// 200 wins. Room is then 192, and the badge is centred in it.
void TfrmChat::placeRelayBadge() {
    if (!lblRelay || lblRelay->isHidden()) return;
    // What the shown controls take of the strip; a label takes its text.
    constexpr int kMargin = 4;
    QList<std::pair<int, int>> taken;
    for (QWidget *child : pnlWeb->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child == lblRelay || child->isHidden()) continue;
        const int width =
            qobject_cast<QLabel *>(child) ? child->sizeHint().width() : child->width();
        taken.append({child->x(), child->x() + width});
    }
    std::sort(taken.begin(), taken.end());
    // The widest free stretch, the first of equals.
    int bestLeft = 0, bestWidth = -1, from = 0;
    auto consider = [&](int to) {
        if (to - from > bestWidth) {
            bestLeft = from;
            bestWidth = to - from;
        }
    };
    for (const auto &[left, right] : taken) {
        consider(qMin(left, pnlWeb->width()));
        from = qMax(from, right);
    }
    consider(pnlWeb->width());
    const int room = qMax(0, bestWidth - 2 * kMargin);
    // The width sits between the badge's minimum and preferred widths. If room is smaller than the
    // minimum, the badge still takes its minimum width, and the centring offset is clamped to 0.
    const int w = qBound(lblRelay->minimumSizeHint().width(), room, lblRelay->sizeHint().width());
    const int x = bestLeft + kMargin + qMax(0, (room - w) / 2);
    lblRelay->setGeometry(x, 1, w, kStripHeight - 2);
    lblRelay->raise();
}

// The hand keeps its current width. The board gets whatever is left after the hand and the
// splitter, and never less than 0. The three widgets sit side by side at full height.
void TfrmChat::layoutTopPanel() {
    const int h = pnlTop->height();
    const int cardsWidth = pnlCards->width();
    const int boardWidth = qMax(0, pnlTop->width() - cardsWidth - kSplitWidth);
    imgBoard->setGeometry(0, 0, boardWidth, h);
    pnlSplit->setGeometry(boardWidth, 0, kSplitWidth, h);
    pnlCards->setGeometry(boardWidth + kSplitWidth, 0, cardsWidth, h);
}

bool TfrmChat::eventFilter(QObject *watched, QEvent *event) {
    // Key presses in the chat line that tableLineKey handles are consumed and never reach edtSay.
    if (watched == edtSay && event->type() == QEvent::KeyPress &&
        tableLineKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (lblRelay && lblRelay->isVisible()) {
        const QEvent::Type t = event->type();
        // The badge is placed again after the strip's own LayoutRequest, or after a show, hide,
        // move or resize of one of the strip's direct children. It is only done while the badge is
        // visible.
        if (watched == pnlWeb ? t == QEvent::LayoutRequest
                              : (t == QEvent::Show || t == QEvent::Hide || t == QEvent::Move ||
                                 t == QEvent::Resize) &&
                                    watched->parent() == pnlWeb)
            placeRelayBadge();
    }
    // A resize of pnlTop first lays out board, splitter and hand, then positions everything on the
    // board. A resize of pnlCards lays out the hand places.
    if (event->type() == QEvent::Resize) {
        if (watched == pnlTop) {
            layoutTopPanel();
            pnlTopResize();
        } else if (watched == pnlCards) {
            pnlCardsResize();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Positions everything on the board from S, the side of the square board picture. Seat buttons and
// heroes sit on the four sides: yellow at the bottom, blue on the left, red at the top, green on
// the right. The discard and double cards follow the splitter. At the end the pieces are placed
// with LocateBalls.
void TfrmChat::pnlTopResize() {
    for (ImageControl *ball : imgBall)
        ball->show();
    const int S = qMin(imgBoard->width(), imgBoard->height());
    iBoardSize = S;

    QPushButton *yellow = btnPlayerBoard[0], *blue = btnPlayerBoard[1], *red = btnPlayerBoard[2],
                *green = btnPlayerBoard[3];
    // With S = 600 and an 86 px button, yellow sits at x = 259 and y = scaled(600, 660) = 396. Red
    // is at y = 189, blue's right edge is at x = 212, and green starts at x = 390.
    yellow->move((S - yellow->width() + 4) / 2, scaled(S, 660));
    blue->move(scaled(S, 353) - blue->width(), (S - blue->height()) / 2 + 1);
    red->move((S - red->width() + 4) / 2, scaled(S, 315));
    green->move(scaled(S, 650), (S - green->height()) / 2 + 1);

    // The discard sits 5 px left of the splitter at y = 50. Its label is 125 px left of the
    // splitter and 12 px above the card. The double card keeps the discard's size and sits 50 px
    // above the panel's bottom.
    imgDiscard->move(pnlSplit->x() - imgDiscard->width() - 5, 50);
    lblDiscard->move(pnlSplit->x() - 125, imgDiscard->y() - lblDiscard->height() - 12);
    imgDouble->move(imgDiscard->x(), pnlSplit->height() - imgDouble->height() - 50);
    imgDouble->resize(imgDiscard->size());

    // Card size on the board as a share of S: H = 22.368 % and W = 16 %. With S = 600, H =
    // round(134.208) = 134 and W = 96.
    const int H = roundHalfEven(S * 223.68 / 1000.0);
    const int W = scaled(S, 160);

    placeRulePage();

    imgSkip->resize(W, H);
    // Place 7 gets HerasSpite, and imgSkip is shown only while hands[Skip] is positive.
    Loadcard(7, HerasSpite);
    imgSkip->setVisible(hands[Skip] > 0);

    struct Hero {
        ImageControl *image;
        QPoint at;
        int place;
        int card;
        int slot;
    };
    // Each hero sits in the middle of its seat's side of the board, in places 8 to 11. It shows
    // only when its seat's hero slot in hands holds that seat's card, kFirstHero + seat.
    const Hero heroes[4] = {
        {imgHeroY, {(S - W) / 2, S - H - 1}, 8, kFirstHero, HeroYellow},
        {imgHeroB, {3, (S - H) / 2}, 9, kFirstHero + 1, HeroBlue},
        {imgHeroR, {(S - W) / 2, 3}, 10, kFirstHero + 2, HeroRed},
        {imgHeroG, {S - W - 1, (S - H) / 2}, 11, kFirstHero + 3, HeroGreen},
    };
    for (const Hero &hero : heroes) {
        hero.image->setGeometry(QRect(hero.at, QSize(W, H)));
        Loadcard(hero.place, hero.card);
        hero.image->setVisible(hands[hero.slot] == hero.card);
    }

    // The prompt stands at the top edge, where no cell lies under it.
    lblSelect->move(qMax(0, (S - lblSelect->width()) / 2), scaled(S, 60) - lblSelect->height() / 2);

    // LocateBalls runs with the discard seat set to kSettingUpSeat, and the old value is put back
    // afterwards. If the old value was itself kSettingUpSeat, it becomes kNoDiscardSeat instead.
    const int remembered = hands[DiscardSeat];
    hands[DiscardSeat] = kSettingUpSeat;
    LocateBalls();
    hands[DiscardSeat] = remembered == kSettingUpSeat ? kNoDiscardSeat : remembered;
}

// Lays out the hand panel from the top down: the owner band when shown, then the six places, then
// the log when it is switched on. The places keep a height-to-width ratio of 1.37 and shrink to
// fit the space they get.
void TfrmChat::pnlCardsResize() {
    const int width = pnlCards->width();
    // The band naming another seat's hand takes the top, the log the lower part; the places
    // share the rest.
    const int top = lblHandOwner->isHidden() ? 0 : kOwnerBand;
    // The label's geometry is set even while it is hidden, so it is already in place when shown.
    lblHandOwner->setGeometry(0, 0, width, kOwnerBand);
    // The log shows only when pnlLog exists and the game-log menu item exists and is checked.
    const bool log = pnlLog && mnuGameLog && mnuGameLog->isChecked();
    const int logHeight =
        log ? qBound(qMin(150, pnlCards->height() / 2), pnlCards->height() * 3 / 10, 360) : 0;
    const int height = pnlCards->height() - logHeight - top;
    if (pnlLog) {
        pnlLog->setVisible(log);
        pnlLog->setGeometry(0, top + height, width, logHeight);
    }
    if (!log) {
        // Without the log, the places form two columns and three rows. Example: width 300 and
        // height 900 give w = 142, h = 206 and x2 = 154. At height 450 the height limit applies
        // instead: h = 149, w = 109 and x2 = 117.
        const int half = width / 2;
        const int third = height / 3;
        int w = half - 8;
        int h = roundHalfEven(half * 1.37);
        int x2 = half + 4;
        if (h > third - 2) {
            h = third - 1;
            w = roundHalfEven(h / 1.37);
            x2 = w + 8;
        }
        const QPoint places[6] = {{5, top},
                                  {x2, top},
                                  {5, top + third},
                                  {x2, top + third},
                                  {5, top + 2 * third},
                                  {x2, top + 2 * third}};
        for (int i = 0; i < 6; ++i)
            imgCard[i]->setGeometry(QRect(places[i], QSize(w, h)));
        return;
    }
    // Beside the log, two rows of three cards or three rows of two: whichever shows them larger.
    int bestColumns = 2, bestW = 0, bestH = 0;
    // For a width of 300 and a height of 600, two columns give 143×196 and three columns give
    // 94×129, so two columns win. Because the comparison is a strict ">", a tie keeps two columns.
    for (const int columns : {2, 3}) {
        const int rows = 6 / columns;
        int w = (width - 5 - 4 * columns) / columns;
        int h = roundHalfEven(w * 1.37);
        if (h * rows > height - rows) {
            h = qMax(1, height / rows - 1);
            w = roundHalfEven(h / 1.37);
        }
        if (h > bestH) {
            bestColumns = columns;
            bestW = w;
            bestH = h;
        }
    }
    // Rows are spread evenly over the height available. Any space beyond the card height is left
    // between rows.
    const int rowStep = height / (6 / bestColumns);
    for (int i = 0; i < 6; ++i) {
        const int column = i % bestColumns;
        const int row = i / bestColumns;
        imgCard[i]->setGeometry(
            QRect(QPoint(5 + column * (bestW + 4), top + row * rowStep), QSize(bestW, bestH)));
    }
}

// Moves the discard pile, its label and the double card along with the splitter horizontally.
// Their vertical positions stay as pnlTopResize left them.
void TfrmChat::pnlSplitMoved() {
    imgDiscard->setLeft(pnlSplit->x() - imgDiscard->width() - 5);
    lblDiscard->move(pnlSplit->x() - 125, lblDiscard->y());
    imgDouble->setLeft(imgDiscard->left());
    imgDouble->resize(imgDiscard->size());
}

// --- Window chrome

void TfrmChat::btnMaximizeClick() {
    // The tooltip and icon always name the action the next click will take. A double click on the
    // title strip also comes here.
    if (isMaximized()) {
        showNormal();
        btnMaximize->setToolTip(QStringLiteral("Maximize"));
        btnMaximize->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    } else {
        showMaximized();
        btnMaximize->setToolTip(QStringLiteral("Normalize"));
        btnMaximize->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    }
}

void TfrmChat::btnMinimizeClick() {
    showMinimized();
}

void TfrmChat::btnCloseClick() {
    close();
}

void TfrmChat::pnlWebMouseDown() {
    // The window system moves the window while the button stays pressed, with or without Alt.
    if (QWindow *w = windowHandle()) w->startSystemMove();
}

// A point can lie in the band on two sides at once, which marks a corner. With a width of 800 and
// kEdge = 3, x = 797 to 799 reports the right edge.
Qt::Edges TfrmChat::edgesAt(QPoint pos) const {
    Qt::Edges edges;
    if (pos.x() < kEdge) edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kEdge) edges |= Qt::RightEdge;
    if (pos.y() < kEdge) edges |= Qt::TopEdge;
    if (pos.y() >= height() - kEdge) edges |= Qt::BottomEdge;
    return edges;
}

void TfrmChat::mousePressEvent(QMouseEvent *event) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    // Only a left press inside the border band starts a window-system resize. The base class still
    // receives every press.
    if (event->button() == Qt::LeftButton && edges && windowHandle())
        windowHandle()->startSystemResize(edges);
    QWidget::mousePressEvent(event);
}

void TfrmChat::mouseMoveEvent(QMouseEvent *event) {
    const Qt::Edges e = edgesAt(event->position().toPoint());
    // Top-left and bottom-right corners get one diagonal cursor, the other two corners the
    // opposite diagonal, and single sides get horizontal or vertical arrows. Outside the band the
    // cursor is unset.
    if ((e & Qt::LeftEdge && e & Qt::TopEdge) || (e & Qt::RightEdge && e & Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if ((e & Qt::RightEdge && e & Qt::TopEdge) || (e & Qt::LeftEdge && e & Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (e & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (e & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

} // namespace omens
