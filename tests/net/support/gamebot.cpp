/*
 * Drives a whole networked game through real client windows. It clicks setup buttons, cards,
 * pieces and player buttons with QTest on the clients in a Harness. After each step it checks the
 * local table changed as predicted and waits until every client agrees. Moves are chosen greedily:
 * pieceValue rates each piece, score sums them for or against a seat, bestPiece tries every piece
 * with a card, and bestPlan tries every card. playTurns plays every seat in m_turnOrder, while
 * playSeatTurns plays one seat and waits for the others. Every step returns false through fail,
 * which records the turn and reason.
 */
#include "gamebot.h"

#include "client/frmchatprop.h"
#include "client/imagecontrol.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/moves.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace omens::test {

namespace {

// How far a piece has come on its way home: 0 in its start area, 1..68 along the track from
// its entry cell, 100.. in its own lane, deeper is more.
int pieceValue(int ball, int cell) {
    const int t = seatOfBall(ball);
    // Lane cells run downward from laneEntrance, so the deeper cell has the lower number and the
    // higher value. Example: a piece three cells below the entrance scores 103.
    if (cell >= laneEnd(t) && cell <= laneEntrance(t)) return 100 + (laneEntrance(t) - cell);
    if (cell >= firstStartCell(t) && cell <= lastStartCell(t)) return 0;
    // Cell 0 and cells beyond the track count the same as the start area.
    if (cell < 1 || cell > kTrackCells) return 0;
    // Steps from the entry cell; past the hearth cell a piece has the whole round before it.
    const int steps = (cell - entryCell(t) + kTrackCells) % kTrackCells;
    const int hearth = (hearthCell(t) - entryCell(t) + kTrackCells) % kTrackCells;
    // The entry cell itself scores 2, and each step after it adds one, up to the hearth. Example:
    // with the hearth 60 steps from the entry, a piece 10 steps along scores 12, and one 61 steps
    // along scores 1.
    return steps > hearth ? 1 : 2 + steps;
}

// OMENS_BOT_TRACE=1 logs every move the bot makes.
bool trace() {
    // Only whether the variable is set is checked, and only on the first call; later changes to
    // the environment are not seen.
    static const bool on = qEnvironmentVariableIsSet("OMENS_BOT_TRACE");
    return on;
}

bool onTrack(int cell) {
    return cell >= 1 && cell <= kTrackCells;
}

BallTable applied(const BallTable &balls, const MoveOutcome &outcome) {
    BallTable after = balls;
    for (const BallChange &change : outcome.changes)
        after[size_t(change.ball)] = change.to;
    return after;
}

QString tableText(const BallTable &balls) {
    QStringList cells;
    // Index 0 of the table is skipped; balls are numbered from 1.
    for (int k = 1; k <= kBallCount; ++k)
        cells << QString::number(balls[size_t(k)]);
    return cells.join(u',');
}

} // namespace

// Starts the game from client 0's setup dialog. It clicks the chosen preset, closes the dialog,
// waits for frmChatProp to clear and then clicks New game. Success needs every client to show 1 in
// hands[39], an empty relay queue and equal tables within 30 seconds.
bool startPresetGame(Harness &net, int preset) {
    TfrmChat &yellow = net.client(0);
    QTest::mouseClick(yellow.btnSetup, Qt::LeftButton);
    TfrmChatProp *dialog = yellow.frmChatProp;
    if (!dialog) return false;
    QTest::mouseClick(dialog->btnPreset[size_t(preset)], Qt::LeftButton);
    dialog->close();
    if (!net.waitUntil([&] { return !yellow.frmChatProp; })) return false;
    QTest::mouseClick(yellow.btnNewGame, Qt::LeftButton);
    return net.waitUntil(
        [&] {
            for (int i = 0; i < net.count(); ++i)
                if (net.client(i).hands[39] != 1 || !net.client(i).link.queued().isEmpty())
                    return false;
            return net.tablesEqual();
        },
        30000);
}

GameBot::GameBot(Harness &net, std::vector<int> clientOfSeat, std::vector<int> turnOrder)
    : m_net(net), m_clientOfSeat(std::move(clientOfSeat)), m_turnOrder(std::move(turnOrder)) {}

// Always returns false, so a caller can write return fail(...) or settle() || fail(...).
bool GameBot::fail(const QString &why) {
    m_failure = QStringLiteral("turn %1: %2").arg(m_turn).arg(why);
    return false;
}

bool GameBot::settle(int timeoutMs) {
    // Quiet and equal for a while: a command the relay took may still be on its way out.
    int steady = 0;
    return m_net.waitUntil(
        [&] {
            bool calm = true;
            for (int i = 0; i < m_net.count() && calm; ++i) {
                const TfrmChat &w = m_net.client(i);
                calm = w.link.queued().isEmpty() && !w.tmrAnimate->isActive();
            }
            // One poll that is not calm, or that finds the tables differ, sets the count back to
            // zero, so six polls in a row must pass.
            steady = calm && m_net.tablesEqual() ? steady + 1 : 0;
            return steady >= 6; // a tenth of a second and more
        },
        timeoutMs);
}

// True only when every client has said a phrase starting with "Congratulations "; one client that
// has not heard it is enough to return false.
bool GameBot::victoryHeard() const {
    for (int i = 0; i < m_net.count(); ++i) {
        bool heard = false;
        for (const QString &phrase : m_net.said(i))
            heard = heard || phrase.startsWith(QStringLiteral("Congratulations "));
        if (!heard) return false;
    }
    return true;
}

int GameBot::score(const BallTable &balls, int seat) const {
    const TfrmChat &w = m_net.client(m_clientOfSeat[size_t(seat)]);
    int total = 0;
    for (int k = 1; k <= kBallCount; ++k) {
        // With rivalry on, seats of the same parity are partners (0 and 2, 1 and 3), and all other
        // pieces count against the seat. Without rivalry every piece counts for it. Example: for
        // seat 1, a piece of seat 3 adds and a piece of seat 0 subtracts.
        const bool mine = !w.state.bRivalry || seatOfBall(k) % 2 == seat % 2;
        const int value = pieceValue(k, balls[size_t(k)]);
        total += mine ? value : -value;
    }
    return total;
}

// Works on a copy of the seat's move context with the card and the seat set. It tries dropOnPiece
// with each piece as both piece and target, then rates the resulting table with score. It returns
// the piece with the highest strictly positive gain, or 0 when none gains; on ties the
// lower-numbered piece stays. gain may be null.
int GameBot::bestPiece(int seat, int card, int *gain) const {
    const TfrmChat &w = m_net.client(m_clientOfSeat[size_t(seat)]);
    MoveContext context = w.moveContext();
    context.seat = seat;
    context.card = card;
    context.cardSeat = seat;
    const int before = score(context.balls, seat);
    int best = 0;
    int bestGain = 0;
    for (int k = 1; k <= kBallCount; ++k) {
        const MoveOutcome outcome = dropOnPiece(context, k, k);
        if (outcome.changes.empty()) continue;
        bool onBoard = true;
        for (const BallChange &change : outcome.changes)
            onBoard = onBoard && change.to > 0;
        if (!onBoard) continue;
        const int g = score(applied(context.balls, outcome), seat) - before;
        if (g > bestGain) {
            bestGain = g;
            best = k;
        }
    }
    if (gain) *gain = bestGain;
    return best;
}

GameBot::Plan GameBot::bestPlan(int seat, const std::vector<std::pair<int, int>> &cards) const {
    Plan plan;
    for (const auto &[place, card] : cards) {
        int gain = 0;
        const int ball = bestPiece(seat, card, &gain);
        // A card replaces the plan only when it has a usable piece and beats the current gain, so
        // on ties the earlier card in the list stays.
        if (ball != 0 && gain > plan.gain) plan = Plan{place, card, ball, gain};
    }
    return plan;
}

bool GameBot::putCardInHand(int seat, int card, int *place) {
    TfrmChat &w = clientFor(seat);
    // The chooser's card lands in the sixth place of the seat's hand. Example: seat 2 uses slot
    // 18.
    const int slot = 6 * seat + 6;
    w.mnuChooser[size_t(card)]->trigger();
    if (w.hands[size_t(slot)] != card)
        return fail(QStringLiteral("the chooser gave no %1").arg(card));
    ++m_chooserUses;
    *place = 6;
    return true;
}

bool GameBot::playCard(int seat, int place) {
    TfrmChat &w = clientFor(seat);
    // Hands are six places per seat, starting at index 6·seat+1, while imgCard is counted from 0;
    // place 1 of seat 3 is hands[19] and imgCard[0].
    const int card = w.hands[size_t(6 * seat + place)];
    QTest::mouseDClick(w.imgCard[size_t(place - 1)], Qt::LeftButton);
    // The play counts only if hands[31] now holds the card and hands[32] holds this seat.
    if (w.hands[31] != card || w.hands[32] != seat)
        return fail(
            QStringLiteral("seat %1 could not play card %2 from place %3 (discard %4 by %5)")
                .arg(seat)
                .arg(card)
                .arg(place)
                .arg(w.hands[31])
                .arg(w.hands[32]));
    if (isGrace(card)) m_gracesPlayed.push_back(card);
    return true;
}

bool GameBot::clickPiece(int seat, int ball) {
    TfrmChat &w = clientFor(seat);
    if (!m_net.waitUntil([&] { return !w.tmrAnimate->isActive(); })) return fail("stuck glide");
    // The expected table is worked out from the same context before the click. Any difference
    // after the click, in any cell, fails the turn.
    const BallTable expected = applied(w.balls, dropOnPiece(w.moveContext(), ball, ball));
    ImageControl *piece = w.imgBall[size_t(ball - 1)];
    QTest::mouseClick(piece, Qt::LeftButton, {}, QPoint(16, 16));
    if (w.balls != expected)
        return fail(QStringLiteral("seat %1 clicked piece %2: %3, expected %4")
                        .arg(seat)
                        .arg(ball)
                        .arg(tableText(w.balls), tableText(expected)));
    return true;
}

bool GameBot::passTurn(int seat, int next) {
    TfrmChat &w = clientFor(seat);
    QPushButton *button = nullptr;
    for (QPushButton *b : w.btnPlayer)
        if (b->property("tag").toInt() == next && (!button || b == w.btnPlayer[size_t(next)]))
            button = b;
    if (!button) return fail(QStringLiteral("no button for seat %1").arg(next));
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool GameBot::playOmenTurn(int seat) {
    TfrmChat &w = clientFor(seat);
    std::vector<std::pair<int, int>> hand;
    for (int place = 1; place <= 6; ++place) {
        const int card = w.hands[size_t(6 * seat + place)];
        if (isOmen(card)) hand.push_back({place, card});
    }
    Plan plan = bestPlan(seat, hand);
    // Without the chooser, a hand that helps nobody still gives up its first Omen, but no piece is
    // clicked.
    if (plan.gain <= 0 && !useChooser) {
        if (hand.empty()) return true; // nothing to play: the turn passes
        return playCard(seat, hand.front().first);
    }
    if (plan.gain <= 0) {
        // Nothing in the hand helps: the card chooser, as a player may use it.
        std::vector<std::pair<int, int>> any;
        // Every card number from 1 to 10 is tried as if it were in place 6, where putCardInHand
        // will put it; plan.place is set again there.
        for (int card = 1; card <= 10; ++card)
            any.push_back({6, card});
        plan = bestPlan(seat, any);
        if (plan.gain <= 0) {
            if (trace())
                qInfo().noquote() << "turn" << m_turn << "seat" << seat << "blocked, balls"
                                  << tableText(w.balls);
            return true; // every piece is blocked: the turn passes
        }
        if (!putCardInHand(seat, plan.card, &plan.place)) return false;
    }
    if (trace())
        qInfo().noquote() << "turn" << m_turn << "seat" << seat << "card" << plan.card << "piece"
                          << plan.ball << "gain" << plan.gain << "balls" << tableText(w.balls);
    if (!playCard(seat, plan.place)) return false;
    return clickPiece(seat, plan.ball);
}

bool GameBot::graceReady(int seat, int card) const {
    const TfrmChat &w = m_net.client(m_clientOfSeat[size_t(seat)]);
    // The rival is the next seat round the table. Example: for seat 3 it is seat 0, whose pieces
    // are 1 to 4.
    const int rival = (seat + 1) % 4;
    auto hasTrackPiece = [&](int s) {
        for (int k = 4 * s + 1; k <= 4 * s + 4; ++k)
            if (onTrack(w.balls[size_t(k)])) return true;
        return false;
    };
    auto holdsCard = [&](int s) {
        // Only places 1 to 5 are looked at, and only card numbers 1 to 24 count.
        for (int place = 1; place <= 5; ++place)
            if (w.hands[size_t(6 * s + place)] >= 1 && w.hands[size_t(6 * s + place)] <= 24)
                return true;
        return false;
    };
    switch (card) {
    case AresAttack:
        return hasTrackPiece(rival);
    case ApollosChariot:
        return hasTrackPiece(seat) && hasTrackPiece(rival);
    case HadesUnderworld:
        return holdsCard(rival);
    case HermesExchange:
        return holdsCard(rival) && holdsCard(seat);
    case AphroditesKiss:
        return holdsCard(seat);
    case HestiasHearth: {
        int gain = 0;
        bestPiece(seat, HestiasHearth, &gain);
        return gain > 0;
    }
    default:
        // All other graces count as ready at any time.
        return true;
    }
}

bool GameBot::playGrace(int seat, int next, int card) {
    TfrmChat &w = clientFor(seat);
    const int rival = (seat + 1) % 4;
    auto firstCardPlace = [&](int s) {
        for (int place = 1; place <= 6; ++place)
            if (w.hands[size_t(6 * s + place)] >= 1 && w.hands[size_t(6 * s + place)] <= 24)
                return place;
        return 0;
    };
    auto settled = [&](const char *what) {
        // Returns true once the tables settle; otherwise records the failure together with the
        // table differences.
        return settle() ||
               fail(QStringLiteral("tables differ after %1:\n").arg(QLatin1String(what)) +
                    m_net.tablesDiff());
    };

    if (card == HephaestusForge) {
        // Played on the Omen just played: that Omen comes back for another turn.
        if (!playOmenTurn(seat)) return false;
        // The Forge is played only when the card on top of the discard after that turn is an Omen.
        if (!isOmen(w.hands[31])) return true; // nothing to forge on this time
    }
    int place = 0;
    if (!putCardInHand(seat, card, &place) || !playCard(seat, place)) return false;

    switch (card) {
    case AresAttack: {
        // The rival's furthest piece goes back to its start.
        int victim = 0;
        // The victim is the rival's piece on the track with the highest pieceValue; the first such
        // piece wins ties.
        for (int k = 4 * rival + 1; k <= 4 * rival + 4; ++k)
            if (onTrack(w.balls[size_t(k)]) &&
                (!victim ||
                 pieceValue(k, w.balls[size_t(k)]) > pieceValue(victim, w.balls[size_t(victim)])))
                victim = k;
        if (!clickPiece(seat, victim)) return false;
        break;
    }
    case ApollosChariot: {
        // The own piece furthest behind trades places with the rival's furthest piece.
        int own = 0, other = 0;
        for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
            if (onTrack(w.balls[size_t(k)]) &&
                (!own || pieceValue(k, w.balls[size_t(k)]) < pieceValue(own, w.balls[size_t(own)])))
                own = k;
        for (int k = 4 * rival + 1; k <= 4 * rival + 4; ++k)
            if (onTrack(w.balls[size_t(k)]) &&
                (!other ||
                 pieceValue(k, w.balls[size_t(k)]) > pieceValue(other, w.balls[size_t(other)])))
                other = k;
        // Both cells are saved before the drag, so the swap can be checked afterwards.
        const int ownCell = w.balls[size_t(own)], otherCell = w.balls[size_t(other)];
        if (!m_net.waitUntil([&] { return !w.tmrAnimate->isActive(); })) return fail("stuck glide");
        ImageControl *piece = w.imgBall[size_t(own - 1)];
        ImageControl *target = w.imgBall[size_t(other - 1)];
        // The target's geometry is read in pnlTop coordinates and mapped into the piece, so the
        // release lands on the rival piece's centre.
        const QPoint to = piece->mapFrom(w.pnlTop, target->geometry().center());
        QTest::mousePress(piece, Qt::LeftButton, {}, QPoint(16, 16));
        QTest::mouseMove(piece, to);
        QTest::mouseRelease(piece, Qt::LeftButton, {}, to);
        if (w.balls[size_t(own)] != otherCell || w.balls[size_t(other)] != ownCell)
            return fail(
                QStringLiteral("Apollo's Chariot did not swap %1 and %2").arg(own).arg(other));
        break;
    }
    case AphroditesKiss: {
        // A card of the hand goes to the partner, and the partner sends one back.
        QTest::mouseDClick(w.imgCard[size_t(firstCardPlace(seat) - 1)], Qt::LeftButton);
        if (w.iMode != 0) return fail("Aphrodite's Kiss did not end");
        const int partner = (seat + 2) % 4;
        // A partner seat with no client of its own is skipped, and the grace is only settled.
        if (m_clientOfSeat[size_t(partner)] < 0) break;
        TfrmChat &p = clientFor(partner);
        // The partner's mode must become 36 plus the playing seat. Example: after seat 1 plays,
        // partner seat 3 waits for mode 37.
        if (!m_net.waitUntil([&] { return p.iMode == 36 + seat; }, 20000))
            return fail("the partner never heard of Aphrodite's Kiss");
        int place = 0;
        for (int q = 1; q <= 6 && !place; ++q)
            if (p.hands[size_t(6 * partner + q)] >= 1 && p.hands[size_t(6 * partner + q)] <= 24)
                place = q;
        if (!place) return fail("the partner has no card to send back");
        QTest::mouseDClick(p.imgCard[size_t(place - 1)], Qt::LeftButton);
        if (p.iMode != 0) return fail("the partner's answer to Aphrodite's Kiss did not end");
        break;
    }
    case DemetersHarvest: {
        // One card to each seat, from the four the dealer gives out.
        const bool shown = m_net.waitUntil(
            [&] {
                // The harvest counts as shown once the first four card images hold cards 1 to 24
                // and the view has moved to kHarvestSeat.
                for (int place = 1; place <= 4; ++place)
                    if (w.imgCard[size_t(place - 1)]->tag() < 1 ||
                        w.imgCard[size_t(place - 1)]->tag() > 24)
                        return false;
                return w.state.iSeat == kHarvestSeat;
            },
            20000);
        if (!shown) return fail("the harvest never came");
        for (int place = 1; place <= 4; ++place)
            QTest::mouseDClick(w.imgCard[size_t(place - 1)], Qt::LeftButton);
        // Giving out all four cards must bring the view back to the own seat before the extra Omen
        // turn.
        if (w.state.iSeat != seat) return fail("the harvest hand-out did not end");
        if (!settled("the harvest") || !playOmenTurn(seat)) return false;
        break;
    }
    case HadesUnderworld: {
        // A rival's card is buried; then the own button ends the look.
        QTest::mouseClick(w.btnPlayer[size_t(rival)], Qt::LeftButton);
        // The rival's button switches the view to the rival's hand; the buried card is checked
        // through the discard slots, as in playCard.
        if (w.state.iSeat != rival) return fail("Hades' Underworld showed no rival hand");
        const int buried = firstCardPlace(rival);
        const int card = w.hands[size_t(6 * rival + buried)];
        QTest::mouseDClick(w.imgCard[size_t(buried - 1)], Qt::LeftButton);
        if (w.hands[31] != card || w.hands[32] != rival) return fail("nothing was buried");
        QTest::mouseClick(w.btnPlayer[size_t(seat)], Qt::LeftButton);
        if (w.state.iSeat != seat) return fail("Hades' Underworld did not end");
        if (!settled("Hades' Underworld") || !playOmenTurn(seat)) return false;
        break;
    }
    case HermesExchange: {
        // One of the rival's cards for one of the own.
        QTest::mouseClick(w.btnPlayer[size_t(rival)], Qt::LeftButton);
        if (w.state.iSeat != rival) return fail("Hermes' Exchange showed no rival hand");
        const int taken = firstCardPlace(rival);
        QTest::mouseDClick(w.imgCard[size_t(taken - 1)], Qt::LeftButton);
        // Taking the rival's card must bring the view back to the own hand, where the own first
        // card is given in return.
        if (w.state.iSeat != seat) return fail("Hermes' Exchange did not come back");
        QTest::mouseDClick(w.imgCard[size_t(firstCardPlace(seat) - 1)], Qt::LeftButton);
        if (w.iExchange != 0 || w.iMode != 0) return fail("Hermes' Exchange did not end");
        break;
    }
    case HephaestusForge:
        if (!settled("Hephaestus' Forge") || !playOmenTurn(seat)) return false;
        break;
    case HerasSpite:
        // The next seat loses its turn; this one plays on.
        QTest::mouseClick(w.btnPlayer[size_t(next)], Qt::LeftButton);
        // The struck seat is stored as seat plus one in hands[38]; playTurn looks for that value
        // when the struck seat's turn comes.
        if (w.hands[38] != next + 1) return fail("Hera's Spite hit nobody");
        if (!settled("Hera's Spite") || !playOmenTurn(seat)) return false;
        break;
    case HestiasHearth: {
        int gain = 0;
        const int ball = bestPiece(seat, HestiasHearth, &gain);
        // The piece is clicked only when one gains; graceReady has already asked for a positive
        // gain.
        if (ball && !clickPiece(seat, ball)) return false;
        break;
    }
    default:
        // Artemis' Hunt, Athena's Defense, Dionysus' Stumble, Poseidon's Trident and Zeus'
        // Strike ask nothing more of the client.
        break;
    }
    return settled("a grace");
}

bool GameBot::playTurn(int seat, int next) {
    TfrmChat &w = clientFor(seat);
    if (w.hands[38] == seat + 1) {
        // Hera's Spite: the card goes back and the turn is lost.
        QTest::mouseDClick(w.imgSkip, Qt::LeftButton);
        // Double-clicking the skip card must clear hands[38] before the turn is passed on.
        if (w.hands[38] != 0) return fail("the skip card stayed");
        if (!settle()) return fail(QStringLiteral("after the skip:\n") + m_net.tablesDiff());
        return passTurn(seat, next);
    }
    // Graces are tried only on odd turns, and only the front one. A grace that is not ready holds
    // back the ones behind it until its turn comes.
    if (!m_graces.empty() && m_turn % 2 == 1 && graceReady(seat, m_graces.front())) {
        const int card = m_graces.front();
        m_graces.erase(m_graces.begin());
        if (!playGrace(seat, next, card)) return false;
    } else if (!playOmenTurn(seat)) {
        return false;
    }
    // After a win the turn is not passed.
    if (w.bBlockSpeak) return true; // the game is won: nobody passes the turn any more
    return passTurn(seat, next);
}

bool GameBot::playTurns(int count) {
    // The start is checked only before the first turn of the game.
    if (m_turn == 0 && !settle())
        return fail(QStringLiteral("not settled at the start:\n") + m_net.tablesDiff());
    for (int played = 0; played < count && !victoryHeard(); ++played) {
        ++m_turn;
        const int seat = m_turnOrder[m_nextTurn];
        // The seat after this one, wrapping round, receives the turn. Example: with order 0,1,2,3,
        // seat 3 passes to seat 0.
        m_nextTurn = (m_nextTurn + 1) % m_turnOrder.size();
        if (!playTurn(seat, m_turnOrder[m_nextTurn])) return false;
        if (!settle())
            return fail(QStringLiteral("tables differ after the turn:\n") + m_net.tablesDiff());
        if (afterTurn) afterTurn(m_turn);
        // After a turn that ends the game, every client must announce the victory within 30
        // seconds.
        if (clientFor(seat).bBlockSpeak && !m_net.waitUntil([&] { return victoryHeard(); }, 30000))
            return fail("the victory was not announced everywhere");
    }
    return true;
}

bool GameBot::playSeatTurns(int seat, int count, int turnWaitMs) {
    TfrmChat &w = clientFor(seat);
    if (m_turn == 0 && !settle())
        return fail(QStringLiteral("not settled at the start:\n") + m_net.tablesDiff());
    // The seat must appear in m_turnOrder; its successor there is the seat it passes to.
    size_t index = 0;
    while (m_turnOrder[index] != seat)
        ++index;
    const int next = m_turnOrder[(index + 1) % m_turnOrder.size()];
    // Yellow begins the game; later turns come when the seat before passes it on.
    bool mine = seat == 0 && m_turn == 0;
    for (int played = 0; played < count && !victoryHeard(); ++played) {
        QDeadlineTimer deadline(turnWaitMs);
        while (!mine && !victoryHeard()) {
            if (deadline.hasExpired())
                return fail(QStringLiteral("the turn never came back to seat %1 (turn slot %2)")
                                .arg(seat)
                                .arg(w.hands[Turn]));
            // A partner's Kiss asks for a card back.
            if (isSendMode(w.iMode) && w.state.iSeat == seat && !w.tmrAnimate->isActive()) {
                for (int place = 1; place <= 6; ++place) {
                    const int card = w.hands[size_t(6 * seat + place)];
                    if (card >= 1 && card <= 24) {
                        if (trace())
                            qInfo().noquote() << "seat" << seat << "sends card" << card << "back";
                        QTest::mouseDClick(w.imgCard[size_t(place - 1)], Qt::LeftButton);
                        break;
                    }
                }
            }
            // The turn slot is emptied once the turn has been shown.
            mine = (w.hands[Turn] == seat + 1 || w.iTurnShown == seat + 1) &&
                   !w.tmrAnimate->isActive() && w.link.queued().isEmpty() && w.iMode == kModePlay;
            // The wait polls every 20 milliseconds until the turn is here, the victory is heard or
            // the deadline passes.
            if (!mine) QTest::qWait(20);
        }
        if (victoryHeard()) break;
        ++m_turn;
        // Phrases said before this turn are not searched, so an old announcement cannot count.
        const qsizetype saidBefore = m_net.said(m_clientOfSeat[size_t(seat)]).size();
        if (!playTurn(seat, next)) return false;
        if (!settle())
            return fail(QStringLiteral("not settled after the turn:\n") + m_net.tablesDiff());
        if (afterTurn) afterTurn(m_turn);
        if (w.bBlockSpeak && !m_net.waitUntil([&] { return victoryHeard(); }, 30000))
            return fail("the victory was not announced");
        // Passing announces the next seat's turn here at once. The computer seats may play a
        // whole round and hand the turn back while the tables settle, so what is looked for is
        // the announcement, not the turn slot.
        const int client = m_clientOfSeat[size_t(seat)];
        const QString nextTurn = QStringLiteral("Your turn ") + w.state.sNames[size_t(next)];
        if (!m_net.waitUntil(
                [&] {
                    return m_net.said(client).mid(saidBefore).contains(nextTurn) || victoryHeard();
                },
                30000))
            return fail(QStringLiteral("the turn was not passed on (shown %1, seat %2, mode %3)")
                            .arg(w.iTurnShown)
                            .arg(w.state.iSeat)
                            .arg(w.iMode));
        mine = false;
    }
    return true;
}

bool GameBot::playSeatToVictory(int seat, int maxTurns, int turnWaitMs) {
    // Here m_turn grows only with this seat's own turns, so maxTurns limits those.
    while (!victoryHeard()) {
        if (m_turn >= maxTurns)
            return fail(
                QStringLiteral("no victory; pieces at %1").arg(tableText(clientFor(seat).balls)));
        if (!playSeatTurns(seat, 1, turnWaitMs)) return false;
    }
    if (!coinsShown()) return fail("the victory coin was not shown");
    return settle() || fail(QStringLiteral("tables differ at the end:\n") + m_net.tablesDiff());
}

bool GameBot::coinsShown() {
    return m_net.waitUntil(
        [&] {
            for (int i = 0; i < m_net.count(); ++i)
                if (m_net.client(i).imgCard[0]->tag() != 29) return false;
            return true;
        },
        30000);
}

bool GameBot::playToVictory(int maxTurns) {
    // Here m_turn counts the turns of all seats, so maxTurns limits the whole game.
    while (!victoryHeard()) {
        if (m_turn >= maxTurns)
            return fail(
                QStringLiteral("no victory; pieces at %1").arg(tableText(m_net.client(0).balls)));
        if (!playTurns(1)) return false;
    }
    // The announcement ends with the coins in every hand.
    if (!coinsShown()) return fail("the victory coin was not shown everywhere");
    return settle() || fail(QStringLiteral("tables differ at the end:\n") + m_net.tablesDiff());
}

} // namespace omens::test
