#include "game/model.h"

#include "game/outcomescope.h"
#include "game/ownlines.h"

#include "game/awards.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/commands.h"
#include "game/link.h"
#include "game/tagged.h"
#include "game/text.h"

#include <algorithm>
#include <utility>

namespace omens {

namespace {

// The highest card number that enters a slot: the last hero card. 29..35 are pictures only.
constexpr int kLastCardInPlay = kFirstHero + 3;

// The end of a game is its game slot set to 0 alone or with a few other slots; a whole table
// that shows no game running is the start of one, or a table read again.
bool endsTheGame(const QList<ListEntry> &entries) {
    if (entries.size() >= kLastSlot - kFirstSlot + 1) return false;
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const ListEntry &e) { return e.key == GameOn && e.value == 0; });
}

} // namespace

bool slotHolds(int slot, int value) {
    switch (slot) {
    case Discard:
        return value >= -kLastCardInPlay && value <= kLastCardInPlay;
    case DiscardSeat:
        return value >= kNoDiscardSeat && value <= kSettingUpSeat; // a seat or a mark
    case Turn:
    case Skip:
        return value >= 0 && value <= 4; // seat + 1, or 0
    case GameOn:
    case Rivalry:
        return value == 0 || value == 1;
    case Remaining:
        return value >= 0 && value <= Deck::kCapacity;
    case Underworld:
        return value >= -1 && value <= 3;
    case Players:
        return value >= 1 && value <= 4;
    default:
        return slot >= kFirstSlot && slot <= kLastSlot && value >= 0 && value <= kLastCardInPlay;
    }
}

QStringList ApplyOutcome::commands() const {
    QStringList list;
    for (const Submission &s : submissions)
        list << s.command;
    return list;
}

GameModel::GameModel(Deck::Random random) : m_random(std::move(random)) {
    state.sNames = {QStringLiteral("Yellow"),
                    QStringLiteral("Blue"),
                    QStringLiteral("Red"),
                    QStringLiteral("Green"),
                    QString(),
                    QStringLiteral("a Spectator")};
    reset();
}

void GameModel::reset() {
    hands.fill(0);
    hands[DiscardSeat] = kSettingUpSeat;
    bHome.fill(false);
    balls = initialBalls();
    for (int seat = 0; seat < 4; ++seat)
        heroes[size_t(seat)] = {hands[heroSlot(seat)] == kFirstHero + seat, false};
}

QString GameModel::cardPayload(int first, int last) const {
    return encodeList(tableEntries(hands, first, last));
}

QString GameModel::ballPayload(int first, int last) const {
    return encodeList(tableEntries(balls, first, last));
}

int GameModel::handSize() const {
    int n = 5;
    if (state.iSeat >= 0 && state.iSeat <= 3 && iDiscard[size_t(state.iSeat)] == 6) n = 6;
    return bDraw4 ? n - 1 : n;
}

void GameModel::submit(const QString &command) {
    const QString trimmed = trimControl(command);
    if (trimmed.isEmpty()) return;
    if (m_out) m_out->submissions.append({trimmed, m_group});
    if (m_view) m_view->submit(trimmed);
}

void GameModel::say(const QString &sentence) {
    if (m_out) m_out->spoken << sentence;
    if (m_view) m_view->say(sentence);
}

int GameModel::beginGroup() {
    const int before = m_group;
    if (before == 0) {
        m_group = ++m_lastGroup;
        if (m_view) m_view->wholeTableBegins();
    }
    return before;
}

void GameModel::endGroup(int before) {
    if (before == 0 && m_view) m_view->wholeTableEnds();
    m_group = before;
}

// Everything a whole table sets off while it goes out travels in its group.
void GameModel::wholeTable(void (GameModel::*send)()) {
    const int before = beginGroup();
    (this->*send)();
    endGroup(before);
}

template <typename Change> void GameModel::logged(Change change) {
    const int before = m_log.revision();
    change(m_log);
    if (m_log.revision() != before && m_view) m_view->logChanged();
}

GameLog::Names GameModel::seatNames() const {
    return {state.sNames[0], state.sNames[1], state.sNames[2], state.sNames[3]};
}

void GameModel::logLocal(const QString &text) {
    logged([&](GameLog &log) { log.local(text); });
}

void GameModel::logSpoken(const QString &sentence) {
    logged([&](GameLog &log) { log.spoken(sentence); });
}

void GameModel::rememberWholeTable(const QByteArray &lines) {
    m_snapshotLines.insert(lines);
}

// --- Receiving

ApplyOutcome GameModel::applyMessage(const QString &line, int chatRoom,
                                     const QByteArray &pendingLines) {
    ApplyOutcome outcome;
    applyMessage(line, chatRoom, pendingLines, outcome);
    return outcome;
}

void GameModel::applyMessage(const QString &line, int chatRoom, const QByteArray &pendingLines,
                             ApplyOutcome &outcome) {
    const OutcomeScope scope(m_out, outcome);
    if (GetS(line, u'#').isEmpty()) return;
    const int room = GetI(line, u'#');
    QString text = GetS(line, u'M');
    if (room != chatRoom) return;
    const std::optional<GameCommand> command = decode(text);
    // A client saying that it is still there changes no table, nor the repeat filter: its host
    // reads it (see SeatWatch).
    if (command && command->kind == CommandKind::Present) return;
    if (m_view) m_view->commandArrived(text);
    if (text == sPrior1) return;

    // A line applied while this one waits (in a glide the view plays) brings its own.
    const QByteArray pendingBefore = std::exchange(m_pending, pendingLines);
    struct Restore {
        QByteArray &pending;
        const QByteArray &before;
        ~Restore() { pending = before; }
    } restore{m_pending, pendingBefore};
    if (command) {
        const GameCommand &c = *command;
        switch (c.kind) {
        case CommandKind::Ask:
            if (state.bDealer) {
                // Any number re-broadcasts the tables; only 2 and 3 replay a history entry.
                throwIfMalformed(c);
                text.clear();
                const FlagScope answering(bAnswering);
                ++iAsksAnswered;
                refresh(c.number);
            }
            break;
        case CommandKind::Balls:
            applyReceivedList(true, encodeList(c.entries));
            break;
        case CommandKind::Cards: {
            const bool wasOn = hands[GameOn] == 1;
            applyReceivedList(false, encodeList(c.entries));
            if (wasOn && hands[GameOn] == 0 && endsTheGame(c.entries)) outcome.gameEnded = true;
            break;
        }
        case CommandKind::Harvest:
            if (state.bDealer) {
                throwIfMalformed(c); // the harvesting seat; the cards go to the harvest slots
                text.clear();
                const FlagScope answering(bAnswering);
                // An answer is built before what the asker sends next is read: it travels as a
                // whole table, so that what crosses it wins on every table.
                const int before = beginGroup();
                for (int slot = HarvestFirst; slot <= HarvestLast; ++slot)
                    hands[size_t(slot)] = dealCard();
                const QList<ListEntry> dealt = tableEntries(hands, HarvestFirst, HarvestLast);
                submit(encode(GameCommand::cards(dealt)));
                placeCards(encodeList(dealt));
                endGroup(before);
            }
            break;
        case CommandKind::Mode:
            if (c.seat < 0 || c.seat > 3 || c.seat != state.iSeat) break;
            throwIfMalformed(c);
            // Only the four send-to modes come this way.
            if (!isSendMode(c.number)) break;
            say(QStringLiteral("Double click on a card to send it to your partner."));
            iMode = c.number;
            outcome.modeEntered = c.number;
            if (m_view) m_view->modeEntered(c.number);
            break;
        case CommandKind::Name:
            if (c.seat >= 0 && c.seat <= 3) {
                const QString before = state.sNames[size_t(c.seat)];
                state.sNames[size_t(c.seat)] = cutChars(trimControl(c.text), 15);
                logged([&](GameLog &log) {
                    log.renamed(c.seat, before, state.sNames[size_t(c.seat)]);
                });
                outcome.namesChanged = true;
                if (m_view) m_view->namesChanged();
            }
            break;
        case CommandKind::Request:
            if (state.bDealer) {
                throwIfMalformed(c);
                text.clear();
                const FlagScope answering(bAnswering);
                const int before = beginGroup(); // an answer, as above
                dealACard(c.seat);
                endGroup(before);
            }
            break;
        case CommandKind::Speak: {
            const QString sentence = c.text.toLower();
            logged([&](GameLog &log) { log.spoken(trimControl(c.text)); });
            if (m_out) m_out->spoken << sentence;
            if (m_view) m_view->sayShown(sentence, trimControl(c.text));
            if (sentence.contains(QStringLiteral("starting"))) bHome.fill(false);
            // A new deal: Yellow plays first.
            if (sentence.contains(QStringLiteral("game is starting"))) iToAct = 0;
            break;
        }
        case CommandKind::Present:
            break;
        case CommandKind::Unknown:
            placeBalls(c.text);
            break;
        }
    }
    sPrior1 = text;
}

// The relay passes our lines still on their way on after the line being applied, so every
// other table ends with their values: where we moved, ours keeps our values too. Where our own
// whole table crosses the line, the line's values go out again after it.
void GameModel::applyReceivedList(bool ballList, const QString &list) {
    const CrossedList crossed = crossOwnLines(
        m_pending, m_snapshotLines, ballList ? CommandKind::Balls : CommandKind::Cards, list);
    if (ballList)
        placeBalls(encodeList(crossed.kept));
    else
        placeCards(encodeList(crossed.kept));
    if (crossed.sendAgain.isEmpty()) return;
    QList<ListEntry> entries;
    for (const int key : crossed.sendAgain)
        entries.append({key, ballList ? balls[size_t(key)] : hands[size_t(key)], std::nullopt});
    // These values are another's too: sent again, they yield to what crosses them in turn.
    const int before = beginGroup();
    submit(encode(ballList ? GameCommand::balls(entries) : GameCommand::cards(entries)));
    endGroup(before);
}

void GameModel::placeCards(const QString &payload) {
    const QList<ListEntry> list = decodeList(payload);
    logged([&](GameLog &log) { log.cardsApplied(list, seatNames()); });
    bool counted = false;
    for (const ListEntry &entry : list) {
        const int value = valueOrThrow(entry);
        if (slotHolds(entry.key, value)) hands[size_t(entry.key)] = value;
        counted = counted || entry.key == Remaining;
    }
    // The dealer's deck says how many cards are left. A table written before its last deals
    // (an answer to a question, a whole table sent again) would otherwise leave an old count
    // here, and a victory's bonus is counted from it. The next deal tells the others.
    if (counted && state.bDealer && hands[GameOn] == 1)
        hands[Remaining] = std::max(deck.remaining(), 0);
    sHands[0] = cardPayload(kFirstSlot, kLastSlot);
    if (m_view) m_view->cardsPlaced();

    if (hands[Skip] != iLastSkip) {
        const int before = iLastSkip;
        // Noted first, so a payload applied during the glide does not start it again.
        iLastSkip = hands[Skip];
        if (before == 0) {
            // A player must skip: the card lies before them, the pile under it is empty.
            const int v = hands[Skip];
            if (v >= 1 && v <= 4) {
                hands[Discard] = 0;
                if (m_view) m_view->skipPlaced(v - 1);
                say(state.sNames[size_t(v - 1)] + QStringLiteral(" must skip a turn."));
            }
        } else {
            // The skip was lifted: the card is back on top of the pile, here only.
            if (m_view) m_view->skipLifted();
            hands[Discard] = HerasSpite;
        }
    }
    if (state.iSeat != 0) {
        state.iPlayers = hands[Players];
        state.bRivalry = hands[Rivalry] > 0;
    }
    state.bGameOn = hands[GameOn] == 1;
    if (m_view) m_view->gameShown();
    if (state.bGameOn)
        for (int seat = 0; seat < 4; ++seat)
            moveHero(seat);
    for (int seat = 0; seat < 4; ++seat)
        heroes[size_t(seat)].shown = hands[heroSlot(seat)] == kFirstHero + seat;
    if (m_view) m_view->pileShown();
    if (hands[Discard] == PoseidonsTrident || hands[Discard] == ZeusStrike) {
        const int seat = hands[DiscardSeat];
        say(QStringLiteral("The Gods have chosen to grace ") +
            (seat >= 0 && seat < int(state.sNames.size()) ? state.sNames[size_t(seat)]
                                                          : QString()) +
            QStringLiteral("."));
    }
    if (hands[Turn] > 0)
        showTurn();
    else if (m_view)
        m_view->discardShown();
}

void GameModel::showTurn() {
    int shown = -1;
    QString announced;
    if (hands[Turn] >= 1 && hands[Turn] <= 4) {
        iTurnShown = hands[Turn];
        const int t = hands[Turn] - 1;
        shown = t;
        iToAct = t;
        if (state.bGameOn) {
            announced = QStringLiteral("Your turn ") + state.sNames[size_t(t)];
            say(announced);
            if (m_out) m_out->turnShown = t + 1;
            auto shift = [](std::array<QString, 4> &history) {
                if (history[1] != history[0]) {
                    history[3] = history[2];
                    history[2] = history[1];
                    history[1] = history[0];
                }
            };
            shift(sHands);
            shift(sBalls);
        }
    }
    if (m_view) m_view->turnShown(shown, announced);
    hands[Turn] = 0;
}

void GameModel::moveHero(int seat) {
    HeroPicture &hero = heroes[size_t(seat)];
    const int slot = heroSlot(seat);
    if (hero.atDiscard && hands[size_t(slot)] > 0) {
        // Back at its edge: the pile it lay on is empty again, here only. The picture's way is
        // noted before it glides, so a payload applied meanwhile does not send it again.
        hero.atDiscard = false;
        hero.shown = true;
        if (m_view) m_view->heroBack(seat);
        hands[Discard] = 0;
        hands[DiscardSeat] = kNoDiscardSeat;
    } else if (hero.shown && hands[size_t(slot)] == 0) {
        // Taken: it goes to the discard pile, and every client that sees it go says so.
        hero.atDiscard = true;
        hero.shown = false;
        if (m_view) m_view->heroToPile(seat);
        hands[Discard] = kFirstHero + seat;
        hands[DiscardSeat] = seat;
        sendACard(Discard);
    }
}

void GameModel::placeBalls(const QString &payload) {
    const QList<ListEntry> list = decodeList(payload);
    logged([&](GameLog &log) { log.ballsApplied(list, seatNames()); });
    for (const ListEntry &entry : list) {
        const int key = entry.key;
        const int value = valueOrThrow(entry);
        if (key >= 1 && key <= kBallCount && value >= 1 && value <= kCellCount)
            balls[size_t(key)] = value;
    }
    sBalls[0] = ballPayload(1, kBallCount);
    if (m_view) m_view->ballsPlaced();
    state.bGameOn = true;
    if (!m_view || !m_view->victoryShown()) checkWinner();
}

void GameModel::checkWinner() {
    const TempleCounts counts = countTemples(balls);
    const Victory victory = decideVictory(counts, state.bRivalry, state.iPlayers, hands[Remaining]);
    if (!victory.yellowRed && !victory.blueGreen) {
        for (int p = 0; p < 4; ++p) {
            if (bHome[size_t(p)] || counts.temple[size_t(p)] != 4) continue;
            bHome[size_t(p)] = true;
            const int partner = (p + 2) % 4;
            const QString who =
                state.bRivalry ? state.sNames[size_t(partner)] + u's' : QStringLiteral("the");
            const QString help = state.sNames[size_t(p)] + QStringLiteral(" will now help move ") +
                                 who + QStringLiteral(" remaining columns.");
            logged([&](GameLog &log) { log.announced(help); });
            say(help);
        }
        return;
    }
    if (bBlockSpeak) return;
    // Set before the view's pauses: a payload applied meanwhile must not announce it again.
    bBlockSpeak = true;
    const VictoryNews news{victory.pos, std::min(victory.bonus, 5)};
    const Winners winners = winnersOf(news.pos, state.bRivalry, state.iPlayers, seatNames());
    logged([&](GameLog &log) { log.announced(winners.names + QStringLiteral(" won the game.")); });
    if (m_out) m_out->victory = news;
    if (m_view) m_view->victory(news);
}

// --- Publishing: every sender applies its own change as a receiver does.

void GameModel::sendACard(int slot) {
    if ((state.iSeat >= 5 && !bAnswering) || slot < kFirstSlot || slot > kLastSlot) return;
    QList<ListEntry> entries = tableEntries(hands, slot, slot);
    if (slot == Discard) entries += tableEntries(hands, DiscardSeat, DiscardSeat);
    submit(encode(GameCommand::cards(entries)));
    placeCards(encodeList(entries));
}

void GameModel::sendMyHand(int seat) {
    if ((state.iSeat >= 4 && !bAnswering) || seat < 0 || seat > 3) return;
    const int n = handSize();
    const int base = handSlot(seat, 0);
    if (n < 6) {
        for (int b = 1; b <= n; ++b) {
            if (hands[size_t(base + b)] == 0) {
                hands[size_t(base + b)] = hands[size_t(base + n + 1)];
                hands[size_t(base + n + 1)] = 0;
            }
        }
    }
    const QList<ListEntry> entries = tableEntries(hands, base + 1, base + kHandPlaces);
    submit(encode(GameCommand::cards(entries)));
    placeCards(encodeList(entries));
}

void GameModel::sendCards() {
    if (state.iSeat >= 5 && !bAnswering) return;
    const QList<ListEntry> entries = tableEntries(hands, kFirstSlot, kLastSlot);
    submit(encode(GameCommand::cards(entries)));
    placeCards(encodeList(entries));
}

void GameModel::sendABall(int k) {
    if (((state.iSeat < 0 || state.iSeat > 3) && !bAnswering) || k < 1 || k > kBallCount) return;
    const QList<ListEntry> entries = tableEntries(balls, k, k);
    submit(encode(GameCommand::balls(entries)));
    placeBalls(encodeList(entries));
}

void GameModel::sendBalls() {
    if ((state.iSeat < 0 || state.iSeat > 3) && !bAnswering) return;
    const QList<ListEntry> entries = tableEntries(balls, 1, kBallCount);
    submit(encode(GameCommand::balls(entries)));
    placeBalls(encodeList(entries));
}

// --- The dealer

void GameModel::refresh(int n) {
    if (n == 1) {
        for (int seat = 0; seat < 4; ++seat)
            submit(encode(GameCommand::name(seat, state.sNames[size_t(seat)])));
    } else if (n == 2 || n == 3) {
        if (!sHands[size_t(n - 1)].isEmpty()) placeCards(sHands[size_t(n - 1)]);
        if (!sBalls[size_t(n - 1)].isEmpty()) placeBalls(sBalls[size_t(n - 1)]);
    }
    // The turn slot is emptied once a turn has been shown: the current board and cards carry
    // it again for a player who arrives.
    if (n == 1 && state.bGameOn && hands[Turn] == 0) hands[Turn] = iTurnShown;
    wholeTable(&GameModel::sendCards);
    wholeTable(&GameModel::sendBalls);
}

ApplyOutcome GameModel::refreshBoard(int n) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    refresh(n);
    return outcome;
}

ApplyOutcome GameModel::answerCatchUp() {
    ApplyOutcome outcome;
    if (!state.bDealer || !state.bGameOn) return outcome;
    const OutcomeScope scope(m_out, outcome);
    const FlagScope answering(bAnswering);
    refresh(1);
    return outcome;
}

void GameModel::shuffle() {
    if (!deck.bShuffle) {
        submit(encode(GameCommand::speak(QStringLiteral("There are no more cards to deal."))));
        say(QStringLiteral("There are no more cards to deal."));
        return;
    }
    deck.SetupDeck(state.iOmens, state.iGraces);
    submit(encode(GameCommand::speak(QStringLiteral("Shuffling the Deck."))));
    say(QStringLiteral("Shuffling the Deck."));
    deck.shuffle(hands, m_random ? m_random : clockSeededRandom());
    cardsDealt();
    // A rivalry game of two or more rebuilds the deck whenever it runs out; the others run
    // through it once.
    if (state.iPlayers == 1 || !state.bRivalry) deck.bShuffle = false;
}

int GameModel::dealCard() {
    if (deck.iDeal >= deck.iMaxCards) shuffle();
    ++deck.iDeal;
    if (deck.iDeal > deck.iMaxCards) return 0;
    cardsDealt();
    return deck.cards[size_t(deck.iDeal)];
}

void GameModel::dealACard(int seat) {
    if (seat < 0 || seat > 3) return;
    // Only the place the card goes to is published. The seat's other places are its player's:
    // a whole hand sent from here may cross that player's own move (a card played or sent on
    // while the request was on its way) and put back a card that has left, in two places at
    // every table. A full hand takes no card, and nothing goes out.
    const auto first = hands.begin() + handSlot(seat, 1);
    const auto gap = std::find(first, first + kHandPlaces, 0);
    if (gap == first + kHandPlaces) return;
    const int slot = int(gap - hands.begin());
    const int card = dealCard();
    if (card == 0) return;
    hands[size_t(slot)] = card;
    sendACard(slot);
}

void GameModel::cardsDealt() {
    hands[Remaining] = deck.remaining();
    if (m_view) m_view->cardsCounted();
    sendACard(Remaining);
}

void GameModel::setupHands() {
    for (int slot = kFirstSlot; slot <= DiscardSeat; ++slot)
        hands[size_t(slot)] = 0;
    const int yellow = bDraw4 ? 4 : 5;
    for (int place = 1; place <= yellow; ++place)
        hands[size_t(handSlot(0, place))] = dealCard();
    auto dealSeat = [this](int seat) {
        for (int place = 1; place <= 5; ++place)
            hands[size_t(handSlot(seat, place))] = dealCard();
    };
    if (state.iPlayers > 1) dealSeat(1);
    if (state.iPlayers == 4) dealSeat(2);
    if (state.iPlayers > 2) dealSeat(3);
    if (state.bHeroes)
        for (int seat = 0; seat < 4; ++seat)
            hands[size_t(heroSlot(seat))] = kFirstHero + seat;
    if (state.bRivalry) {
        if (state.iPlayers == 2)
            hands[HeroRed] = hands[HeroGreen] = 0;
        else if (state.iPlayers == 3)
            hands[HeroRed] = 0;
    }
    hands[DiscardSeat] = kNoDiscardSeat;
    hands[Remaining] = deck.remaining();
    hands[Players] = state.iPlayers;
    hands[Rivalry] = state.bRivalry ? 1 : 0;
    hands[GameOn] = 1;
    sHands[1] = cardPayload(kFirstSlot, kLastSlot);
    hands[GameOn] = 0;
}

void GameModel::setupBoard() {
    hands.fill(0);
    iLastSkip = 0;
    hands[DiscardSeat] = kSettingUpSeat;
    hands[Players] = state.iPlayers;
    hands[Rivalry] = state.bRivalry ? 1 : 0;
    sendACard(DiscardSeat);
    sendACard(Players);
    balls = initialBalls();
    sBalls[1] = ballPayload(1, kBallCount);
    // The hero cards are laid at their edges again, shown where their slots hold them.
    for (int seat = 0; seat < 4; ++seat)
        heroes[size_t(seat)] = {hands[heroSlot(seat)] == kFirstHero + seat, false};
    if (m_view) m_view->boardSetUp();
    if (hands[DiscardSeat] == kSettingUpSeat) hands[DiscardSeat] = kNoDiscardSeat;
}

ApplyOutcome GameModel::newGame() {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    bBlockSpeak = false;
    iMode = 0;
    iExchange = 0;
    state.bDealer = state.iSeat == 0;
    bDraw4 = state.bDealer && state.iPlayers == 3;
    iToAct = 0; // Yellow plays first
    setupBoard();
    deck.bShuffle = true;
    shuffle();
    for (int seat = 0; seat < 4; ++seat)
        submit(encode(GameCommand::name(seat, state.sNames[size_t(seat)])));
    if (m_view) m_view->namesChanged();
    logged([](GameLog &log) { log.spoken(QStringLiteral("The game is starting.")); });
    say(QStringLiteral("The game is starting."));
    submit(encode(GameCommand::speak(QStringLiteral("The game is starting."))));
    bHome.fill(false);
    setupHands();
    sendBalls();
    sendCards();
    state.bGameOn = true;
    hands[GameOn] = 1;
    sendACard(GameOn);
    return outcome;
}

ApplyOutcome GameModel::announce(const QString &sentence) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    logged([&](GameLog &log) { log.spoken(sentence); });
    say(sentence);
    submit(encode(GameCommand::speak(sentence)));
    return outcome;
}

void GameModel::takeOverDeal(int omens, int graces) {
    state.iOmens = omens;
    state.iGraces = graces;
    state.bDealer = true;
    bDraw4 = false;
    // A rivalry game of two or more rebuilds the deck whenever it runs out; the others run
    // through it once.
    deck.rebuild(omens, graces, state.bRivalry && state.iPlayers > 1, hands,
                 m_random ? m_random : clockSeededRandom());
}

ApplyOutcome GameModel::endGame() {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    bBlockSpeak = false;
    iMode = 0;
    iExchange = 0;
    outcome.gameEnded = hands[GameOn] == 1;
    state.bGameOn = false;
    hands[GameOn] = 0;
    sendACard(GameOn);
    return outcome;
}

// --- Through the relay link

QString GameModel::messageLine(RelayLink &link, const QString &command) {
    const QString trimmed = trimControl(command);
    if (trimmed.isEmpty()) return {};
    return cutChars(link.identTag() + link.roomTag(), 26) + AddI(0, u'F') + link.stampTag() +
           AddS(GroomMessage(trimmed), u'M');
}

void GameModel::submitThrough(RelayLink &link, const ApplyOutcome &outcome) {
    qsizetype groupStart = -1;
    int group = 0;
    auto closeGroup = [&] {
        if (group != 0 && link.queued().size() > groupStart && link.queued().endsWith('\n'))
            rememberWholeTable(
                link.queued().mid(groupStart, link.queued().size() - groupStart - 1));
        group = 0;
    };
    for (const Submission &s : outcome.submissions) {
        if (s.wholeTableGroup != group) {
            closeGroup();
            group = s.wholeTableGroup;
            groupStart = link.queued().size();
        }
        const QString line = messageLine(link, s.command);
        if (!line.isEmpty()) link.Send(1, line);
    }
    closeGroup();
}

ApplyOutcome GameModel::receive(RelayLink &link, const QString &line) {
    ApplyOutcome outcome;
    try {
        applyMessage(line, link.room(), link.linesAfterThoseRead(), outcome);
    } catch (...) {
        submitThrough(link, outcome);
        throw;
    }
    submitThrough(link, outcome);
    return outcome;
}

} // namespace omens
