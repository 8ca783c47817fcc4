#pragma once

#include "bot/strategy.h"
#include "game/model.h"

#include <optional>
#include <random>

// A computer player at one seat: it watches what its model applies and, when that seat is to
// act, takes one action at a time on the model as a person at the window would (a card
// double-clicked, a piece dropped, a seat button clicked). What to play comes from the strategy;
// the order of the clicks follows the card's rules. It never waits: the caller paces it.
namespace omens {

class AutoPlayer {
public:
    AutoPlayer(GameModel &model, StrategyOptions options, quint64 seed);

    // The seat played (the model's user seat).
    int seat() const { return m_seat; }

    // What the model applied (a received line, or one of our actions); call with every outcome.
    void observe(const ApplyOutcome &outcome);
    // Starts this seat's turn now (the dealer after dealing a new game: Yellow plays first).
    void beginTurn();

    // One action, when there is one to take now; nothing while it is not this seat's turn, or
    // while it waits for cards from the dealer. The outcome is the model's, already observed.
    std::optional<ApplyOutcome> act();

    // Our turn is running (cards being played or the turn about to be passed).
    bool busy() const { return m_phase != Phase::Idle; }
    // A victory was seen, and no new game has started since.
    bool over() const { return m_over; }
    // The colour whose turn was announced last (a seat may play two colours).
    int colour() const { return m_colour; }
    // Actions taken and cards played, for measurement.
    int actions() const { return m_actions; }
    int cardsPlayed() const { return m_cards; }

    // The most cards one turn plays before the turn is passed whatever the cards say.
    static constexpr int kCardsPerTurn = 8;
    // How many times act() finds the harvest cards missing before it hands out without them.
    void setHarvestWaits(int n) { m_harvestWaits = n; }

private:
    enum class Phase {
        Idle,
        Start,   // lift a skip card, or choose what to play
        Drops,   // the plan's piece moves
        Target,  // Spite's seat, Exchange's or Underworld's rival
        Take,    // Exchange: a rival's card comes to us
        Give,    // Exchange: one of ours goes to the rival
        Bury,    // Underworld: the rival's cards go onto the pile
        EndBury, // Underworld: a seat button ends it
        Send,    // Kiss: a card to the partner
        Harvest, // the four harvest cards, one per colour
        Pass,    // the next colour's seat button
    };

    Position position() const;
    void watchDefence();
    int fallbackTarget() const;
    int emptyPlaces() const;
    ApplyOutcome done(ApplyOutcome outcome);
    std::optional<ApplyOutcome> startCard();
    std::optional<ApplyOutcome> stepStart();
    std::optional<ApplyOutcome> stepDrops();
    std::optional<ApplyOutcome> stepTarget();
    std::optional<ApplyOutcome> stepSend();
    std::optional<ApplyOutcome> stepHarvest();
    std::optional<ApplyOutcome> stepPass();
    bool waitingForCards();
    void afterCard();
    int nextSeat() const;

    GameModel &m_model;
    StrategyOptions m_options;
    std::mt19937_64 m_random;
    int m_seat = 0;
    int m_colour = 3; // the colour before Yellow: the first announced turn is Yellow's
    Phase m_phase = Phase::Idle;
    Plan m_plan;
    size_t m_next = 0; // the next drop / burial / harvest colour
    int m_cardsThisTurn = 0;
    bool m_anotherTurn = false;
    int m_answerKiss = 0; // a send-to mode put on us by a partner's Kiss, 0 for none
    int m_waits = 0;
    int m_harvestWaits = 25;
    bool m_over = false; // a victory was seen: the game is over
    bool m_repaired = false;
    bool m_refilled = false; // this turn filled the hand once
    int m_passTries = 0;
    // Seats whose "Athena's Defense" holds until their next turn, and the top of the pile last
    // seen (the card and who played it), to notice the Defense when it is played.
    std::array<bool, 4> m_defended{};
    std::pair<int, int> m_top{0, -1}; // this turn went back to the own hand once
    std::array<int, 4> m_harvest{};
    int m_actions = 0;
    int m_cards = 0;
};

} // namespace omens
