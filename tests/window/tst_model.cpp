// The game model without a window keeps the same tables as the window: the same received lines,
// fed through a relay link to each, leave the same slot and ball tables, names, history and
// deck, and make each queue the same lines for the relay.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "game/cells.h"
#include "game/commands.h"
#include "game/geometry.h"
#include "game/model.h"
#include "game/tagged.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <random>

using namespace omens;

// Registers the list-of-steps type so a QTest data column can hold a whole sequence, one
// QStringList per step.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

QString message(const QString &command, int room = 50) {
    // The room number goes into the # tag and the command into the M tag. Callers pass 51 to make
    // a line from another room, which both clients must handle alike.
    return QStringLiteral("<R>1</R><E>Omens9</E><#>%1</#><F>0</F><M>%2</M>").arg(room).arg(command);
}

Deck::Random seededRandom(quint32 seed) {
    // The generator sits in a shared_ptr captured by value, so every copy of the returned function
    // draws from one sequence. Two functions made from the same seed give the same draws, which is
    // why the window and the model shuffle alike. The argument must be at least 1, since the
    // distribution needs a non-empty range.
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*generator); };
}

// A window and a model at the same seat, each behind its own relay link that sends nowhere.
struct Pair {
    // Declared before w, so the directory exists when the window is given its path and outlives
    // the window on destruction.
    QTemporaryDir dir;
    std::unique_ptr<TfrmChat> w;
    // Built with a random function of the same seed as the window's services, so both decks draw
    // identically.
    GameModel m;
    // The model's own link; its dispatchMessage is the only route by which received lines reach m.
    RelayLink link;
    // Every command each side submits, in order; diff compares the whole lists, so order and
    // duplicates count.
    QStringList windowSubmitted;
    QStringList modelSubmitted;
    // Only the last line the model spoke is kept and compared with the window's sLastSayIt.
    QString modelSaid;
    // Once any outcome reports a victory this stays true, and diff then stops comparing temples
    // and spoken words.
    bool victory = false;

    Pair(int seat, bool dealer, quint32 deckSeed) : m(seededRandom(deckSeed)) {
        ClientServices services;
        services.random = seededRandom(deckSeed);
        w = std::make_unique<TfrmChat>(dir.path(), std::move(services));
        w->setTimeScale(0.001);
        w->show();
        // On failure QVERIFY records it and returns from the constructor, so callers must check
        // QTest::currentTestFailed before using the pair.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The test feeds the lines; nothing ticks or glides.
        w->tmrChat->stop();
        w->mnuAnimation->setChecked(false);
        // A no-op transmit keeps lines from leaving the process while they stay readable through
        // queued().
        w->link.transmit = [](const QByteArray &) {};
        // Seat, ident and dealer flag are set on the window first, because the model copies the
        // window's state afterwards.
        w->state.iSeat = seat;
        w->state.sIdent = QStringLiteral("Omens%1").arg(seat);
        w->state.bDealer = dealer;
        // Cleared so the window's spoken line starts empty, like modelSaid.
        w->sLastSayIt.clear();
        // Records each command the window emits, in the same order the model's outcomes append
        // theirs.
        QObject::connect(w.get(), &TfrmChat::submitted,
                         [this](const QString &command) { windowSubmitted << command; });

        // Copying the state, slots, balls and skip after the window is set up makes both begin
        // from identical tables. Moving these lines above the seat assignments would leave the
        // model at a different seat.
        m.state = w->state;
        m.hands = w->hands;
        m.balls = w->balls;
        m.iLastSkip = w->iLastSkip;
        link.setRoom(w->link.room());
        // Both stamp their lines as one sender, so that their queues read alike.
        link.setSender(w->link.sender());
        // Rebuilt from the model's state on every call, so later seat or name changes show in what
        // the link stamps.
        link.client = [this] {
            const AppState &s = m.state;
            return RelayLink::Client{s.sIdent, s.seatName(), s.iSeat, s.iClientCode, s.bOnline};
        };
        link.transmit = [](const QByteArray &) {};
        // Each received line is applied to the model, and its outcome is recorded the same way
        // perform records an action's outcome. This keeps modelSubmitted, modelSaid and victory
        // comparable with the window.
        link.dispatchMessage = [this](const QString &line) {
            ApplyOutcome outcome;
            try {
                outcome = m.receive(link, line);
            } catch (...) {
                throw;
            }
            modelSubmitted << outcome.commands();
            if (!outcome.spoken.isEmpty()) modelSaid = outcome.spoken.last();
            victory = victory || outcome.victory.has_value();
        };
        // The user line sets the tags both build their lines with.
        w->link.Send(5);
        link.Send(5);
        // Both queues drop the user line, so each starts without it and the relay queue check
        // compares only later lines.
        w->link.dropQueued();
        link.dropQueued();
    }

    // One step: "poll" polls both links, "ack" hands both the relay's acknowledgement of the
    // batch they sent, "ack+" the same with the step's other lines after it; anything else is
    // a message line.
    void feed(const QStringList &lines) {
        // All message lines of one step go into a single datagram, each ended by a newline, and
        // that datagram is delivered once to both links.
        QByteArray datagram;
        bool ack = false;
        for (const QString &line : lines) {
            if (line == QStringLiteral("poll")) {
                // A poll sends on both links at once, before any of the step's lines are
                // delivered.
                w->link.Send(0);
                link.Send(0);
            } else if (line == QStringLiteral("ack")) {
                ack = true;
            } else {
                datagram += line.toUtf8() + '\n';
            }
        }
        // The acknowledgement is put ahead of the message lines, so both links handle it first.
        // For example, {"ack", L} becomes the acknowledgement line with the window's kCount in the
        // K tag, then L. The model's link receives the window's count too, so this relies on the
        // queues having matched so far.
        if (ack)
            datagram = QStringLiteral("<R>0</R><K>%1</K><Q>0</Q><L>ab</L>\n")
                           .arg(w->link.kCount())
                           .toUtf8() +
                       datagram;
        // A step of only polls has nothing to deliver.
        if (datagram.isEmpty()) return;
        // The same bytes go to both, window first; neither link sees the other's reaction.
        w->link.udpChatReceive(datagram);
        link.udpChatReceive(datagram);
    }

    // What differs between the two, empty when nothing does.
    QString diff() const {
        // Collects one line per difference, joined by newlines, so a failure message lists every
        // mismatch at once.
        QStringList d;
        auto check = [&](bool same, const QString &what) {
            if (!same) d << what;
        };
        // Slots 1 to 43 and balls 1 to 16 are compared; index 0 of either table is not.
        for (int s = 1; s <= 43; ++s)
            check(w->hands[size_t(s)] == m.hands[size_t(s)],
                  QStringLiteral("slot %1: window %2, model %3")
                      .arg(s)
                      .arg(w->hands[size_t(s)])
                      .arg(m.hands[size_t(s)]));
        for (int k = 1; k <= 16; ++k)
            check(w->balls[size_t(k)] == m.balls[size_t(k)],
                  QStringLiteral("ball %1: window %2, model %3")
                      .arg(k)
                      .arg(w->balls[size_t(k)])
                      .arg(m.balls[size_t(k)]));
        check(w->state.sNames == m.state.sNames, QStringLiteral("names"));
        check(w->state.bGameOn == m.state.bGameOn, QStringLiteral("game on"));
        check(w->state.iPlayers == m.state.iPlayers, QStringLiteral("players"));
        check(w->state.bRivalry == m.state.bRivalry, QStringLiteral("rivalry"));
        check(w->state.iOmens == m.state.iOmens && w->state.iGraces == m.state.iGraces &&
                  w->state.bHeroes == m.state.bHeroes,
              QStringLiteral("decks and heroes"));
        check(w->iMode == m.iMode, QStringLiteral("mode"));
        // After a victory, temples are no longer required to match.
        check(victory || w->bHome == m.bHome, QStringLiteral("temples"));
        check(w->iLastSkip == m.iLastSkip, QStringLiteral("skip"));
        check(w->iTurnShown == m.iTurnShown, QStringLiteral("turn shown"));
        check(w->sPrior1 == m.sPrior1,
              QStringLiteral("prior: window %1, model %2").arg(w->sPrior1, m.sPrior1));
        check(w->sHands == m.sHands, QStringLiteral("card history"));
        check(w->sBalls == m.sBalls, QStringLiteral("ball history"));
        check(w->deck.iDeal == m.deck.iDeal && w->deck.iMaxCards == m.deck.iMaxCards &&
                  w->deck.cards == m.deck.cards && w->deck.bShuffle == m.deck.bShuffle,
              QStringLiteral("deck"));
        check(w->iAsksAnswered == m.iAsksAnswered, QStringLiteral("asks answered"));
        check(windowSubmitted == modelSubmitted,
              QStringLiteral("submitted:\n window %1\n model  %2")
                  .arg(windowSubmitted.join(u' '), modelSubmitted.join(u' ')));
        // Compares what each side has queued for the relay and not yet sent, line by line.
        check(w->link.queued() == link.queued(), QStringLiteral("relay queue"));
        // Spoken words are compared only when the model has said something and no victory was
        // reported.
        check(victory || modelSaid.isEmpty() || w->sLastSayIt == modelSaid,
              QStringLiteral("said: window %1, model %2").arg(w->sLastSayIt, modelSaid));
        return d.join(u'\n');
    }
};

// The opening of a four-player rivalry game as the dealer sends it.
QStringList opening(quint32 seed) {
    // A dealer model seeded as given produces the opening, so the same seed always yields the same
    // deal. Seat 4 has no name and seat 5 is the spectator's.
    GameModel dealer(seededRandom(seed));
    dealer.state.sNames = {"Ann", "Bob", "Cy", "Dee", {}, "a Spectator"};
    dealer.state.iSeat = 0;
    const ApplyOutcome outcome = dealer.newGame();
    QStringList lines;
    // Each command keeps the order newGame produced it in and goes to the default room.
    for (const QString &command : outcome.commands())
        lines << message(command);
    return lines;
}

QList<QStringList> steps(const QStringList &lines) {
    // Each line becomes its own step. Lines already tagged (starting with '<'), "poll" and "ack"
    // pass through, and others are wrapped. For example, "[cards=33=3,]" becomes a room-50
    // message.
    QList<QStringList> list;
    for (const QString &line : lines)
        list << QStringList{
            line.startsWith(u'<') || line == "poll" || line == "ack" ? line : message(line)};
    return list;
}

// Slots and values that matter, with a share of damaged ones.
ListEntry randomCardEntry(std::mt19937 &g) {
    // Draws from the inclusive range lo..hi, both ends possible.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    // Kinds 0 and 1 both give a plain slot, so that case is twice as likely as any other, 2 in 10.
    const int kind = pick(0, 9);
    ListEntry e;
    switch (kind) {
    case 0:
    case 1:
        e.key = pick(1, 24);
        e.value = pick(0, 28);
        break;
    case 2:
        e.key = pick(34, 37); // heroes taken and given back
        // Half the time the value is 0, otherwise 25 plus the key's offset from 34. For example,
        // key 36 gives 27, matching the pairs in the fixed rows.
        e.value = pick(0, 1) ? 0 : 25 + e.key - 34;
        break;
    case 3:
        e.key = 38; // skip
        e.value = pick(0, 4);
        break;
    case 4:
        e.key = 33; // turn
        e.value = pick(0, 4);
        break;
    case 5:
        e.key = pick(0, 1) ? 31 : 32;
        // Key 31 takes values from -23 to 28, key 32 from -1 to 5.
        e.value = e.key == 31 ? pick(-23, 28) : pick(-1, 5);
        break;
    case 6:
        e.key = 39;
        e.value = pick(0, 3) ? 1 : 0;
        break;
    case 7:
        e.key = pick(40, 43);
        e.value = pick(-1, 5);
        break;
    case 8:
        e.key = pick(25, 28);
        e.value = pick(0, 24);
        break;
    default:
        // Only kind 9 reaches here.
        e.key = pick(-2, 46); // anything, in or out of range
        e.value = pick(-30, 300);
        break;
    }
    // About 1 entry in 61 is damaged: its value is zeroed and the malformed text "x" is set, to
    // check that both sides reject it alike.
    if (pick(0, 60) == 0) {
        e.value = 0;
        e.malformed = QStringLiteral("x");
    }
    return e;
}

QList<QStringList> randomSteps(quint32 seed, int count) {
    std::mt19937 g(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    QList<QStringList> list;
    // Starts as a speak line, so a repeat drawn before any command still has a line to send.
    QString last = message(QStringLiteral("[speak=hello]"));
    // Every pass adds exactly one step, so the result has count steps.
    for (int i = 0; i < count; ++i) {
        QString command;
        switch (pick(0, 15)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            QList<ListEntry> entries;
            // One to four card entries per line, each drawn by randomCardEntry.
            for (int n = pick(1, 4); n > 0; --n)
                entries << randomCardEntry(g);
            command = encode(GameCommand::cards(entries));
            break;
        }
        case 4:
        case 5: {
            QList<ListEntry> entries;
            for (int n = pick(1, 3); n > 0; --n)
                entries << ListEntry{pick(0, 17), pick(0, 9) ? pick(1, 108) : pick(-5, 200), {}};
            command = encode(GameCommand::balls(entries));
            break;
        }
        case 6:
            command =
                encode(GameCommand::speak(pick(0, 1) ? QStringLiteral("The game is starting.")
                                                     : QStringLiteral("Shuffling the Deck.")));
            break;
        case 7:
            command = encode(GameCommand::name(pick(-1, 4), QStringLiteral("N%1").arg(pick(0, 9))));
            break;
        case 8:
            // One time in five the second argument is 12 instead of 36 to 39.
            command = encode(GameCommand::mode(pick(0, 3), pick(0, 4) ? pick(36, 39) : 12));
            break;
        case 9:
            command = encode(GameCommand::request(pick(-1, 4)));
            break;
        case 10:
            command = encode(GameCommand::ask(pick(1, 3)));
            break;
        case 11:
            command = encode(GameCommand::harvest(4));
            break;
        case 12:
            // These cases use continue, so last is not updated. It always holds the most recent
            // encoded command, or the greeting.
            list << QStringList{last}; // the same line again
            continue;
        case 13:
            list << QStringList{message(QStringLiteral("[speak=elsewhere]"), 51)};
            continue;
        case 14:
            list << QStringList{QStringLiteral("poll")};
            continue;
        // Only draw 15 reaches here.
        default: {
            // Lines read with the acknowledgement of what was sent.
            QList<ListEntry> entries{randomCardEntry(g)};
            list << QStringList{
                QStringLiteral("ack"), message(encode(GameCommand::cards(entries))),
                message(encode(GameCommand::balls({ListEntry{pick(1, 16), pick(1, 108), {}}})))};
            continue;
        }
        }
        // Built once and both kept as last and sent as this step.
        last = message(command);
        list << QStringList{last};
    }
    return list;
}

// A player's action, done on the window through its handler and on the model through its
// operation of the same meaning.
struct Action {
    enum Kind {
        Place,
        Seat,
        Drop,
        Discard,
        Hero,
        Skip,
        ViewMyHand,
        Line,
        BoardDrop, // ball a near cell b (0: off every cell), c picks the point
        Chosen,    // the chooser's card a
        DrawCard,
        NewHand,
        Harvest,
        Setup, // a players, b: bit 0 rivalry, bit 1 heroes, c names the seats
        EndLayout
    } kind = Place;
    int a = 0;
    int b = 0;
    QString line; // Line: a received message line
    int c = 0;
};

QString describe(const Action &action) {
    static const char *const names[] = {"place",      "seat",   "drop",         "discard",
                                        "hero",       "skip",   "view my hand", "line",
                                        "board drop", "chosen", "draw a card",  "new hand",
                                        "harvest",    "setup",  "end layout"};
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(QLatin1String(names[action.kind]))
        .arg(action.a)
        .arg(action.b)
        .arg(action.c)
        .arg(action.line);
}

// Runs the action on the window's handler and then the model's operation, in that order. It
// records the model's outcome and submits it through the model's link, so diff can compare
// commands, words and relay queues.
void perform(Pair &pair, const Action &action) {
    TfrmChat &w = *pair.w;
    GameModel &m = pair.m;
    ApplyOutcome outcome;
    switch (action.kind) {
    case Action::Place:
        // The card number is 1-based; 0 passes no card to the window and 0 to the model.
        w.imgCard1DblClick(action.a == 0 ? nullptr : w.imgCard[size_t(action.a - 1)]);
        outcome = m.playPlace(action.a);
        break;
    case Action::Seat:
        w.btnPlayer1Click(action.a);
        outcome = m.clickSeat(action.a);
        break;
    case Action::Drop:
        // The target ball number b is 1-based into imgBall.
        w.imgBall4EndDrag(action.a, w.imgBall[size_t(action.b - 1)], 0, 0);
        outcome = m.dropOnPiece(action.a, action.b);
        break;
    case Action::Discard:
        w.imgDiscardDblClick();
        outcome = m.takeBackDiscard();
        break;
    case Action::Hero: {
        // Hero index a selects Y, B, R or G in that order, on both sides.
        ImageControl *heroes[] = {w.imgHeroY, w.imgHeroB, w.imgHeroR, w.imgHeroG};
        w.imgHeroYDblClick(heroes[action.a]);
        outcome = m.takeHero(action.a);
        break;
    }
    case Action::Skip:
        w.imgSkipDblClick();
        outcome = m.liftSkip();
        break;
    case Action::ViewMyHand:
        w.mnuViewMyHandClick();
        outcome = m.viewMyHand();
        break;
    case Action::BoardDrop: {
        // Near a cell, or away from every cell: out at the corner, or at the left edge, where
        // a piece dropped is put back in the middle of the board.
        QPoint at = action.b > 0 ? cellLocation(w.iBoardSize, action.b) +
                                       QPoint(action.c % 21 - 10, action.c / 21 % 21 - 10)
                    : action.c % 2 ? QPoint(w.iBoardSize - 2, w.iBoardSize - 2)
                                   : QPoint(10, w.iBoardSize - 2);
        w.imgBall4EndDrag(action.a, w.imgBoard, at.x(), at.y());
        outcome = m.dropOnBoard(action.a, nearestCell(w.iBoardSize, at));
        break;
    }
    case Action::Chosen:
        w.mnuOmen1Click(action.a);
        outcome = m.drawChosenCard(action.a);
        break;
    case Action::DrawCard:
        w.mnuDrawACardClick();
        outcome = m.drawACard();
        break;
    case Action::NewHand:
        w.mnuDrawNewHandClick();
        outcome = m.drawNewHand();
        break;
    case Action::Harvest:
        w.Harvest();
        outcome = m.harvest();
        break;
    case Action::Setup: {
        GameSetup setup;
        setup.players = action.a;
        setup.rivalry = action.b & 1;
        setup.heroes = action.b & 2;
        // Rivalry gets two Omens and one Grace, otherwise one Omen and no Graces.
        setup.omens = setup.rivalry ? 2 : 1;
        setup.graces = setup.rivalry ? 1 : 0;
        for (int seat = 0; seat < 4; ++seat)
            setup.names[size_t(seat)] = QStringLiteral("P%1%2").arg(seat).arg(action.c);
        w.applySetup(setup);
        outcome = m.applySetup(setup);
        break;
    }
    case Action::EndLayout:
        // Layout 0 uses the Y/R handler and any other value the B/G one; the model receives a
        // unchanged.
        if (action.a == 0)
            w.mnuEndGameYRClick();
        else
            w.mnuEndGameBGClick();
        outcome = m.endGameLayout(action.a);
        break;
    case Action::Line:
        // Returns early because the link's dispatchMessage already recorded the model's outcome
        // for received lines.
        pair.feed({action.line});
        return;
    }
    // Recorded before submitThrough, in the order the window's submitted signal reports its
    // commands.
    pair.modelSubmitted << outcome.commands();
    if (!outcome.spoken.isEmpty()) pair.modelSaid = outcome.spoken.last();
    pair.victory = pair.victory || outcome.victory.has_value();
    m.submitThrough(pair.link, outcome);
}

// Random play at a seat: mostly the cards of the own hand and the seat buttons, with drops,
// the cards on the board and what other clients send in between.
QList<Action> randomActions(quint32 seed, int seat, int count) {
    // The same seed always yields the same 80 actions.
    std::mt19937 g(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    QList<Action> list;
    for (int i = 0; i < count; ++i) {
        Action a;
        // Draws 18 and 19 have no case of their own and fall to the default, so the dealer's cards
        // line comes up 3 times in 30. Place comes up 6 times in 30.
        switch (pick(0, 29)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            // A card number from 0 to 6, where 0 means no card.
            a = {Action::Place, pick(0, 6), 0, {}, 0};
            break;
        case 6:
        case 7:
        case 8:
        case 9:
            a = {Action::Seat, pick(0, 3), 0, {}, 0};
            break;
        case 10:
        case 11:
        case 12: {
            // Two times in three the ball is one of this seat's four, 4*seat+1 to 4*seat+4 (seat 2
            // gives 9 to 12); otherwise any of the 16.
            const int k = pick(0, 2) ? 4 * seat + pick(1, 4) : pick(1, 16);
            // Half the time the ball is dropped on itself.
            a = {Action::Drop, k, pick(0, 1) ? k : pick(1, 16), {}, 0};
            break;
        }
        case 13:
            a = {Action::Discard, 0, 0, {}, 0};
            break;
        case 14:
            a = {Action::Hero, pick(0, 3), 0, {}, 0};
            break;
        case 15:
            a = {Action::Skip, 0, 0, {}, 0};
            break;
        case 16:
            a = {Action::ViewMyHand, 0, 0, {}, 0};
            break;
        case 17:
            // A partner's kiss, a skip put on this seat, a card played by another.
            a.kind = Action::Line;
            switch (pick(0, 2)) {
            case 0:
                // The mode goes to this seat with 36 plus the seat two places on. For example,
                // seat 1 gets 39.
                a.line = message(encode(GameCommand::mode(seat, 36 + (seat + 2) % 4)));
                break;
            case 1:
                a.line = message(QStringLiteral("[cards=38=%1,]").arg(pick(0, 1) ? seat + 1 : 0));
                break;
            default:
                a.line = message(
                    QStringLiteral("[cards=31=%1,32=%2,]").arg(pick(1, 24)).arg(pick(0, 3)));
                break;
            }
            break;
        case 20:
        case 21:
        case 22: {
            const int k = pick(0, 2) ? 4 * seat + pick(1, 4) : pick(1, 16);
            // Three times in four the ball goes near a cell; otherwise it goes to 0, off every
            // cell.
            const int cell = pick(0, 3) ? pick(1, kCellCount) : 0;
            // c runs from 0 to 440, covering all 21 by 21 offsets perform derives from it.
            a = {Action::BoardDrop, k, cell, {}, pick(0, 440)};
            break;
        }
        case 23:
            a = {Action::Chosen, pick(1, 24), 0, {}, 0}; // the chooser's Omens and Graces
            break;
        case 24:
            a = {Action::DrawCard, 0, 0, {}, 0};
            break;
        case 25:
            a = {Action::NewHand, 0, 0, {}, 0};
            break;
        case 26:
            a = {Action::Harvest, 0, 0, {}, 0};
            break;
        case 27: {
            const int players = pick(1, 4);
            const int flags = pick(0, 3);
            // Players from 1 to 4 and all four flag combinations; c from 0 to 9 varies the names.
            a = {Action::Setup, players, flags, {}, pick(0, 9)};
            break;
        }
        case 28:
            a = {Action::EndLayout, pick(0, 1), 0, {}, 0};
            break;
        default:
            // The dealer's cards for a harvest or a request.
            a.kind = Action::Line;
            a.line = message(QStringLiteral("[cards=25=%1,26=%2,27=%3,28=%4,]")
                                 .arg(pick(1, 24))
                                 .arg(pick(1, 24))
                                 .arg(pick(1, 24))
                                 .arg(pick(1, 24)));
            break;
        }
        list << a;
    }
    return list;
}

} // namespace

class ModelTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheWindow_data();
    void sameAsTheWindow();
    void actionsAsTheWindow_data();
    void actionsAsTheWindow();
};

void ModelTest::sameAsTheWindow_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<bool>("dealer");
    QTest::addColumn<QList<QStringList>>("sequence");

    // The opening from seed 7, one line per step, is shared by every fixed row and by the odd
    // random seeds.
    const QStringList start = opening(7);
    QList<QStringList> dealt;
    for (const QString &line : start)
        dealt << QStringList{line};
    QTest::newRow("opening deal at Blue") << 1 << false << dealt;
    QTest::newRow("opening deal at a spectator") << 5 << false << dealt;

    // A row's lines run after the whole deal, each as its own step.
    auto after = [&](const QStringList &lines) { return dealt + steps(lines); };
    QTest::newRow("a card played and the turn passed")
        << 2 << false
        << after({"[cards=7=0,8=4,9=3,10=10,11=14,12=0,]", "[cards=31=7,32=1,]", "[balls=5=12,]",
                  "[cards=33=3,]", "[cards=33=0,]", "[cards=33=4,]"});
    QTest::newRow("a hero taken and given back")
        << 1 << false
        << after({"[cards=35=0,]", "[cards=31=26,32=1,]", "[cards=35=26,]", "[cards=34=0,]",
                  "[cards=34=25,]"});
    QTest::newRow("a hero taken by the spectator's table")
        << 5 << false << after({"[cards=36=0,]", "[cards=36=27,]"});
    QTest::newRow("skip set and lifted")
        << 3 << false << after({"[cards=38=3,]", "[cards=31=0,]", "[cards=38=0,]"});
    QTest::newRow("graced and acknowledged")
        << 1 << false << after({"[cards=31=23,32=2,]", "[cards=31=-23,]"});
    QTest::newRow("dealer answers requests, harvests and asks")
        << 0 << true
        << after({"[request=1]", "[request=1]", "[harvest=4]", "[request=7]", "[ask=1]",
                  "[cards=33=2,]", "[ask=2]", "[ask=3]", "[rx=3]"});
    QTest::newRow("dealer watching answers too")
        << 5 << true << after({"[request=2]", "[ask=1]", "[harvest=4]"});
    QTest::newRow("own move crosses the dealer's table")
        << 0 << true
        << after({"[ask=1]", "poll", "ack", "[balls=10=52,]", "[cards=31=5,32=1,]", "poll", "ack"});
    QTest::newRow("repeats, other rooms and damaged lines")
        << 1 << false
        << after({"[cards=40=12,]", "[cards=40=12,]", "<R>1</R><#>51</#><M>[cards=40=3,]</M>",
                  "<R>1</R><M>[cards=40=4,]</M>", "[cards=0=5,44=1,31=20,32=2,]",
                  "[cards=31=x,40=2,]", "[balls=3=x,]", "[mode=1,37]", "[mode=1,12]",
                  "[name=1,A=B]", "[speak=The game is starting.]", "[zz=5=40,]", "[cards=39=0,]"});

    // Seeded random sequences over every kind of command, at a player, the dealer, a
    // spectator and a dealer watching.
    const struct {
        int seat;
        bool dealer;
        const char *name;
    } places[] = {{1, false, "Blue"},
                  {0, true, "dealer"},
                  {5, false, "spectator"},
                  {5, true, "watching dealer"}};
    // 240 rows cycle through the four places by seed modulo 4. Odd seeds start after the deal and
    // even seeds from the empty tables, each with 40 random steps.
    for (quint32 seed = 1; seed <= 240; ++seed) {
        const auto &place = places[seed % 4];
        QList<QStringList> sequence = seed % 2 ? dealt : QList<QStringList>{};
        sequence += randomSteps(seed, 40);
        QTest::addRow("random %u at %s", seed, place.name)
            << place.seat << place.dealer << sequence;
    }
}

void ModelTest::sameAsTheWindow() {
    QFETCH(int, seat);
    QFETCH(bool, dealer);
    QFETCH(QList<QStringList>, sequence);
    // Deck seed 99 is separate from the opening's seed 7, so the dealer's own deals differ from
    // the opening's.
    Pair pair(seat, dealer, 99);
    // Stops if the pair's constructor already failed a check.
    if (QTest::currentTestFailed()) return;
    // The two must match before any step, or later differences would not be caused by the steps.
    QVERIFY2(pair.diff().isEmpty(), qPrintable(pair.diff()));
    // The dealer deals from a shuffled deck, as after its own New Game.
    if (dealer) {
        // Set on both, so their next deals shuffle from the same seeded generator.
        pair.w->deck.bShuffle = true;
        pair.m.deck.bShuffle = true;
    }
    int step = 0;
    for (const QStringList &lines : sequence) {
        ++step;
        pair.feed(lines);
        const QString diff = pair.diff();
        // The message names the failing step and its lines, alongside the differences.
        QVERIFY2(
            diff.isEmpty(),
            qPrintable(
                QStringLiteral("after step %1 (%2):\n%3").arg(step).arg(lines.join(u' '), diff)));
    }
}

void ModelTest::actionsAsTheWindow_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<bool>("dealer");
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 60; ++seed) {
        // Seat is seed modulo 4, and only seat 0 is the dealer. For example, seed 4 gives the
        // dealing seat 0 and seed 5 gives seat 1.
        const int seat = int(seed % 4);
        QTest::addRow("random play %u at seat %d%s", seed, seat, seat == 0 ? " (dealer)" : "")
            << seat << (seat == 0) << seed;
    }
}

// The player's operations of the model do to its tables what the window's handlers do to the
// window's: the same slots and pieces, turn state, lines to the relay and words spoken.
void ModelTest::actionsAsTheWindow() {
    QFETCH(int, seat);
    QFETCH(bool, dealer);
    QFETCH(quint32, seed);
    Pair pair(seat, dealer, 99);
    if (QTest::currentTestFailed()) return;
    if (dealer) {
        // The dealer's own New Game, on both.
        pair.w->btnNewGameClick();
        // The room lines go first, as the headless client's New Game sends them.
        pair.link.Send(21, pair.link.roomTag());
        // These two room lines are queued on the model's link before its New Game commands, so the
        // relay queues line up with the window's.
        pair.link.Send(25, AddI(pair.link.room(), u'#'));
        const ApplyOutcome outcome = pair.m.newGame();
        pair.modelSubmitted << outcome.commands();
        pair.m.submitThrough(pair.link, outcome);
    } else {
        // Non-dealers see an opening dealt from this row's seed, one line per step.
        for (const QString &line : opening(seed))
            pair.feed({line});
    }
    // Checks all eight turn fields plus the seat pair, though the message shows only mode and
    // exchange.
    auto turnDiff = [&] {
        const TfrmChat &w = *pair.w;
        const TurnState b = pair.m.turnState();
        QStringList d;
        if (w.iMode != b.mode || w.iExchange != b.exchange || w.bUnderworld != b.underworld ||
            w.bSkip != b.skip || w.iHarvest != b.harvest || w.iViewAccept != b.viewAccept ||
            w.iDiscard != b.discard || w.bDraw4 != b.draw4)
            d << QStringLiteral("turn state: window mode %1 exchange %2, model mode %3 exchange %4")
                     .arg(w.iMode)
                     .arg(w.iExchange)
                     .arg(b.mode)
                     .arg(b.exchange);
        if (pair.w->state.iSeat != pair.m.state.iSeat ||
            pair.w->state.iMySeat != pair.m.state.iMySeat)
            d << QStringLiteral("seat: window %1/%2, model %3/%4")
                     .arg(pair.w->state.iSeat)
                     .arg(pair.w->state.iMySeat)
                     .arg(pair.m.state.iSeat)
                     .arg(pair.m.state.iMySeat);
        return d.join(u'\n');
    };
    // Must be empty before the first action; the dealer case checks that both New Games agree.
    QString start = pair.diff() + turnDiff();
    QVERIFY2(start.isEmpty(), qPrintable(start));
    int step = 0;
    // 80 seeded actions for this seat, each followed by the full comparison.
    for (const Action &action : randomActions(seed, seat, 80)) {
        ++step;
        perform(pair, action);
        const QString diff = pair.diff() + turnDiff();
        QVERIFY2(
            diff.isEmpty(),
            qPrintable(
                QStringLiteral("after step %1 (%2):\n%3").arg(step).arg(describe(action), diff)));
        // A victory shows its coins in the hand places, and the window plays what it shows.
        if (pair.victory) break;
    }
}

// Generates main, which runs every private slot of ModelTest. The moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(ModelTest)
#include "tst_model.moc"
