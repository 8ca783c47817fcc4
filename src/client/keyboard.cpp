// Playing by keyboard: focus order, the keys, the selection rings and the keys page.
#include "client/keyboard.h"

#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "game/boardspeech.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/modes.h"
#include "game/reach.h"
#include "game/rulepages.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace omens {

namespace {

// The cyan of the rings; setUpFocus uses the same colour, written as #38d6ff, for the focus border
// of buttons and the room box.
const QColor kRingColour(0x38, 0xd6, 0xff);

// A ring drawn around what the keys have selected; the mouse goes through it.
class SelectionRing : public QWidget {
public:
    // Each ring is created hidden and stays so until around() places it. Mouse events pass through
    // it, so a click on the card or cell under a ring still reaches that control.
    SelectionRing(const QString &name, QWidget *parent) : QWidget(parent) {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    // Grows the given rect by 4 pixels on each side so the stroke lies outside the control it
    // marks. For example, a card at (10, 20) sized 60x90 gets a ring at (6, 16) sized 68x98.
    // raise() keeps the ring above its siblings in the same parent.
    void around(const QRect &rect) {
        setGeometry(rect.adjusted(-4, -4, 4, 4));
        show();
        raise();
    }

protected:
    // The same rounded rect is stroked twice: first a 5-pixel translucent black pen, then the
    // 3-pixel colour on top, so the ring shows on light and dark ground. The 2.5 inset is half the
    // wider pen, which keeps that stroke inside the widget.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 0, 0, 160), 5));
        p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
        p.setPen(QPen(kRingColour, 3));
        p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
    }
};

// Only the keypad modifier is masked out, so number-pad arrows and Enter count as plain keys. Any
// Shift, Ctrl, Alt or Meta makes the key not plain, and handleKey then leaves it to its shortcut;
// Shift+C, for example, stays with the Previous Column action.
bool plainKey(Qt::KeyboardModifiers modifiers) {
    return (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

// The rings and the keys page are built first, then the timers, then the actions, focus order and
// accessible names, and the event filters last. createActions must come before any addKey call
// because addKey adds to m_keysMenu, which createActions creates.
KeyboardPlay::KeyboardPlay(TfrmChat *window) : QObject(window), w(window) {
    setObjectName(QStringLiteral("keyboard"));
    // The card ring is a child of the hand panel so that a card's geometry() can be used as is.
    // The piece and target rings sit on the top panel, where showRings places them with cell
    // coordinates from Location.
    m_cardRing = new SelectionRing(QStringLiteral("cardRing"), w->pnlCards);
    m_pieceRing = new SelectionRing(QStringLiteral("pieceRing"), w->pnlTop);
    m_targetRing = new SelectionRing(QStringLiteral("targetRing"), w->pnlTop);
    m_keysPage = new QLabel(w->pnlTop);
    m_keysPage->setObjectName(QStringLiteral("keysPage"));
    m_keysPage->setStyleSheet(QStringLiteral(
        "#keysPage { background: #f3e7c9; color: #2a1c10; border: 4px solid #7a5a2b; "
        "border-radius: 6px; padding: 14px; font-size: 10pt; }"));
    // The keys page is a rich-text table with one row per keyTable entry. Both columns are
    // HTML-escaped so that characters such as '<' or '&' in a key name cannot break the markup.
    QString table = QStringLiteral("<h3>Playing by keyboard and voice</h3><table cellspacing=3>");
    for (const KeyHelp &help : keyTable())
        table += QStringLiteral("<tr><td><b>%1</b>&nbsp;&nbsp;</td><td>%2</td></tr>")
                     .arg(help.keys.toHtmlEscaped(), help.what.toHtmlEscaped());
    table += QStringLiteral(
        "</table><p>F1 opens the rule book at the rule that refused you last, until you make "
        "your next move, another card is selected or the turn passes; with a card selected, at "
        "that card's page. Otherwise it shows this page.</p>"
        "<p>Escape, F1 or Shift+F1 closes this page.</p>");
    m_keysPage->setText(table);
    m_keysPage->setTextFormat(Qt::RichText);
    // Sizes the label to its text; showKeysPage sizes it again before centring it.
    m_keysPage->adjustSize();
    m_keysPage->hide();
    // The timer is single-shot, so speakHeardMoves runs once for each time it is started and times
    // out.
    m_heardTimer = new QTimer(this);
    m_heardTimer->setSingleShot(true);
    connect(m_heardTimer, &QTimer::timeout, this, &KeyboardPlay::speakHeardMoves);
    // Slots run in the order they were connected, so heard() sees each received command before
    // m_recheck is started for it below.
    connect(w, &TfrmChat::commandReceived, this, &KeyboardPlay::heard);
    // A command moves pieces and cards under the rings: once it is applied, a selection whose
    // card or column has gone goes too.
    m_recheck = new QTimer(this);
    m_recheck->setSingleShot(true);
    // With a zero interval the timeout comes once control is back in the event loop, after the
    // handlers of the command have run. Restarting the timer before then merges a burst of
    // commands into one recheck.
    m_recheck->setInterval(0);
    connect(m_recheck, &QTimer::timeout, this, [this] {
        // showRings drops the selection when selectionStale finds that its card or column has
        // moved.
        if (m_area != Area::None) showRings();
    });
    // Received and submitted commands both restart the recheck.
    connect(w, &TfrmChat::commandReceived, m_recheck, qOverload<>(&QTimer::start));
    connect(w, &TfrmChat::submitted, m_recheck, qOverload<>(&QTimer::start));
    createActions();
    setUpFocus();
    nameControls();
    // Anything this player sends to the room is an action that went through.
    connect(w, &TfrmChat::submitted, this, [this] { m_refusalPage = -1; });
    // The window receives the key presses that no focused control took. The hand and the board are
    // watched for Tab focus and resizes, and the rule image and keys page for show and hide.
    for (QObject *watched :
         {static_cast<QObject *>(w), static_cast<QObject *>(w->pnlCards),
          static_cast<QObject *>(w->imgBoard), static_cast<QObject *>(w->imgRule),
          static_cast<QObject *>(m_keysPage)})
        watched->installEventFilter(this);
}

// Only text for the keys page. The key bindings themselves are made in createActions; nothing here
// binds or checks a key.
QList<KeyboardPlay::KeyHelp> KeyboardPlay::keyTable() {
    return {
        {QStringLiteral("Tab, Shift+Tab"),
         QStringLiteral("Seat buttons, Setup, New Game, rooms, the board, the hand")},
        {QStringLiteral("Space, Enter"), QStringLiteral("Press the focused button")},
        {QStringLiteral("1 - 6"), QStringLiteral("Select a card of the hand")},
        {QStringLiteral("Left, Right"), QStringLiteral("The previous or next card, or cell")},
        {QStringLiteral("Enter"),
         QStringLiteral("Play the selected card, or make the column's automatic move")},
        {QStringLiteral("Menu, Shift+F10"), QStringLiteral("The card menu")},
        {QStringLiteral("C, Shift+C"), QStringLiteral("The next or previous column that can move")},
        {QStringLiteral("Space"), QStringLiteral("Put the column on the chosen cell")},
        {QStringLiteral("N"), QStringLiteral("Pass the turn to the next seat")},
        {QStringLiteral("Ctrl+1 - Ctrl+4"),
         QStringLiteral("A seat button: choose a seat, a target or a rival")},
        {QStringLiteral("E"), QStringLiteral("Take your hero card")},
        {QStringLiteral("K"), QStringLiteral("Lift the skip card")},
        {QStringLiteral("D"), QStringLiteral("Take back the discard")},
        {QStringLiteral("H"), QStringLiteral("Speak the hand")},
        {QStringLiteral("T"), QStringLiteral("Speak whose turn it is and the cards remaining")},
        {QStringLiteral("S"), QStringLiteral("Speak the selected column")},
        {QStringLiteral("B"), QStringLiteral("Speak the board")},
        {QStringLiteral("M"), QStringLiteral("Speak the moves of others on or off")},
        {QStringLiteral("L"), QStringLiteral("Show or hide the game log")},
        {QStringLiteral("R"),
         QStringLiteral(
             "The rule book; Left and Right turn its pages, Enter reads the next paragraph "
             "aloud")},
        {QStringLiteral("F1"),
         QStringLiteral("The rule book at the rule that refused you, or at the selected card; "
                        "otherwise this page")},
        {QStringLiteral("Shift+F1"), QStringLiteral("This page")},
        {QStringLiteral("Escape"), QStringLiteral("Close the page, or clear the selection")},
    };
}

// Window-wide actions are added to the window and fire anywhere in it. The others get
// WidgetShortcut and belong only to the Keys menu, so their keys fire from the menu alone;
// elsewhere handleKey serves them through the event filter. A repeated name replaces the earlier
// entry in m_actions.
QAction *KeyboardPlay::addKey(const char *name, const QString &caption,
                              const QList<QKeySequence> &keys, bool windowWide) {
    // The window owns each action, so it lives as long as the window does.
    auto *action = new QAction(caption, w);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    // Shown in the menu's shortcut column; the keys that depend on the selection (Enter, the
    // arrows, Space) are only listed, the key handler below serves them.
    if (windowWide) {
        action->setShortcutContext(Qt::WindowShortcut);
        w->addAction(action);
    } else {
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    m_keysMenu->addAction(action);
    m_actions[QLatin1String(name)] = action;
    return action;
}

// Returns nullptr for a name that was never registered with addKey.
QAction *KeyboardPlay::action(const QString &name) const {
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

void KeyboardPlay::createActions() {
    // The Keys submenu goes into the card popup menu, just before the Rules entry.
    m_keysMenu = new QMenu(QStringLiteral("Keys"), w->mnuPUCards);
    m_keysMenu->setObjectName(QStringLiteral("mnuKeys"));
    w->mnuPUCards->insertMenu(w->mnuRules->menuAction(), m_keysMenu);

    // Qt's digit key codes are consecutive, so Qt::Key_0 + place gives the keys 1 to 6 for places
    // 1 to 6.
    for (int place = 1; place <= 6; ++place) {
        QAction *a =
            addKey(QStringLiteral("keyPlace%1").arg(place).toLatin1().constData(),
                   QStringLiteral("Card %1").arg(place), {QKeySequence(Qt::Key_0 + place)});
        connect(a, &QAction::triggered, this, [this, place] { selectPlace(place); });
    }
    // Return is only listed here (not window-wide). This lambda makes the same choice as the
    // Return case in handleKey: with the board selected the column moves, otherwise the selected
    // card is played.
    QAction *play = addKey("keyPlay", QStringLiteral("Play the Card, or Move the Column"),
                           {QKeySequence(Qt::Key_Return)}, false);
    connect(play, &QAction::triggered, this, [this] {
        if (m_area == Area::Board)
            moveSelectedColumn();
        else
            playSelectedCard();
    });
    // Two sequences, Shift+F10 and the Menu key, open the same card menu.
    connect(addKey("keyCardMenu", QStringLiteral("Card Menu"),
                   {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}),
            &QAction::triggered, this, &KeyboardPlay::openCardMenu);
    connect(addKey("keyNextColumn", QStringLiteral("Next Column"), {QKeySequence(Qt::Key_C)}),
            &QAction::triggered, this, [this] { stepColumn(1); });
    connect(addKey("keyPriorColumn", QStringLiteral("Previous Column"),
                   {QKeySequence(Qt::SHIFT | Qt::Key_C)}),
            &QAction::triggered, this, [this] { stepColumn(-1); });
    connect(addKey("keyNextCell", QStringLiteral("Next Card or Cell"),
                   {QKeySequence(Qt::Key_Right)}, false),
            &QAction::triggered, this, [this] { handleKey(Qt::Key_Right, Qt::NoModifier); });
    connect(addKey("keyPriorCell", QStringLiteral("Previous Card or Cell"),
                   {QKeySequence(Qt::Key_Left)}, false),
            &QAction::triggered, this, [this] { handleKey(Qt::Key_Left, Qt::NoModifier); });
    connect(addKey("keyDrop", QStringLiteral("Put the Column There"), {QKeySequence(Qt::Key_Space)},
                   false),
            &QAction::triggered, this, &KeyboardPlay::dropSelectedColumn);
    connect(addKey("keyPassTurn", QStringLiteral("Pass the Turn"), {QKeySequence(Qt::Key_N)}),
            &QAction::triggered, this, &KeyboardPlay::passTurn);
    // Seats 0 to 3 are reached with Ctrl+1 to Ctrl+4, since Qt::Key_1 + seat walks the consecutive
    // digit codes.
    for (int seat = 0; seat < 4; ++seat) {
        QAction *a = addKey(QStringLiteral("keySeat%1").arg(seat + 1).toLatin1().constData(),
                            QStringLiteral("Player Button %1").arg(seat + 1),
                            {QKeySequence(Qt::CTRL | (Qt::Key_1 + seat))});
        connect(a, &QAction::triggered, this, [this, seat] { clickSeat(seat); });
    }
    connect(addKey("keyHero", QStringLiteral("Take My Hero Card"), {QKeySequence(Qt::Key_E)}),
            &QAction::triggered, this, &KeyboardPlay::takeOwnHero);
    connect(addKey("keySkip", QStringLiteral("Lift the Skip Card"), {QKeySequence(Qt::Key_K)}),
            &QAction::triggered, this, &KeyboardPlay::liftSkip);
    connect(
        addKey("keyDiscard", QStringLiteral("Take Back the Discard"), {QKeySequence(Qt::Key_D)}),
        &QAction::triggered, this, &KeyboardPlay::takeBackDiscard);
    m_keysMenu->addSeparator();
    connect(addKey("keySpeakHand", QStringLiteral("Speak My Hand"), {QKeySequence(Qt::Key_H)}),
            &QAction::triggered, this, &KeyboardPlay::speakHand);
    connect(addKey("keySpeakTurn", QStringLiteral("Speak the Turn"), {QKeySequence(Qt::Key_T)}),
            &QAction::triggered, this, &KeyboardPlay::speakTurn);
    connect(addKey("keySpeakColumn", QStringLiteral("Speak the Column"), {QKeySequence(Qt::Key_S)}),
            &QAction::triggered, this, &KeyboardPlay::speakColumn);
    connect(addKey("keySpeakBoard", QStringLiteral("Speak the Board"), {QKeySequence(Qt::Key_B)}),
            &QAction::triggered, this, &KeyboardPlay::speakBoard);
    // The switch sits with Voice in the card menu, and among the keys.
    QAction *moves =
        addKey("mnuSpeakMoves", QStringLiteral("Speak Others' Moves"), {QKeySequence(Qt::Key_M)});
    // The action is stored in the window's mnuSpeakMoves, so its checked state is read there. It
    // also sits in the card menu before the Animation entry, and it stays in the Keys submenu that
    // addKey put it in.
    moves->setCheckable(true);
    w->mnuSpeakMoves = moves;
    w->mnuPUCards->insertAction(w->mnuAnimation, moves);
    // The game log beside the hand, shown or hidden (kept in the settings).
    QAction *log = addKey("mnuGameLog", QStringLiteral("Game Log"), {QKeySequence(Qt::Key_L)});
    log->setCheckable(true);
    // The log starts checked. Each toggle makes the window lay out the hand panel again through
    // pnlCardsResize.
    log->setChecked(true);
    w->mnuGameLog = log;
    w->mnuPUCards->insertAction(w->mnuAnimation, log);
    // The window is the context object, so the connection ends when the window is destroyed.
    connect(log, &QAction::toggled, w, [this](bool) { w->pnlCardsResize(); });
    m_keysMenu->addSeparator();
    connect(addKey("keyRules", QStringLiteral("Rule Book"), {QKeySequence(Qt::Key_R)}),
            &QAction::triggered, this, &KeyboardPlay::openRuleBook);
    connect(addKey("keyExplain", QStringLiteral("Explain the Rule or the Card"),
                   {QKeySequence(Qt::Key_F1)}),
            &QAction::triggered, this, &KeyboardPlay::explain);
    // Shift+F1 toggles the keys page; F1 goes through explain(), which also closes it when it is
    // shown.
    connect(addKey("keyHelp", QStringLiteral("Keys"), {QKeySequence(Qt::SHIFT | Qt::Key_F1)}),
            &QAction::triggered, this, [this] { showKeysPage(!keysPageShown()); });
    // The card menu's own entry explains the card it was opened at; its F1 is only shown (the
    // key itself belongs to the action above).
    m_explainEntry = new QAction(QStringLiteral("Explain in the Rule Book\tF1"), w->mnuPUCards);
    m_explainEntry->setObjectName(QStringLiteral("mnuExplain"));
    w->mnuPUCards->insertAction(w->mnuRules->menuAction(), m_explainEntry);
    connect(m_explainEntry, &QAction::triggered, this, &KeyboardPlay::explainMenuCard);
    // Escape is not window-wide, so on its own it reaches handleKey through the event filter, and
    // the rule page, keys page or selection it closes is chosen there.
    connect(
        addKey("keyClose", QStringLiteral("Close the Page"), {QKeySequence(Qt::Key_Escape)}, false),
        &QAction::triggered, this, [this] { handleKey(Qt::Key_Escape, Qt::NoModifier); });
}

// The Tab chain runs: change button, the seat buttons, Setup, New Game, room box, board, hand.
void KeyboardPlay::setUpFocus() {
    // The strip's controls take the focus from Tab; Enter presses a focused button too.
    QList<QWidget *> chain;
    chain << w->btnChangeTo;
    for (QPushButton *button : w->btnPlayer)
        chain << button;
    chain << w->btnSetup << w->btnNewGame << w->cmbRoom << w->imgBoard << w->pnlCards;
    for (QWidget *widget : chain) {
        widget->setFocusPolicy(Qt::StrongFocus);
        // With autoDefault set, Enter presses a push button that has the focus.
        if (auto *button = qobject_cast<QPushButton *>(widget)) button->setAutoDefault(true);
    }
    // The board and the hand show their focus by the selection ring; a click does not take it.
    w->imgBoard->setFocusPolicy(Qt::TabFocus);
    w->pnlCards->setFocusPolicy(Qt::TabFocus);
    // Each control is linked to the next one, which fixes the Tab order to the chain's order.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    w->imgBoard->setAccessibleName(QStringLiteral("Board"));
    w->pnlCards->setAccessibleName(QStringLiteral("Hand"));
    const QString focus = QStringLiteral("QPushButton:focus { border: 2px solid #38d6ff; }"
                                         "QComboBox:focus { border: 2px solid #38d6ff; }");
    // Appends to the window's existing style sheet so that its rules stay in force.
    w->setStyleSheet(w->styleSheet() + focus);
}

// Index m_target into m_targets. It gives 0 for -1 or any index out of range, for example right
// after the targets were cleared.
int KeyboardPlay::selectedCell() const {
    return m_target >= 0 && m_target < m_targets.size() ? m_targets[m_target] : 0;
}

// Empty text is dropped. Clearing the window's last spoken phrase first lets a repeated phrase be
// spoken again.
void KeyboardPlay::say(const QString &text) {
    if (text.isEmpty()) return;
    w->sLastSayIt.clear();
    w->SayIt(text);
}

// Records what the selection was made on, for selectionStale. The card is the tag of the place's
// card (-1 with no valid place). The cell is balls[m_ball] (0 with no column).
void KeyboardPlay::noteSelection() {
    m_selectedCard = m_place >= 1 && m_place <= 6 ? w->imgCard[size_t(m_place - 1)]->tag() : -1;
    m_selectedCell = m_ball > 0 ? w->balls[size_t(m_ball)] : 0;
}

// Hand: stale when the place is out of range or now shows another card. Board: stale when there is
// no column or the column no longer stands on the noted cell. With nothing selected it is never
// stale.
bool KeyboardPlay::selectionStale() const {
    switch (m_area) {
    case Area::Hand:
        return m_place < 1 || m_place > 6 ||
               w->imgCard[size_t(m_place - 1)]->tag() != m_selectedCard;
    case Area::Board:
        return m_ball <= 0 || w->balls[size_t(m_ball)] != m_selectedCell;
    default:
        return false;
    }
}

// Only clears when something is selected, so a new turn with no selection does not redraw the
// rings.
void KeyboardPlay::turnShown() {
    if (m_area != Area::None) clearSelection();
}

// Runs after each action and after each burst of commands. It drops a used-up selection, then
// hides all three rings and shows either the card ring or the piece and target rings again.
void KeyboardPlay::showRings() {
    // The card was played or the column moved: the selection was used up.
    if (selectionStale()) {
        // The moved column is kept apart so that S can still tell it after the selection has gone.
        if (m_area == Area::Board) m_movedColumn = m_ball;
        m_area = Area::None;
        m_place = 0;
        m_ball = 0;
        m_target = -1;
        m_targets.clear();
    }
    updateSelectionDescriptions();
    m_cardRing->setVisible(false);
    m_pieceRing->setVisible(false);
    m_targetRing->setVisible(false);
    if (m_area == Area::Hand && m_place >= 1 && m_place <= 6) {
        static_cast<SelectionRing *>(m_cardRing)
            ->around(w->imgCard[size_t(m_place - 1)]->geometry());
    } else if (m_area == Area::Board && m_ball > 0) {
        // Builds a 32x32 square centred on the point that Location gives for the cell; around()
        // then grows it to 40x40. For a cell at (100, 60) the ring covers (80, 40) to (120, 100).
        // A cell of 0 or less, such as no target, draws nothing.
        auto ringAt = [this](QWidget *ring, int cell) {
            if (cell <= 0) return;
            int x = 0, y = 0;
            w->Location(x, y, cell);
            static_cast<SelectionRing *>(ring)->around(QRect(x - 16, y - 16, 32, 32));
        };
        ringAt(m_pieceRing, w->balls[m_ball]);
        ringAt(m_targetRing, selectedCell());
    }
    // A page open over the board hides the rings that would cover it; they come back with the
    // board.
    for (QWidget *page : {static_cast<QWidget *>(w->imgRule), static_cast<QWidget *>(m_keysPage)}) {
        if (page->isHidden()) continue;
        for (QWidget *ring : {m_cardRing, m_pieceRing, m_targetRing}) {
            // The card ring lives in the hand panel, so its position is mapped into the top
            // panel's coordinates before it is compared with the page's geometry.
            const QRect inTop(ring->parentWidget()->mapTo(w->pnlTop, ring->pos()), ring->size());
            if (!ring->isHidden() && inTop.intersects(page->geometry())) ring->hide();
        }
    }
}

// Unlike the stale path in showRings, an explicit clear also forgets m_movedColumn.
void KeyboardPlay::clearSelection() {
    m_movedColumn = 0;
    m_area = Area::None;
    m_place = 0;
    m_ball = 0;
    m_target = -1;
    m_targets.clear();
    showRings();
}

// --- The hand

void KeyboardPlay::selectPlace(int place) {
    // When the seat equals kHarvestSeat only places 1 to 4 are allowed, otherwise 1 to 6. A place
    // out of range is ignored without a word.
    const int places = w->state.iSeat == kHarvestSeat ? 4 : 6;
    if (place < 1 || place > places) return;
    m_area = Area::Hand;
    m_place = place;
    noteSelection();
    m_refusalPage = -1; // F1 now explains this card
    // ShortcutFocusReason is used because eventFilter reacts only to Tab and Backtab focus; this
    // keeps the focus change from selecting a place a second time.
    if (!w->pnlCards->hasFocus()) w->pnlCards->setFocus(Qt::ShortcutFocusReason);
    showRings();
    say(placeSentence(w->hands, w->state.iSeat, place));
    // An Omen that would be wasted is told before it is played.
    say(w->model.wastedOmenHint(place));
}

// Wraps around the places. With none selected, +1 starts at the first place and -1 at the last.
// With 6 places: from 6 a +1 step gives (6-1+1+6)%6+1 = 1; from none a -1 step gives from 7, so
// (7-1-1+6)%6+1 = 6.
void KeyboardPlay::stepPlace(int delta) {
    const int places = w->state.iSeat == kHarvestSeat ? 4 : 6;
    const int from = m_place < 1 ? (delta > 0 ? 0 : places + 1) : m_place;
    selectPlace((from - 1 + delta + places) % places + 1);
}

void KeyboardPlay::playSelectedCard() {
    if (m_place < 1 || m_place > 6) {
        say(QStringLiteral("Select a card first."));
        return;
    }
    ImageControl *card = w->imgCard[size_t(m_place - 1)];
    // Plays through the window's double-click handler, exactly as the mouse does. The showRings
    // after it drops the ring if the card has left its place.
    w->imgCard1DblClick(card);
    showRings();
}

void KeyboardPlay::openCardMenu() {
    // With no place selected the menu opens at place 1, selecting it first.
    if (m_place < 1) selectPlace(1);
    ImageControl *card = w->imgCard[size_t(m_place - 1)];
    // imgSelected tells the menu's entries, explainMenuCard among them, which card they act on.
    w->imgSelected = card;
    w->mnuPUCards->popup(card->mapToGlobal(card->rect().center()));
}

// --- The board

void KeyboardPlay::refreshBoardSelection() {
    // The targets are the cells the column can reach under the window's current move context. The
    // first one is preselected, or -1 when the column cannot move.
    m_targets = reachableCells(w->moveContext(), m_ball);
    m_target = m_targets.isEmpty() ? -1 : 0;
}

// Wraps around the movable columns. A column that is not in the list starts at the first (+1) or
// the last (-1). With 3 columns and the first selected, -1 gives ((0-1)%3+3)%3 = 2, the last one.
void KeyboardPlay::stepColumn(int delta) {
    QList<int> columns = movableColumns(w->moveContext());
    if (columns.isEmpty()) {
        say(kNoColumnMovesMessage);
        return;
    }
    const qsizetype at = columns.indexOf(m_ball);
    const qsizetype n = columns.size();
    const qsizetype next = at < 0 ? (delta > 0 ? 0 : n - 1) : ((at + delta) % n + n) % n;
    m_area = Area::Board;
    m_ball = columns[next];
    noteSelection();
    refreshBoardSelection();
    if (!w->imgBoard->hasFocus()) w->imgBoard->setFocus(Qt::ShortcutFocusReason);
    showRings();
    QString text = columnSentence(w->balls, m_ball, w->state.bRivalry);
    // The first target is spoken with the column when the column has one.
    if (selectedCell() > 0) text += u' ' + targetSentence(w->balls, m_ball, selectedCell());
    say(text);
}

void KeyboardPlay::stepTarget(int delta) {
    // With no column yet, the arrow keys choose a column instead of a cell.
    if (m_ball == 0) {
        stepColumn(delta);
        return;
    }
    if (m_targets.isEmpty()) refreshBoardSelection();
    if (m_targets.isEmpty()) {
        say(kColumnCannotMoveMessage);
        return;
    }
    const qsizetype n = m_targets.size();
    // Wraps the target index. With 3 targets and the first chosen, Left gives ((0-1)%3+3)%3 = 2.
    m_target = int(((m_target + delta) % n + n) % n);
    showRings();
    say(targetSentence(w->balls, m_ball, selectedCell()));
}

void KeyboardPlay::moveSelectedColumn() {
    if (m_ball == 0) {
        say(QStringLiteral("Select a column first."));
        return;
    }
    if (w->tmrAnimate->isActive()) return; // as a drag cannot start while a piece glides
    // Ends a drag of the column on its own piece at offset 0, 0; the header documents this as the
    // column's automatic move. The targets are recomputed afterwards because the column may now
    // stand elsewhere.
    w->imgBall4EndDrag(m_ball, w->WhoBall(m_ball), 0, 0);
    refreshBoardSelection();
    showRings();
}

void KeyboardPlay::dropSelectedColumn() {
    const int cell = selectedCell();
    if (m_ball == 0 || cell == 0) {
        say(QStringLiteral("Choose a cell first."));
        return;
    }
    // Ignored without a word while a piece is gliding or when the seat shown is outside 0 to 3.
    if (w->tmrAnimate->isActive() || w->state.iSeat < 0 || w->state.iSeat > 3) return;
    const int there = whoCell(w->balls, cell);
    // A cell held by another piece becomes a drop on that piece, as a mouse drop on it would be.
    // An empty cell, or the column's own cell, goes to the model as a drop on the board.
    if (there != 0 && there != m_ball)
        w->imgBall4EndDrag(m_ball, w->WhoBall(there), 0, 0); // a hit, as a drop on the piece
    else
        w->model.dropOnBoard(m_ball, cell);
    refreshBoardSelection();
    showRings();
}

// --- Seats and the pile

void KeyboardPlay::clickSeat(int seat) {
    w->btnPlayer1Click(seat);
    // The reachable cells come from the window's move context, which the seat button may change,
    // so a board selection is recomputed.
    if (m_area == Area::Board) refreshBoardSelection();
    showRings();
}

void KeyboardPlay::passTurn() {
    // Before a game a seat button takes the seat; the key only ever passes a turn.
    if (!w->state.bGameOn) {
        say(QStringLiteral("No game is on."));
        return;
    }
    // An own seat outside 0 to 3 counts as seat 0. The player count comes from the hand data when
    // that is above 0, else from the state.
    const int mine = w->state.iMySeat >= 0 && w->state.iMySeat <= 3 ? w->state.iMySeat : 0;
    const int players = w->hands[Players] > 0 ? w->hands[Players] : w->state.iPlayers;
    // The next seat that has a player of its own.
    int next = mine;
    // Checks the following seats in turn and wraps; i = 4 reaches the own seat again. For example,
    // from seat 2 it checks seats 3, 0, 1, 2. If no seat is played, the button of the own seat is
    // clicked.
    for (int i = 1; i <= 4; ++i) {
        const int seat = (mine + i) % 4;
        if (seatPlayed(seat, players)) {
            next = seat;
            break;
        }
    }
    clickSeat(next);
}

void KeyboardPlay::takeOwnHero() {
    const int seat = w->state.iSeat;
    // Hero images in seat order 0 to 3. A hidden one means the hero card cannot be taken, and this
    // is said instead.
    ImageControl *heroes[4] = {w->imgHeroY, w->imgHeroB, w->imgHeroR, w->imgHeroG};
    if (seat < 0 || seat > 3) return;
    if (heroes[seat]->isHidden()) {
        say(kHeroNotAtEdgeMessage);
        return;
    }
    w->imgHeroYDblClick(heroes[seat]);
}

void KeyboardPlay::liftSkip() {
    if (w->imgSkip->isHidden()) {
        say(kNoSkipCardMessage);
        return;
    }
    w->imgSkipDblClick();
}

void KeyboardPlay::takeBackDiscard() {
    // Taking the discard back can change the hand, so the selection is rechecked.
    w->imgDiscardDblClick();
    showRings();
}

// --- Pages

void KeyboardPlay::openRuleBook() {
    // Closes the keys page first, then reopens the rule book at the last page it showed, or at
    // page 0.
    showKeysPage(false);
    w->mnuRules1Click(w->iRulePage >= 0 ? w->iRulePage : 0);
}

void KeyboardPlay::heardSaid(const QString &text) {
    // Only phrases that map to a rule page count. Any other phrase leaves the remembered refusal
    // as it was.
    const int page = rulePageOfRefusal(text);
    if (page < 0) return;
    m_refusalPage = page;
    m_refusalTurn = w->iTurnShown;
}

bool KeyboardPlay::refusalRecent() const {
    // A refusal stays recent only while the same turn is shown. A new turn makes it old without
    // clearing m_refusalPage.
    return m_refusalPage >= 0 && m_refusalTurn == w->iTurnShown;
}

int KeyboardPlay::pageToExplain() const {
    if (refusalRecent()) return m_refusalPage;
    if (m_area == Area::Hand && m_place >= 1 && m_place <= 6)
        return rulePageOfCard(w->imgCard[size_t(m_place - 1)]->tag());
    return -1;
}

void KeyboardPlay::openPage(int page, const QString &why) {
    showKeysPage(false);
    w->mnuRules1Click(page);
    // Speaks the reason and then the page heading, for example "Why it was refused: " followed by
    // the heading and a full stop.
    say(why + u' ' + rulePageHeading(page) + u'.');
}

void KeyboardPlay::explain() {
    // F1 while the keys page is open closes it instead of explaining.
    if (keysPageShown()) {
        showKeysPage(false);
        return;
    }
    const bool refused = refusalRecent();
    const int page = pageToExplain();
    if (page < 0) {
        showKeysPage(true);
        return;
    }
    QString why;
    if (refused)
        why = QStringLiteral("Why it was refused:");
    else
        why = cardDescription(w->imgCard[size_t(m_place - 1)]->tag()).section(u':', 0, 0) + u'.';
    openPage(page, why);
}

void KeyboardPlay::explainMenuCard() {
    if (refusalRecent()) {
        openPage(m_refusalPage, QStringLiteral("Why it was refused:"));
        return;
    }
    // With no selected image the card is -1, passed on as is to rulePageOfCard.
    const int card = w->imgSelected ? w->imgSelected->tag() : -1;
    const int page = rulePageOfCard(card);
    if (page < 0) {
        showKeysPage(true);
        return;
    }
    openPage(page, cardDescription(card).section(u':', 0, 0) + u'.');
}

bool KeyboardPlay::keysPageShown() const {
    return !m_keysPage->isHidden();
}

void KeyboardPlay::showKeysPage(bool shown) {
    if (!shown) {
        m_keysPage->hide();
        return;
    }
    // Centres the page in the square of the board's shorter side, clamped at 0. With a 600x500
    // board and a 400x300 page the side is 500, so the page goes to (50, 100). A page larger than
    // the side sits at (0, 0).
    m_keysPage->adjustSize();
    const int side = qMax(0, qMin(w->imgBoard->width(), w->imgBoard->height()));
    m_keysPage->move(qMax(0, (side - m_keysPage->width()) / 2),
                     qMax(0, (side - m_keysPage->height()) / 2));
    m_keysPage->show();
    m_keysPage->raise();
    say(QStringLiteral("Keys. Tab moves between the buttons, the board and the hand. Press 1 "
                       "to 6 for a card, C for a column, H, T, S or B to hear the hand, the "
                       "turn, the column or the board. Escape closes this page."));
}

// --- Keys that depend on the selection

void KeyboardPlay::readRulePage() {
    // A paragraph at a press, so the game's own prompts never wait long behind the page.
    const int page = w->iRulePage;
    // Reads one paragraph per press. Turning to another page starts again at its first paragraph,
    // and a page with no words speaks only its heading.
    const QString words = rulePageWords(w->state.sBaseDir, page);
    if (words.isEmpty()) {
        say(rulePageHeading(page) + u'.');
        return;
    }
    // Paragraphs are parted by blank lines. Single line breaks inside a paragraph are joined with
    // spaces before it is spoken.
    const QStringList paragraphs = words.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    if (m_readPage != page) {
        m_readPage = page;
        m_readParagraph = 0;
    }
    // Past the last paragraph it speaks the end of the page and resets, so the next press starts
    // again from the top.
    if (m_readParagraph >= paragraphs.size()) {
        m_readParagraph = 0;
        say(QStringLiteral("End of page %1. Enter reads it again from the top.").arg(page));
        return;
    }
    say(QString(paragraphs[m_readParagraph++]).replace(u'\n', u' ').simplified());
}

// Returns true when the key was used. While the rule page is shown it takes only the page keys and
// lets every other key through. Next, Escape closes the keys page. Only after that do the
// selection keys act.
bool KeyboardPlay::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!plainKey(modifiers)) return false;
    if (!w->imgRule->isHidden()) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            if (w->iRulePage > 0) w->mnuRules1Click(w->iRulePage - 1);
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            // The last page is one below the number of rule menu entries, so Right on the last
            // page does nothing.
            if (w->iRulePage < int(w->mnuRulesEntries.size()) - 1)
                w->mnuRules1Click(w->iRulePage + 1);
            return true;
        case Qt::Key_Escape:
            w->imgRuleDblClick();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            readRulePage();
            return true;
        default:
            return false;
        }
    }
    if (keysPageShown() && key == Qt::Key_Escape) {
        showKeysPage(false);
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
        // Escape with nothing selected is not taken, so the event goes on to the window's other
        // handlers.
        if (m_area == Area::None) return false;
        clearSelection();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_area == Area::Board)
            moveSelectedColumn();
        else
            playSelectedCard();
        return true;
    case Qt::Key_Space:
        // Space is taken only for a board selection; otherwise the key passes on.
        if (m_area != Area::Board) return false;
        dropSelectedColumn();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        const int delta = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
        if (m_area == Area::Board)
            stepTarget(delta);
        else
            stepPlace(delta);
        return true;
    }
    default:
        return false;
    }
}

// Only a key press the filter uses is stopped. Every other event goes on to the watched object,
// because the base filter returns false.
bool KeyboardPlay::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys the focused control did not take come up to the window; only there are they
        // served, once.
        if (watched == w) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (handleKey(key->key(), key->modifiers())) {
                key->accept();
                return true;
            }
        }
        break;
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        // Tabbing into the hand selects the last place used, or place 1. Tabbing into the board
        // steps to the next movable column after m_ball. Focus that is already on the matching
        // area changes nothing.
        if (watched == w->pnlCards && byTab && m_area != Area::Hand)
            selectPlace(m_place > 0 ? m_place : 1);
        else if (watched == w->imgBoard && byTab && m_area != Area::Board)
            stepColumn(1);
        break;
    }
    case QEvent::Resize:
        // A resize moves the cards or cells, so the rings are placed again.
        if (watched == w->pnlCards || watched == w->imgBoard) showRings();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // (A window being destroyed hides its pictures too: it is a TfrmChat no more.)
        if (qobject_cast<TfrmChat *>(parent()) && (watched == w->imgRule || watched == m_keysPage))
            showRings();
        break;
    default:
        break;
    }
    // Lets the event continue to its target after the filter has seen it.
    return QObject::eventFilter(watched, event);
}

} // namespace omens
