// A game taken up again: from this client's saved copy, and by a dealer that came back.
#include "game/model.h"

#include "game/awards.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/commands.h"
#include "game/logging.h"
#include "game/modes.h"
#include "game/outcomescope.h"
#include "game/ownlines.h"

#include <algorithm>
#include <cstdlib>

namespace omens {

namespace {

// The cards the hands, the harvest and the top of the pile hold, by card number.
Deck::CardCounts heldCards(const HandTable &hands) {
    // Cards 1..kLastGrace found in every slot from kFirstSlot to HarvestLast. The top of the pile
    // is counted by absolute value, so a Discard of -7 counts one card 7. Empty (0) and
    // out-of-range entries are skipped.
    Deck::CardCounts held{};
    for (int slot = kFirstSlot; slot <= HarvestLast; ++slot)
        if (hands[size_t(slot)] > 0 && hands[size_t(slot)] <= kLastGrace)
            ++held[size_t(hands[size_t(slot)])];
    const int top = std::abs(hands[Discard]);
    if (top > 0 && top <= kLastGrace) ++held[size_t(top)];
    return held;
}

// True when no card number is held more often than the composition allows; index 0 is never
// compared.
bool fits(const Deck::CardCounts &counts, const Deck::CardCounts &mode) {
    for (size_t card = 1; card < counts.size(); ++card)
        if (counts[card] > mode[card]) return false;
    return true;
}

} // namespace

// A seat of -1 from userSeat is saved as 0. Only a dealer saves the deck, because the others hold
// none.
SavedGame GameModel::savedGame(int room) const {
    SavedGame g;
    g.room = room;
    g.seat = std::max(userSeat(), 0);
    g.hands = hands;
    g.balls = balls;
    for (int seat = 0; seat < 4; ++seat)
        g.names[size_t(seat)] = state.sNames[size_t(seat)];
    g.players = state.iPlayers;
    g.omens = state.iOmens;
    g.graces = state.iGraces;
    g.heroes = state.bHeroes;
    g.rivalry = state.bRivalry;
    g.toAct = iToAct;
    g.turnShown = iTurnShown;
    g.draw4 = bDraw4;
    g.discard = iDiscard;
    g.victoryDecided = bBlockSpeak;
    g.dealer = state.bDealer;
    if (g.dealer) g.deck = deck;
    return g;
}

void GameModel::resume(const SavedGame &game) {
    for (int seat = 0; seat < 4; ++seat)
        state.sNames[size_t(seat)] = game.names[size_t(seat)];
    state.iPlayers = game.players;
    state.iOmens = game.omens;
    state.iGraces = game.graces;
    state.bHeroes = game.heroes;
    state.bRivalry = game.rivalry;
    iToAct = game.toAct;
    iTurnShown = game.turnShown;
    bDraw4 = game.draw4;
    iDiscard = game.discard;
    bBlockSpeak = game.victoryDecided;
    // Temples completed before are no news.
    const TempleCounts temples = countTemples(game.balls);
    for (int p = 0; p < 4; ++p)
        bHome[size_t(p)] = temples.temple[size_t(p)] == 4;
    if (m_view) m_view->namesChanged();
    // The tables show as if they had arrived whole; the turn is announced by the dealer, who
    // sends the board and cards again once it deals.
    HandTable table = game.hands;
    // The Turn slot is cleared in the copy that is placed. Placing cards and balls can rewrite the
    // turn members, which is why iTurnShown and iToAct are set again after it.
    table[Turn] = 0;
    placeCards(encodeList(tableEntries(table, kFirstSlot, kLastSlot)));
    placeBalls(encodeList(tableEntries(game.balls, 1, kBallCount)));
    iTurnShown = game.turnShown;
    iToAct = game.toAct;
    qCInfo(lcGame).noquote() << "took up the saved game of room" << game.room << "seat"
                             << game.seat;
}

ApplyOutcome GameModel::answerDealerBack() {
    ApplyOutcome outcome;
    // Only a non-dealer in a running game whose GameOn slot is 1 answers. A refusal returns before
    // any outcome is collected, and bAnswering is held set only for refresh(1).
    if (state.bDealer || !state.bGameOn || hands[GameOn] != 1) return outcome;
    const OutcomeScope scope(m_out, outcome);
    const FlagScope answering(bAnswering);
    refresh(1);
    return outcome;
}

ApplyOutcome GameModel::askForBoard() {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    submit(encode(GameCommand::ask(1)));
    return outcome;
}

void GameModel::inferDecks() {
    // The tables decide players and rivalry. If they differ from the state, or the held cards
    // don't fit the current decks, the first preset with that shape supplies the decks. Decks then
    // grow until the held cards fit, or both counts reach 4 (graces first when a Grace card is
    // over the limit). Example: the 2-player cooperation preset (1 Omen deck, 0 Grace sets)
    // holding a Grace card becomes 1 and 1.
    const int players = std::clamp(hands[Players], 1, 4);
    const bool rivalry = hands[Rivalry] == 1;
    const Deck::CardCounts held = heldCards(hands);
    int omens = state.iOmens, graces = state.iGraces;
    if (state.iPlayers != players || state.bRivalry != rivalry ||
        !fits(held, Deck::composition(omens, graces))) {
        for (const GameMode &mode : kPresets) {
            if (mode.players == players && mode.rivalry == rivalry) {
                omens = mode.omens;
                graces = mode.graces;
                break;
            }
        }
    }
    while (!fits(held, Deck::composition(omens, graces)) && (omens < 4 || graces < 4)) {
        const Deck::CardCounts mode = Deck::composition(omens, graces);
        bool moreGraces = false;
        for (int card = kFirstGrace; card <= kLastGrace; ++card)
            if (held[size_t(card)] > mode[size_t(card)]) moreGraces = true;
        if (moreGraces && graces < 4)
            ++graces;
        else if (omens < 4)
            ++omens;
        else
            ++graces;
    }
    state.iPlayers = players;
    state.bRivalry = rivalry;
    state.iOmens = omens;
    state.iGraces = graces;
}

bool GameModel::takeUpDeal(const std::optional<Deck> &saved, bool *kept) {
    // Only a game the tables show as running (GameOn 1) is taken up. The saved deck is kept when
    // the held cards plus its undealt cards fit the current composition; otherwise the decks are
    // inferred and rebuilt around the held cards. Either way this client becomes the dealer, and
    // Remaining is published from the deck.
    if (hands[GameOn] != 1) return false;
    // The tables say what game runs.
    state.iPlayers = std::clamp(hands[Players], 1, 4);
    state.bRivalry = hands[Rivalry] == 1;
    bool keep = false;
    if (saved) {
        Deck::CardCounts counts = heldCards(hands);
        const Deck::CardCounts undealt = saved->undealt();
        for (size_t card = 1; card < counts.size(); ++card)
            counts[card] += undealt[card];
        keep = fits(counts, Deck::composition(state.iOmens, state.iGraces));
    }
    if (keep) {
        deck = *saved;
    } else {
        inferDecks();
        deck.rebuild(state.iOmens, state.iGraces, state.bRivalry && state.iPlayers > 1, hands,
                     m_random ? m_random : clockSeededRandom());
    }
    if (kept) *kept = keep;
    state.bDealer = true;
    bDraw4 = state.iPlayers == 3;
    hands[Remaining] = deck.remaining();
    logLocal(keep ? QStringLiteral("Dealing again from the deck kept on this machine.")
                  : QStringLiteral("Dealing again from a deck made of the cards nobody holds."));
    return true;
}

} // namespace omens
