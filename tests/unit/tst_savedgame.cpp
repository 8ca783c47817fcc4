// The running game kept on disk, and the deal taken up again from it or from the tables.
#include "game/gamekeeper.h"
#include "game/model.h"
#include "game/savedgame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <random>

using namespace omens;

namespace {

Deck::Random seeded(quint64 seed) {
    auto generator = std::make_shared<std::mt19937_64>(seed);
    return [generator](int n) {
        return int(std::uniform_int_distribution<int>(0, n - 1)(*generator));
    };
}

// A four-player game dealt at Yellow, with a few cards played from the hands onto the pile.
std::unique_ptr<GameModel> dealtGame(int graces = 1) {
    auto model = std::make_unique<GameModel>(seeded(7));
    model->state.iSeat = 0;
    model->state.iGraces = graces;
    model->newGame();
    for (int slot : {1, 8, 14}) {
        model->hands[Discard] = model->hands[size_t(slot)];
        model->hands[size_t(slot)] = 0;
    }
    for (int i = 0; i < 30; ++i)
        model->dealCard(); // dealt and gone to the pile since
    model->hands[Remaining] = model->deck.remaining();
    return model;
}

// Held cards (hands, harvest, the pile's top) and the cards still to deal never hold a card more
// often than the decks have it.
bool conserved(const GameModel &m) {
    Deck::CardCounts counts = m.deck.undealt();
    for (int slot = 1; slot <= HarvestLast; ++slot)
        if (m.hands[size_t(slot)] > 0 && m.hands[size_t(slot)] <= 24)
            ++counts[size_t(m.hands[size_t(slot)])];
    const Deck::CardCounts mode = Deck::composition(m.state.iOmens, m.state.iGraces);
    for (int card = 1; card <= 24; ++card)
        if (counts[size_t(card)] > mode[size_t(card)]) return false;
    return m.deck.remaining() == m.hands[Remaining];
}

} // namespace

class SavedGameTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void damagedFilesAreNotRead_data();
    void damagedFilesAreNotRead();
    void keeperFollowsTheGame();
    void dealTakenUp_data();
    void dealTakenUp();
};

// Written and read back, a dealer's game is the same game; taken up by a new client at Yellow it
// deals on from the same deck.
void SavedGameTest::roundTrip() {
    const auto model = dealtGame();
    model->iToAct = 2;
    model->iTurnShown = 3;
    model->state.sNames[1] = QStringLiteral("Ada \"B\"");
    const SavedGame game = model->savedGame(51);
    QTemporaryDir dir;
    const QString path = savedGamePath(dir.path() + u'/', 51, 0);
    QString error;
    QVERIFY2(writeSavedGame(path, game, &error), qPrintable(error));
    const std::optional<SavedGame> read = readSavedGame(path, &error);
    QVERIFY2(read, qPrintable(error));
    QVERIFY(*read == game);
    QCOMPARE(read->deck.cards, game.deck.cards);
    QCOMPARE(read->deck.iDeal, model->deck.iDeal);

    GameModel again(seeded(9));
    again.state.iSeat = 0;
    again.resume(*read);
    QCOMPARE(again.hands, model->hands);
    QCOMPARE(again.balls, model->balls);
    QCOMPARE(again.state.sNames[1], QStringLiteral("Ada \"B\""));
    QCOMPARE(again.iToAct, 2);
    QVERIFY(again.state.bGameOn);
    QVERIFY(!again.state.bDealer); // not before it takes up the deal
    bool kept = false;
    QVERIFY(again.takeUpDeal(read->deck, &kept));
    QVERIFY(kept);
    QVERIFY(again.state.bDealer);
    QCOMPARE(again.dealCard(), model->dealCard());
}

void SavedGameTest::damagedFilesAreNotRead_data() {
    QTest::addColumn<QByteArray>("text");
    const QByteArray good = encodeSavedGame(dealtGame()->savedGame(50));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("torn in the middle") << good.left(good.size() / 2);
    QTest::newRow("not a saved game") << QByteArray("[Omens]\nIcon=0\n");
    QTest::newRow("another kind") << QByteArray(good).replace("omens-running-game", "omens-x");
    QTest::newRow("a slot out of range") << QByteArray(good).replace("\"1=", "\"1=99,1=");
    QTest::newRow("a slot missing") << QByteArray(good).replace("43=1,", "");
    QTest::newRow("a ball off the board")
        << QByteArray(good).replace("\"balls\": \"1=", "\"balls\": \"1=400,0=");
    QTest::newRow("binary noise") << QByteArray("\x00\xff\x13{\"kind\"", 9);
    // Ten Zeus' Strikes cannot come from one Grace set.
    QTest::newRow("a deck of impossible cards") << QByteArray(good).replace(
        QByteArray("\"cards\": ["), QByteArray("\"cards\": [23,23,23,23,23,23,23,23,23,"));
}

// A torn or damaged copy is never taken up: it is reported (a line for the log) and the client
// starts as if there were none.
void SavedGameTest::damagedFilesAreNotRead() {
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = savedGamePath(dir.path() + u'/', 50, 0);
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/Games")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QString error;
    QVERIFY(!readSavedGame(path, &error));
    QVERIFY(!error.isEmpty());

    GameModel model;
    model.state.iSeat = 0;
    QStringList logged;
    GameKeeper keeper(
        model, dir.path() + u'/',
        {{}, [] { return 50; }, [&](const QString &line) { logged << line; }, {}, {}, {}});
    QVERIFY(!keeper.resumeSaved());
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged[0].contains(QStringLiteral("is not read")), qPrintable(logged[0]));
    QVERIFY(!model.state.bGameOn);
}

// The copy follows the changes (written only when something changed), belongs to the room and
// seat, and goes when the game ends.
void SavedGameTest::keeperFollowsTheGame() {
    QTemporaryDir dir;
    GameModel model(seeded(3));
    model.state.iSeat = 0;
    int room = 50;
    GameKeeper keeper(model, dir.path() + u'/', {{}, [&] { return room; }, {}, {}, {}, {}});
    const QString path = savedGamePath(dir.path() + u'/', 50, 0);
    keeper.flush();
    QVERIFY(!QFile::exists(path)); // no game, no copy
    model.newGame();
    keeper.changed();
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(path); }, 2000));
    QVERIFY(readSavedGame(path)->dealer);
    QCOMPARE(readSavedGame(path)->hands, model.hands);
    // Nothing changed: nothing is written.
    QFile::remove(path);
    keeper.flush();
    QVERIFY(!QFile::exists(path));
    model.dealACard(0);
    keeper.flush();
    QCOMPARE(readSavedGame(path)->hands, model.hands);
    // The other room: the copy moves with the client.
    room = 51;
    keeper.flush();
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFile::exists(savedGamePath(dir.path() + u'/', 51, 0)));
    model.endGame();
    keeper.flush();
    QVERIFY(!QFile::exists(savedGamePath(dir.path() + u'/', 51, 0)));
}

void SavedGameTest::dealTakenUp_data() {
    QTest::addColumn<bool>("withDeck");
    QTest::addColumn<bool>("deckFits");
    QTest::addColumn<bool>("kept");
    QTest::newRow("its own deck") << true << true << true;
    QTest::newRow("no deck: rebuilt") << false << false << false;
    QTest::newRow("a deck the tables contradict: rebuilt") << true << false << false;
}

// A Yellow client that deals again: from its kept deck when it fits the tables, otherwise from
// a deck rebuilt of what nobody holds; either way no card is in two places, the count on the
// table is the deck's and the board and cards go out whole with the turn.
void SavedGameTest::dealTakenUp() {
    QFETCH(bool, withDeck);
    QFETCH(bool, deckFits);
    QFETCH(bool, kept);
    const auto dealer = dealtGame();
    QVERIFY(conserved(*dealer));
    std::optional<Deck> deck;
    if (withDeck) deck = dealer->deck;
    if (withDeck && !deckFits) {
        // The room's hands hold every copy of the card the deck would deal next.
        const int next = deck->cards[size_t(deck->iDeal + 1)];
        for (int slot = 19; slot <= 24; ++slot)
            dealer->hands[size_t(slot)] = next;
    }
    GameModel back(seeded(11));
    back.state.iSeat = 0;
    back.state.iPlayers = 2; // its own values before the game's are known
    back.state.bRivalry = false;
    back.placeCards(dealer->cardPayload(kFirstSlot, kLastSlot));
    back.placeBalls(dealer->ballPayload(1, 16));
    back.iTurnShown = 2;
    bool wasKept = !kept;
    QVERIFY(back.takeUpDeal(deck, &wasKept));
    QCOMPARE(wasKept, kept);
    QCOMPARE(back.state.iPlayers, 4);
    QVERIFY(back.state.bRivalry);
    if (!(withDeck && !deckFits)) QVERIFY(conserved(back));
    if (kept)
        QCOMPARE(back.deck.cards, dealer->deck.cards);
    else
        QCOMPARE(back.deck.remaining(), std::min(dealer->hands[Remaining], back.deck.iMaxCards));
    const ApplyOutcome outcome = back.answerCatchUp();
    QVERIFY(outcome.commands().join(u' ').contains(QStringLiteral("33=2,")));
    // The deal goes on: every card dealt next is one nobody holds.
    for (int i = 0; i < 5; ++i) {
        back.dealACard(1);
        back.hands[size_t(handSlot(1, 6))] = 0;
    }
    if (!(withDeck && !deckFits)) QVERIFY(conserved(back));
}

QTEST_GUILESS_MAIN(SavedGameTest)
#include "tst_savedgame.moc"
