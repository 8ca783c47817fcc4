#pragma once

#include "game/geometry.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QWidget;

namespace omens {

class TfrmChat;

// Playing without the mouse, and the board told by voice. The window's controls are reached by
// Tab; the hand and the board are selected by keys and shown by a ring; every action goes
// through the window's own handlers (a double-click, a drop, a seat button), so a key does
// exactly what the mouse does. The keys are QAction shortcuts listed in the card menu's Keys
// submenu and on the keys page (F1).
class KeyboardPlay : public QObject {
    Q_OBJECT
public:
    explicit KeyboardPlay(TfrmChat *window);

    // What the keys act on: nothing yet, a place of the hand, or a column on the board.
    enum class Area { None, Hand, Board };
    Area area() const { return m_area; }
    int selectedPlace() const { return m_place; } // 1..6, 0 for none
    int selectedColumn() const { return m_ball; } // ball 1..16, 0 for none
    int selectedCell() const;                     // the chosen destination, 0 for none
    QList<int> targets() const { return m_targets; }

    // --- The hand
    void selectPlace(int place);
    void stepPlace(int delta);
    void playSelectedCard();
    void openCardMenu();
    // --- The board
    void stepColumn(int delta);
    void stepTarget(int delta);
    void moveSelectedColumn(); // its automatic move
    void dropSelectedColumn(); // onto the chosen cell
    // --- Seats and the pieces of the pile
    void passTurn();
    void clickSeat(int seat);
    void takeOwnHero();
    void liftSkip();
    void takeBackDiscard();
    // --- Spoken (spokenboard.cpp)
    void speakHand();
    void speakTurn();
    void speakColumn();
    void speakBoard();
    // --- Pages
    void openRuleBook();
    // F1: the rule book at the page of the rule that refused the player last, while that
    // refusal is recent; otherwise at the selected card's page; otherwise the keys page.
    void explain();
    // The card menu's entry: the same, for the card the menu was opened at.
    void explainMenuCard();
    // The page explain() would open now, or -1 for the keys page.
    int pageToExplain() const;
    // Every phrase the window speaks passes here: a refusal is remembered until the player's
    // next action (a command sent to the room), a new turn, or another card selected.
    void heardSaid(const QString &text);
    bool refusalRecent() const;
    void showKeysPage(bool shown);
    bool keysPageShown() const;
    void clearSelection();
    // A turn was shown: what was selected for the last one goes.
    void turnShown();

    // Every key with what it does, as the keys page lists them.
    struct KeyHelp {
        QString keys;
        QString what;
    };
    static QList<KeyHelp> keyTable();

    // The actions behind the keys, by their object names (tests look them up).
    QAction *action(const QString &name) const;
    QMenu *keysMenu() const { return m_keysMenu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    // Accessible names and descriptions of the window's controls (accessiblenames.cpp).
    void nameControls();
    void updateSelectionDescriptions();
    void openPage(int page, const QString &why);
    void setUpFocus();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Shows the rings of the selection, after dropping a selection that no longer holds; a
    // ring that would stand over the rule page or the keys page stays hidden.
    void showRings();
    // What the selection was made on: the card in its place, the column on its cell.
    void noteSelection();
    bool selectionStale() const;
    void refreshBoardSelection();
    // Speaks a phrase even when it repeats the last one: the player asked for it.
    void say(const QString &text);
    // A ball command arrived: remember where its pieces stood before it is applied.
    void heard(const QString &command);
    void speakHeardMoves();
    QAction *addKey(const char *name, const QString &caption, const QList<QKeySequence> &keys,
                    bool windowWide = true);

    TfrmChat *w;
    Area m_area = Area::None;
    int m_place = 0;
    int m_ball = 0;
    int m_target = -1;
    QList<int> m_targets;
    int m_selectedCard = -1;     // the card the selected place showed when it was selected
    int m_selectedCell = 0;      // the cell the selected column stood on
    int m_movedColumn = 0;       // the column whose move used up the selection: S still tells it
    QTimer *m_recheck = nullptr; // after commands: the selection is checked once they are applied
    QWidget *m_cardRing = nullptr;
    QWidget *m_pieceRing = nullptr;
    QWidget *m_targetRing = nullptr;
    QLabel *m_keysPage = nullptr;
    QMenu *m_keysMenu = nullptr;
    std::map<QString, QAction *> m_actions;
    // Pieces moved by received commands and the cells they stood on before, spoken together
    // once the burst of one move has arrived.
    std::map<int, int> m_heardFrom;
    QTimer *m_heardTimer = nullptr;
    // The page of the last refusal, -1 for none, and the turn shown when it was spoken.
    int m_refusalPage = -1;
    // The rule book read aloud a paragraph at a time: the page and the next paragraph to read.
    int m_readPage = -1;
    int m_readParagraph = 0;
    void readRulePage();
    int m_refusalTurn = 0;
    QAction *m_explainEntry = nullptr;
};

} // namespace omens
