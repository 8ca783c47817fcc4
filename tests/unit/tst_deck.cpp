#include "cards/deck.h"

#include <QTest>
#include <algorithm>
#include <map>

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
    void clockSeededShuffleMixesEveryPlace();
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
    hands[25] = 7;  // harvest slot: back in the deck
    hands[31] = 16; // discard pile: back in the deck
    Deck deck;
    deck.iDeal = 40;
    deck.SetupDeck(2, 1);
    deck.shuffle(hands, clockSeededRandom());
    QCOMPARE(deck.iMaxCards, 118 - 4);
    QCOMPARE(deck.iDeal, 0);
    const auto counts = countCards(deck);
    QCOMPARE(counts.at(10), 30);
    QCOMPARE(counts.count(21), size_t(0));
    QCOMPARE(counts.at(5), 7);
    QCOMPARE(counts.at(7), 8);
    QCOMPARE(counts.at(16), 1);
}

void DeckTest::clockSeededShuffleMixesEveryPlace() {
    // Over many shuffles each place holds a 10 about as often as the deck holds 10s (16 of 52).
    const Deck::Random random = clockSeededRandom();
    std::array<int, 53> tens{};
    const int rounds = 3000;
    for (int r = 0; r < rounds; ++r) {
        Deck deck;
        deck.SetupDeck(1, 0);
        deck.shuffle({}, random);
        for (int i = 1; i <= 52; ++i)
            tens[i] += deck.cards[i] == 10;
    }
    for (int i = 1; i <= 52; ++i) {
        const double share = double(tens[i]) / rounds;
        QVERIFY2(share > 0.25 && share < 0.37, qPrintable(QString::number(i)));
    }
}

QTEST_APPLESS_MAIN(DeckTest)
#include "tst_deck.moc"
