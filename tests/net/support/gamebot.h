#pragma once

// Plays whole games through the clients of a harness, by the rules and with the clients' own
// operations: a double-click on a hand card plays it, a click on a piece drops it on itself
// (the automatic move), a click on the next seat's button passes the turn. It picks the card
// and the piece that bring its team furthest, looking ahead with the same rules the clients
// use; when its hand holds nothing useful it takes a card from the card chooser, as a player
// may. After every turn the tables of all clients must agree.
#include "harness.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace omens::test {

// Sets up a game at client 0 (Yellow) with a preset of the setup dialog (0 four-player
// rivalry .. 4 solitaire) and starts it with New Game; true once every client has the game.
bool startPresetGame(Harness &net, int preset);

class GameBot {
public:
    // clientOfSeat[s]: the harness client that plays seat s (-1 for a seat nobody plays);
    // turnOrder: the seats in the order they play.
    GameBot(Harness &net, std::vector<int> clientOfSeat, std::vector<int> turnOrder);

    // Grace cards (11..24) to play once each along the way, in this order when possible.
    void playGraces(std::vector<int> cards) { m_graces = std::move(cards); }
    // Without the card chooser a hand that holds nothing useful plays its first Omen anyway, so
    // that no card is made that the deck did not deal.
    bool useChooser = true;
    // Turns already played before this player took over (a player started again mid-game).
    void setTurnsPlayed(int turns) { m_turn = turns; }
    // Called after every turn with its number (from 1); a test may use a client operation there.
    std::function<void(int turn)> afterTurn;

    // Plays turns until the victory announcement has been heard on every client; false (and
    // failure() says why) when a turn went wrong, the tables disagreed, or maxTurns passed.
    bool playToVictory(int maxTurns);
    // Plays this many turns (fewer when the game is won first); false as above.
    bool playTurns(int count);
    // Plays one seat's turns whenever the turn comes to it, the other seats being played
    // elsewhere (computer players), and answers a partner's Kiss meanwhile: this many turns
    // (fewer when the game is won first). turnWaitMs: how long the others may take between two
    // of its turns.
    bool playSeatTurns(int seat, int count, int turnWaitMs = 120000);
    // The same until the victory announcement ends with the coins, as playToVictory.
    bool playSeatToVictory(int seat, int maxTurns, int turnWaitMs = 120000);
    QString failure() const { return m_failure; }
    int turns() const { return m_turn; }
    std::vector<int> gracesPlayed() const { return m_gracesPlayed; }
    int chooserUses() const { return m_chooserUses; }

    // Waits until nothing is in flight and all tables agree.
    bool settle(int timeoutMs = 40000);

private:
    struct Plan {
        int place = 0; // hand place 1..6 holding the card (6 after the chooser)
        int card = 0;
        int ball = 0; // piece to click after playing, 0 for none
        int gain = 0;
    };
    TfrmChat &clientFor(int seat) { return m_net.client(m_clientOfSeat[size_t(seat)]); }
    bool playTurn(int seat, int next);
    bool playOmenTurn(int seat);
    bool playGrace(int seat, int next, int card);
    Plan bestPlan(int seat, const std::vector<std::pair<int, int>> &cards) const;
    int bestPiece(int seat, int card, int *gain) const;
    int score(const BallTable &balls, int seat) const;
    bool putCardInHand(int seat, int card, int *place);
    bool playCard(int seat, int place);
    bool clickPiece(int seat, int ball);
    bool passTurn(int seat, int next);
    bool fail(const QString &why);
    bool victoryHeard() const;
    bool coinsShown();
    bool graceReady(int seat, int card) const;

    Harness &m_net;
    std::vector<int> m_clientOfSeat;
    std::vector<int> m_turnOrder;
    std::vector<int> m_graces;
    std::vector<int> m_gracesPlayed;
    QString m_failure;
    int m_turn = 0;
    size_t m_nextTurn = 0; // index into m_turnOrder of the seat that plays next
    int m_chooserUses = 0;
};

} // namespace omens::test
