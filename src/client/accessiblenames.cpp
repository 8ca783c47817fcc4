// What a screen reader is told about the window: a name and a description for every control
// and picture. The pictures' words are asked for when the reader asks, from the game's tables,
// in the same wording the spoken board uses.
#include "client/keyboard.h"

#include "client/chrome.h"
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "game/boardspeech.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/rulepages.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace omens {

void KeyboardPlay::nameControls() {
    w->setAccessibleName(QStringLiteral("Omens & Graces"));
    w->pnlWeb->setAccessibleName(QStringLiteral("Title strip"));
    w->barButtons->setAccessibleName(QStringLiteral("Window buttons"));
    w->btnMinimize->setAccessibleName(QStringLiteral("Minimize"));
    w->btnMaximize->setAccessibleName(QStringLiteral("Maximize or restore"));
    w->btnClose->setAccessibleName(QStringLiteral("Close"));
    w->btnChangeTo->setAccessibleDescription(
        QStringLiteral("Change the seat this window plays, keeping the game"));
    // The seat buttons show the players' names (and their coins); the description says whose
    // seat each one is and its key.
    for (int seat = 0; seat < 4; ++seat) {
        // For example, seat 0 reads "<colour> seat, Ctrl+1". The seat button and its board button
        // share this text.
        const QString what = seatColourName(seat) + QStringLiteral(" seat, Ctrl+%1").arg(seat + 1);
        w->btnPlayer[size_t(seat)]->setAccessibleDescription(what);
        w->btnPlayerBoard[size_t(seat)]->setAccessibleDescription(what);
    }
    w->btnSetup->setAccessibleDescription(QStringLiteral("Name the players and choose the game"));
    w->cmbRoom->setAccessibleName(QStringLiteral("Room"));
    w->cmbRoom->setAccessibleDescription(QStringLiteral("Change Rooms"));
    w->pnlTop->setAccessibleName(QStringLiteral("Table"));
    w->pnlSplit->setAccessibleName(QStringLiteral("Divider between the board and the hand"));
    w->pnlCards->setAccessibleName(QStringLiteral("Hand"));
    w->mnuPUCards->setAccessibleName(QStringLiteral("Card menu"));
    // Submenus that have no name are read by their titles.
    for (QMenu *menu : w->mnuPUCards->findChildren<QMenu *>())
        if (menu->accessibleName().isEmpty()) menu->setAccessibleName(menu->title());
    m_cardRing->setAccessibleName(QStringLiteral("Selected card"));
    m_pieceRing->setAccessibleName(QStringLiteral("Selected column"));
    m_targetRing->setAccessibleName(QStringLiteral("Chosen cell"));
    m_keysPage->setAccessibleName(QStringLiteral("Keys"));

    TfrmChat *window = w;
    // The words are built each time they are asked for, so they follow the current area, column
    // and chosen cell.
    w->imgBoard->setAccessibleText(
        [] { return QStringLiteral("Board"); },
        [this] {
            if (m_area == Area::Board && m_ball > 0) {
                QString text = columnSentence(w->balls, m_ball, w->state.bRivalry);
                // A chosen cell adds the target sentence after the column sentence.
                if (selectedCell() > 0)
                    text += u' ' + targetSentence(w->balls, m_ball, selectedCell());
                return text;
            }
            return QStringLiteral("Press C for a column that can move.");
        });
    // Piece k is imgBall[k-1] for k 1..kBallCount, each read from the window's current balls.
    for (int k = 1; k <= kBallCount; ++k)
        w->imgBall[size_t(k - 1)]->setAccessibleText(
            [window, k] { return pieceDescription(window->balls, k); });
    for (int place = 1; place <= 6; ++place) {
        ImageControl *card = w->imgCard[size_t(place - 1)];
        card->setAccessibleText(
            [card] {
                // The card is read from the place's tag at the moment of asking. No description
                // reads as "Empty place".
                const QString shown = cardDescription(card->tag());
                return shown.isEmpty() ? QStringLiteral("Empty place") : shown;
            },
            [place] { return QStringLiteral("Place %1 of the hand, key %1").arg(place); });
    }
    ImageControl *discard = w->imgDiscard;
    discard->setAccessibleText(
        [discard] {
            const QString shown = cardDescription(discard->tag());
            return shown.isEmpty() ? QStringLiteral("Discard pile, empty")
                                   : QStringLiteral("Discard pile: ") + shown;
        },
        [] { return QStringLiteral("D takes back the card you played last"); });
    for (ImageControl *hero : {w->imgHeroY, w->imgHeroB, w->imgHeroR, w->imgHeroG}) {
        // The seat comes from helpContext minus 9, read once here. A later change to helpContext
        // is not followed.
        const int seat = hero->helpContext() - 9;
        hero->setAccessibleText([seat] { return cardDescription(kFirstHero + seat); },
                                [] {
                                    return QStringLiteral(
                                        "Play it once a game as an Omen of any value; E takes "
                                        "your own");
                                });
    }
    w->imgSkip->setAccessibleText(
        [window] {
            // The skip slot holds a seat + 1, so an empty slot gives seat -1, an empty name and
            // the card's bare name.
            const QString name = window->seatNameOf(window->hands[Skip] - 1);
            return name.isEmpty() ? cardName(HerasSpite)
                                  : cardName(HerasSpite) + QStringLiteral(": ") + name +
                                        QStringLiteral(" must skip a turn");
        },
        [] { return QStringLiteral("K lifts it at your turn"); });
    ImageControl *twice = w->imgDouble;
    twice->setAccessibleText([twice] {
        const QString shown = cardDescription(twice->tag());
        return shown.isEmpty() ? QStringLiteral("Card") : shown;
    });
    w->imgRule->setAccessibleText(
        [window] {
            // A negative page means the book is closed.
            const int page = window->iRulePage;
            return page < 0 ? QStringLiteral("Rule book") : rulePageHeading(page);
        },
        [window] {
            const QString hint = QStringLiteral(
                "Left and Right turn the pages, Enter reads the next paragraph aloud, Escape "
                "closes the book");
            const QString words = rulePageWords(window->state.sBaseDir, window->iRulePage);
            // The page's words come first, a blank line, then the key hint. An empty page gives
            // the hint alone.
            return words.isEmpty() ? hint : words + QStringLiteral("\n\n") + hint;
        });
}

void KeyboardPlay::updateSelectionDescriptions() {
    QString hand;
    // A place is described only while the hand area holds a selection in 1..6.
    if (m_area == Area::Hand && m_place >= 1 && m_place <= 6) {
        const QString shown = cardDescription(w->imgCard[size_t(m_place - 1)]->tag());
        hand = QStringLiteral("Selected: place %1, ").arg(m_place) +
               (shown.isEmpty() ? QStringLiteral("empty") : shown);
    } else {
        hand = QStringLiteral("Keys 1 to 6 select a card");
    }
    // The description is set only when its text differs.
    if (w->pnlCards->accessibleDescription() != hand) w->pnlCards->setAccessibleDescription(hand);
    // The board's description depends on the selection, so an active reader is told it changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(w->imgBoard, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace omens
