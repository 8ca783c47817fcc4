// The board told by voice: the hand, the turn, a column, the board, and the moves of others.
// The sentences are built in boardspeech.cpp; they go through the game's own speech queue.
#include "client/keyboard.h"

#include "client/frmchat.h"
#include "game/boardspeech.h"
#include "game/commands.h"

#include <QAction>
#include <QTimer>

namespace omens {

namespace {
// How long after the last line of a move the move is told.
constexpr int kHeardMoveMs = 1500;
} // namespace

void KeyboardPlay::speakHand() {
    say(handSentence(w->hands, w->state.iSeat));
}

void KeyboardPlay::speakTurn() {
    say(turnSentence(w->hands, w->state.sNames, w->state.iMySeat, w->iTurnShown));
}

void KeyboardPlay::speakColumn() {
    // Right after a move, the column that moved.
    const int ball = m_ball != 0 ? m_ball : m_movedColumn;
    if (ball == 0) {
        say(QStringLiteral("No column is selected. Press C to select one."));
        return;
    }
    say(columnSentence(w->balls, ball, w->state.bRivalry));
}

void KeyboardPlay::speakBoard() {
    say(boardSentence(w->balls));
}

void KeyboardPlay::heard(const QString &command) {
    if (!w->mnuSpeakMoves->isChecked()) return;
    const std::optional<GameCommand> decoded = decode(command);
    if (!decoded || decoded->kind != CommandKind::Balls) return;
    // The window applies the command after this signal: the table still holds the cells before.
    for (const ListEntry &entry : decoded->entries)
        if (entry.key >= 1 && entry.key <= 16 && !m_heardFrom.count(entry.key))
            m_heardFrom[entry.key] = w->balls[size_t(entry.key)];
    // The pieces of one move arrive one line each; the mover's client glides each piece before
    // it sends the next, so the lines of one move can be a glide apart.
    m_heardTimer->start(qMax(1, int(kHeardMoveMs * w->timeScale())));
}

void KeyboardPlay::speakHeardMoves() {
    if (w->tmrAnimate->isActive() && !w->closing()) {
        // A piece of this move still glides here: more of the move may follow.
        m_heardTimer->start(qMax(1, int(kHeardMoveMs * w->timeScale())));
        return;
    }
    BallTable before = w->balls;
    for (const auto &[ball, cell] : m_heardFrom)
        before[size_t(ball)] = cell;
    m_heardFrom.clear();
    if (w->closing()) return;
    // A line of our own coming back changes nothing, and says nothing.
    const QString sentence = moveSentence(before, w->balls);
    if (!sentence.isEmpty()) w->SayIt(sentence);
    if (m_area == Area::Board) {
        refreshBoardSelection();
        showRings();
    }
}

} // namespace omens
