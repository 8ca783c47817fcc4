#include "game/deck.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>

using namespace omens;

namespace {

std::map<int, int> countCards(const Deck &deck) {
    std::map<int, int> counts;
    for (int i = 1; i <= deck.iMaxCards; ++i)
        ++counts[deck.cards[i]];
    return counts;
}

} // namespace

class DeckTest : public QObject {
    Q_OBJECT
private slots:
    void composition_data();
    void composition();
    void zeroDrawStandsForTheLastPlace();
    void heldCardsAreTakenOutOnce();
    void shuffleIsUniform_data();
    void shuffleIsUniform();
    void clockSeededSourceCoversItsRange();
    void rebuildLeavesOutWhatIsHeld_data();
    void rebuildLeavesOutWhatIsHeld();
};

void DeckTest::composition_data() {
    QTest::addColumn<int>("omens");
    QTest::addColumn<int>("graces");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tens");
    QTest::newRow("one Omen deck") << 1 << 0 << 52 << 16;
    QTest::newRow("start-up values") << 2 << 1 << 118 << 32;
    QTest::newRow("two decks, four sets") << 2 << 4 << 160 << 32;
    QTest::newRow("everything") << 4 << 4 << 264 << 64;
}

void DeckTest::composition() {
    QFETCH(int, omens);
    QFETCH(int, graces);
    QFETCH(int, size);
    QFETCH(int, tens);
    Deck deck;
    deck.SetupDeck(omens, graces);
    QCOMPARE(deck.iMaxCards, size);
    const auto counts = countCards(deck);
    QCOMPARE(counts.at(10), tens);
    QCOMPARE(counts.at(8), 4 * omens);
    QCOMPARE(counts.count(11) ? counts.at(11) : 0, graces);
    QCOMPARE(counts.count(24) ? counts.at(24) : 0, graces);
    QVERIFY(!counts.count(0) && !counts.count(25));
}

void DeckTest::zeroDrawStandsForTheLastPlace() {
    // A source that always draws 0 swaps every place with the last: each pass turns the deck
    // one place to the right.
    Deck fresh;
    fresh.SetupDeck(1, 1);
    Deck deck;
    deck.SetupDeck(1, 1);
    deck.shuffle({}, [](int) { return 0; });
    const int n = deck.iMaxCards;
    QCOMPARE(n, 66);
    for (int i = 1; i <= n; ++i)
        QCOMPARE(deck.cards[i], fresh.cards[(i - 3 + n) % n + 1]);
    QCOMPARE(deck.iDeal, 0);
}

void DeckTest::heldCardsAreTakenOutOnce() {
    std::array<int, 44> hands{};
    hands[1] = 10;
    hands[2] = 10;
    hands[7] = 21;
    hands[24] = 5;
    hands[25] = 7;  // a harvest card being dealt: held, as in a hand
    hands[31] = 16; // the top of the pile: in sight, and the Forge or a double-click takes it back
    hands[38] = 3;  // Red must skip: the second Spite lies before Red
    Deck deck;
    deck.iDeal = 40;
    deck.SetupDeck(2, 2);
    deck.shuffle(hands, clockSeededRandom());
    QCOMPARE(deck.iMaxCards, 132 - 7);
    QCOMPARE(deck.iDeal, 0);
    const auto counts = countCards(deck);
    QCOMPARE(counts.at(10), 30);
    QCOMPARE(counts.count(21), size_t(0));
    QCOMPARE(counts.at(5), 7);
    QCOMPARE(counts.at(7), 7);
    QCOMPARE(counts.at(16), 1);
}

void DeckTest::shuffleIsUniform_data() {
    QTest::addColumn<int>("start");
    QTest::newRow("first card") << 1;
    QTest::newRow("middle card") << 10;
    QTest::newRow("last card") << 20;
}

void DeckTest::shuffleIsUniform() {
    // Where does the card that starts at a given place end up? Over many seeded shuffles of
    // twenty distinct cards, every place should be as likely: a chi-square test with 19
    // degrees of freedom, against the 0.1% critical value.
    QFETCH(int, start);
    const int n = 20, rounds = 20000;
    auto generator = std::make_shared<QRandomGenerator>(20211015u + quint32(start));
    const Deck::Random random = [generator](int m) { return int(generator->bounded(quint32(m))); };
    std::array<int, 21> seen{};
    for (int r = 0; r < rounds; ++r) {
        Deck deck;
        deck.iMaxCards = n;
        for (int i = 1; i <= n; ++i)
            deck.cards[i] = i;
        deck.shuffle({}, random);
        for (int i = 1; i <= n; ++i)
            if (deck.cards[i] == start) ++seen[i];
    }
    const double expected = double(rounds) / n;
    double chi2 = 0;
    for (int i = 1; i <= n; ++i)
        chi2 += (seen[i] - expected) * (seen[i] - expected) / expected;
    QVERIFY2(chi2 < 43.82, qPrintable(QStringLiteral("chi-square %1").arg(chi2)));
}

void DeckTest::clockSeededSourceCoversItsRange() {
    const Deck::Random random = clockSeededRandom();
    std::array<int, 7> seen{};
    for (int i = 0; i < 7000; ++i) {
        const int v = random(7);
        QVERIFY(v >= 0 && v < 7);
        ++seen[v];
    }
    for (int count : seen)
        QVERIFY(count > 800 && count < 1200);
}

void DeckTest::rebuildLeavesOutWhatIsHeld_data() {
    QTest::addColumn<int>("omens");
    QTest::addColumn<int>("graces");
    QTest::addColumn<bool>("reshuffles");
    QTest::addColumn<int>("remaining"); // slot 40
    QTest::addColumn<int>("expected");  // cards the rebuilt deck holds
    // 118 cards; the table below holds 8 of them (hands, harvest, the pile's top).
    QTest::newRow("rivalry, some left") << 2 << 1 << true << 40 << 40;
    QTest::newRow("rivalry, run out") << 2 << 1 << true << 0 << 0;
    QTest::newRow("rivalry, more than can be left") << 2 << 1 << true << 200 << 110;
    // 52 cards, dealt through once.
    QTest::newRow("cooperation") << 1 << 0 << false << 17 << 17;
    QTest::newRow("cooperation, all but the held") << 1 << 0 << false << 44 << 44;
}

// A dealer that lost its deck rebuilds it from the table: no card is in two places (a hand, the
// harvest, the pile's top and the deck together hold at most the mode's copies of each), the
// deck holds what slot 40 says, and the deal starts from its top.
void DeckTest::rebuildLeavesOutWhatIsHeld() {
    QFETCH(int, omens);
    QFETCH(int, graces);
    QFETCH(bool, reshuffles);
    QFETCH(int, remaining);
    QFETCH(int, expected);
    HandTable table{};
    table[1] = 10;
    table[2] = 10;
    table[3] = 5;
    table[7] = 25; // a hero card taken into a hand: never in the deck
    table[13] = 1;
    table[19] = 9;
    table[25] = 5; // the harvest
    table[26] = 7;
    table[31] = graces > 0 ? -23 : 3; // the pile's top, face down for a Strike
    table[Remaining] = remaining;
    Deck deck;
    deck.iDeal = 12;
    deck.rebuild(omens, graces, reshuffles, table, clockSeededRandom());
    QCOMPARE(deck.iMaxCards, expected);
    QCOMPARE(deck.iDeal, 0);
    QCOMPARE(deck.remaining(), expected);
    QCOMPARE(deck.bShuffle, reshuffles);
    Deck::CardCounts held = deck.undealt();
    for (int slot = 1; slot <= 28; ++slot)
        if (table[size_t(slot)] > 0 && table[size_t(slot)] <= 24)
            ++held[size_t(table[size_t(slot)])];
    ++held[size_t(std::abs(table[31]))];
    const Deck::CardCounts mode = Deck::composition(omens, graces);
    for (int card = 1; card <= 24; ++card)
        QVERIFY2(held[size_t(card)] <= mode[size_t(card)], qPrintable(QString::number(card)));
    if (expected == 118 - 8 || expected == 52 - 8) {
        // Everything not held is back: the counts are the mode's exactly.
        QCOMPARE(held, mode);
    }
}

QTEST_APPLESS_MAIN(DeckTest)
#include "tst_deck.moc"
