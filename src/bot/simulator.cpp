/*
 * Plays whole games between computer players in one process. Room builds a GameModel and an
 * AutoPlayer for each played seat, and the seat-0 model starts the game. After that, each step
 * asks the players in seat order to act and takes only the first one that does. Every command that
 * action submits becomes a room line, and pump() delivers it to every other model; their outcomes
 * may queue further lines, so lines arrive in the order they were sent. Play ends on a winner, an
 * exhausted deck, the turn limit or a stall, and the result then totals cards, actions and temple
 * pieces and compares every model with the first.
 */
#include "bot/simulator.h"

#include "bot/autoplayer.h"
#include "game/awards.h"
#include "game/model.h"
#include "game/modes.h"
#include "game/tagged.h"

#include <QElapsedTimer>

#include <deque>
#include <memory>
#include <vector>

namespace omens {

namespace {

constexpr int kRoom = 50;

Deck::Random seededDeck(quint64 seed) {
    // The shared_ptr lets each copy of the returned lambda draw from one generator; each call
    // yields a value in 0..n-1.
    auto generator = std::make_shared<std::mt19937_64>(seed);
    return [generator](int n) {
        return int(std::uniform_int_distribution<int>(0, n - 1)(*generator));
    };
}

std::vector<int> playedSeats(int players) {
    std::vector<int> seats;
    for (int s = 0; s < 4; ++s)
        if (seatPlayed(s, players)) seats.push_back(s);
    return seats;
}

struct Seat {
    std::unique_ptr<GameModel> model;
    std::unique_ptr<AutoPlayer> player;
    int seat = 0;
};

class Room {
public:
    explicit Room(const SimulationSetup &setup) : m_setup(setup) {
        for (int s : playedSeats(setup.mode.players)) {
            Seat seat;
            seat.seat = s;
            // Only the dealer model draws from setup.seed; seed 1 gives 1*7919+17 = 7936. The
            // other models get a default Deck::Random.
            seat.model = std::make_unique<GameModel>(s == 0 ? seededDeck(setup.seed * 7919 + 17)
                                                            : Deck::Random{});
            GameModel &m = *seat.model;
            m.state.iSeat = s;
            m.state.iMySeat = s;
            m.state.iPlayers = setup.mode.players;
            m.state.iOmens = setup.mode.omens;
            m.state.iGraces = setup.mode.graces;
            m.state.bHeroes = setup.mode.heroes;
            m.state.bRivalry = setup.mode.rivalry;
            StrategyOptions options = setup.players[size_t(s)];
            // The lambda captures this, so deckOrder reads the dealer's deck when it is called and
            // is valid only while the Room lives.
            if (setup.knowDeck) options.deckOrder = [this] { return dealerDeck(); };
            seat.player =
                std::make_unique<AutoPlayer>(m, options, setup.seed * 1000003 + quint64(s));
            m_seats.push_back(std::move(seat));
        }
    }

    SimulationResult play() {
        Seat &dealer = m_seats.front();
        note(dealer, dealer.model->newGame(), true);
        pump();
        // Breaking after the first seat that acts restarts the scan at seat 0, so lower seats
        // always get the first chance in each step.
        while (m_result.winner < 0 && !m_result.exhausted && m_result.turns < m_setup.maxTurns) {
            bool acted = false;
            for (Seat &seat : m_seats) {
                QElapsedTimer clock;
                clock.start();
                std::optional<ApplyOutcome> outcome = seat.player->act();
                if (!outcome) continue;
                m_result.actionNs.push_back(clock.nsecsElapsed());
                acted = true;
                m_idleRounds = 0;
                if (outcome->turnShown != 0) {
                    ++m_result.turns;
                    int cards = 0;
                    for (const Seat &each : m_seats)
                        cards += each.player->cardsPlayed();
                    // m_quietTurns counts turns in a row in which no player's card count rose.
                    if (cards != m_cardsBefore) m_quietTurns = 0;
                    m_cardsBefore = cards;
                    // Nothing left to play: the game is lost, not stalled.
                    if (m_result.deckOut && ++m_quietTurns > 8) m_result.exhausted = true;
                }
                note(seat, *outcome, false);
                pump();
                break;
            }
            if (!acted) {
                // A player waiting for cards gives up after a while, as a person would.
                bool waiting = false;
                for (const Seat &seat : m_seats)
                    waiting = waiting || seat.player->busy();
                if (waiting && ++m_idleRounds < kIdleRounds) continue;
                // The idle counter resets whenever anyone acts. A busy player allows up to 199
                // empty passes in a row, while no busy player means the stall is immediate.
                m_result.stalled = true;
                break;
            }
        }
        // Temple pieces are counted on the dealer's table only; tablesAgree checks the others
        // against it, ignoring the Turn slot.
        for (int n : countTemples(m_seats.front().model->balls).temple)
            m_result.templePieces += n;
        for (const Seat &seat : m_seats) {
            m_result.cards += seat.player->cardsPlayed();
            m_result.actions += seat.player->actions();
            const GameModel &a = *m_seats.front().model;
            const GameModel &b = *seat.model;
            for (int slot = kFirstSlot; slot <= kLastSlot; ++slot)
                if (slot != Turn && a.hands[size_t(slot)] != b.hands[size_t(slot)])
                    m_result.tablesAgree = false;
            if (a.balls != b.balls) m_result.tablesAgree = false;
        }
        return m_result;
    }

private:
    std::vector<int> dealerDeck() const {
        const Deck &deck = m_seats.front().model->deck;
        std::vector<int> cards;
        // Takes the undealt cards after iDeal up to iMaxCards, with a negative iDeal clamped so
        // reading starts at index 1.
        for (int i = std::max(deck.iDeal, 0) + 1; i <= deck.iMaxCards; ++i)
            cards.push_back(deck.cards[size_t(i)]);
        return cards;
    }

    // What a model did: its lines go into the room, its news is read.
    void note(Seat &from, const ApplyOutcome &outcome, bool observe) {
        // The acting seat's own outcome is noted with observe false, because its player produced
        // it.
        if (observe) from.player->observe(outcome);
        for (const QString &sentence : outcome.spoken)
            if (sentence.compare(QStringLiteral("There are no more cards to deal."),
                                 Qt::CaseInsensitive) == 0)
                m_result.deckOut = true;
        // Only the first victory reported is kept.
        if (outcome.victory && m_result.winner < 0) {
            m_result.winner = outcome.victory->pos;
            m_result.bonus = outcome.victory->bonus;
        }
        for (const Submission &s : outcome.submissions)
            m_lines.push_back({from.seat, roomLine(from.seat, kRoom, s.command)});
    }

    void pump() {
        // Applying a line can queue more lines through note, so the loop runs until the queue is
        // empty; the sender never receives its own line.
        while (!m_lines.empty()) {
            const auto [from, line] = m_lines.front();
            m_lines.pop_front();
            for (Seat &seat : m_seats)
                if (seat.seat != from) note(seat, seat.model->applyMessage(line, kRoom), true);
        }
    }

    const SimulationSetup &m_setup;
    std::vector<Seat> m_seats;
    std::deque<std::pair<int, QString>> m_lines;
    SimulationResult m_result;
    int m_cardsBefore = 0;
    int m_quietTurns = 0;
    int m_idleRounds = 0;
    static constexpr int kIdleRounds = 200;
};

} // namespace

QString roomLine(int seat, int room, const QString &command) {
    // Joins the tagged fields: sender name, room number, a zero F field and the groomed command.
    return AddS(QStringLiteral("Omens%1").arg(seat), u'E') + AddI(room, u'#') + AddI(0, u'F') +
           AddS(GroomMessage(command), u'M');
}

SimulationResult simulateGame(const SimulationSetup &setup) {
    Room room(setup);
    return room.play();
}

} // namespace omens
