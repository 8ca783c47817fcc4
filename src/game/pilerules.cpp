// The rules of the cards on the board (discard pile, heroes, skip card) and the send routine.
#include "game/pilerules.h"

#include "game/appstate.h"
#include "game/catalogue.h"

namespace omens {

namespace {

bool isPlayingSeat(int seat) {
    return seat >= 0 && seat <= 3;
}

// The first empty place of seat's hand among places first..last, 0 for none.
int firstEmptySlot(const HandTable &hands, int seat, int first, int last) {
    for (int place = first; place <= last; ++place)
        if (hands[size_t(handSlot(seat, place))] == 0) return handSlot(seat, place);
    return 0;
}

// The slot behind the selected place of the hand shown, 0 for none: a seat's six places, or
// the four harvest cards (places 5 and 6 are hidden then and have no slot).
int selectedSlot(const PileContext &context) {
    const int place = context.place;
    if (isPlayingSeat(context.seat) && place >= 1 && place <= kHandPlaces)
        return handSlot(context.seat, place);
    if (context.seat == kHarvestSeat && place >= 1 && place <= kHarvestCards)
        return harvestSlot(place);
    return 0;
}

} // namespace

Steps takeBackDiscard(const PileContext &context) {
    const int seat = context.seat;
    const HandTable &hands = context.hands;
    const int card = hands[Discard];
    if (!isPlayingSeat(seat) || hands[DiscardSeat] != seat || card <= 0) return {};
    Steps steps;
    if (isHero(card)) {
        // Back to its own edge: the hero's slot, which is this seat's unless a partner's hero
        // was played from the hand.
        const int hero = heroSlot(card - kFirstHero);
        steps.push_back(Step::setSlot(hero, card));
        steps.push_back(Step::publishSlot(hero));
    } else {
        const int incoming = handSlot(seat, kIncomingPlace);
        if (hands[incoming] != 0) {
            // A card that arrived since must not be overwritten: it moves into a gap first, and
            // with no gap the taken-back card stays on the pile.
            const int gap = firstEmptySlot(hands, seat, 1, kIncomingPlace - 1);
            if (gap == 0) return {};
            steps.push_back(Step::setSlot(gap, hands[incoming]));
        }
        steps.push_back(Step::setSlot(incoming, card));
        steps.push_back(Step::publishHand(seat));
    }
    steps.push_back(Step::setSlot(Discard, 0));
    steps.push_back(Step::setSlot(DiscardSeat, kNoDiscardSeat));
    steps.push_back(Step::publishSlot(Discard));
    return steps;
}

bool mayTakeHero(int seat, int players, int hero) {
    // With fewer players a seat nobody plays has its hero taken by the seat that plays for it.
    // A spectator takes none: it publishes nothing, so only its own table would change.
    return seat >= 0 && seat < kSpectatorSeat &&
           (hero == seat || players == 1 || (players == 2 && hero == seat + 2) ||
            (players == 3 && hero == seat + 2 && hero == 3));
}

Steps takeHero(const PileContext &context, int hero) {
    if (hero < 0 || hero > 3) return {};
    if (!mayTakeHero(context.seat, context.players, hero))
        return {Step::speak(kHeroBelongsMessage + context.names[size_t(hero)])};
    const int slot = heroSlot(hero);
    return {Step::setSlot(slot, 0), Step::publishSlot(slot)};
}

Steps liftSkip(const PileContext &context) {
    if (!isPlayingSeat(context.seat) || context.hands[Skip] != context.seat + 1) return {};
    return {Step::setSlot(Skip, 0), Step::publishSlot(Skip)};
}

Steps sendCard(const PileContext &context, int target) {
    const int card = context.shownCard;
    // Only a card of the deck travels: not an empty place, a card back, a hero or a marker.
    if (target < 0 || target > 3 || card < 1 || card > kLastGrace) return {};
    const int source = selectedSlot(context);
    const int incoming = handSlot(target, kIncomingPlace);
    // A card sent to the place it lies in stays there (with a full hand it would be lost).
    if (source == 0 || source == incoming) return {};
    const HandTable &hands = context.hands;
    Steps steps;
    // Room for the card: what lies in the sixth place moves to the first empty place. When the
    // sixth place is that place this changes nothing, but it goes out all the same.
    if (const int gap = firstEmptySlot(hands, target, 1, kHandPlaces)) {
        steps.push_back(Step::setSlot(gap, hands[incoming]));
        steps.push_back(Step::publishSlot(gap));
    }
    steps.push_back(Step::setSlot(incoming, card));
    steps.push_back(Step::publishSlot(incoming));
    steps.push_back(Step::setSlot(source, 0));
    steps.push_back(Step::publishSlot(source));
    steps.push_back(Step::of(StepKind::LoadPlace, context.place, 0));
    return steps;
}

} // namespace omens
