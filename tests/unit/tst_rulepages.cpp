// Which page of the rule book explains a refusal or a card, checked against the pages' texts.
#include "game/cardrules.h"
#include "game/catalogue.h"
#include "game/moves.h"
#include "game/pilerules.h"
#include "game/rulepages.h"

#include <QFile>
#include <QTest>

using namespace omens;

namespace {

// Builds the two-digit file name from the page number (page 3 reads "03.txt"); an unreadable file
// gives an empty string, so each later contains() check on that page fails instead of passing.
QString pageText(int page) {
    QFile file(QStringLiteral(OMENS_RULES_DIR "/%1.txt").arg(page, 2, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Checks the page lookups in game/rulepages.h against the text files themselves, so a table entry
// pointing at the wrong page shows up as a missing phrase.
class RulePagesTest : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void cards_data();
    void cards();
    void titlesAreThePagesHeadings();
};

void RulePagesTest::refusals_data() {
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<int>("page");
    // "words" is a phrase the page must hold, so the table cannot drift from the book.
    QTest::addColumn<QString>("words");
    // The page column is an int so that QFETCH(int, page) matches it; -1 marks spoken text that is
    // expected to be no refusal at all.
    QTest::newRow("same colour") << kSameColourMessage << int(MovingPage) << "their own colour";
    QTest::newRow("forge") << kForgeMessage << int(ZeusHephaestusPage)
                           << "Play it only when an Omen lies on top of the discard pile";
    QTest::newRow("another's hero") << kHeroBelongsMessage + QStringLiteral("Player 2")
                                    << int(CardsPage) << "play your hero card";
    QTest::newRow("must skip") << kMustSkipMessage << int(TurnsPage) << "Skipping a turn";
    QTest::newRow("nothing to move")
        << QStringLiteral("No column can move.") << int(TurnsPage) << "Nothing to move?";
    // Spoken with surrounding blanks it is the same refusal.
    QTest::newRow("blanks") << QStringLiteral("  ") + kForgeMessage << int(ZeusHephaestusPage)
                            << "Hephaestus' Forge";
    // Not refusals: prompts, a name alone, a near miss, nothing.
    QTest::newRow("prompt") << QStringLiteral("Take another turn.") << -1 << "";
    // Close wording about a named seat is expected to map to -1, not to TurnsPage.
    QTest::newRow("other seat skips") << QStringLiteral("Player 2 must skip a turn.") << -1 << "";
    // The hero message counts as a refusal only with a seat name after it, as in the "another's
    // hero" row.
    QTest::newRow("hero words without a name") << kHeroBelongsMessage << -1 << "";
    // Matching is exact in case and spelling: lower case and "color" both give -1.
    QTest::newRow("different case")
        << QStringLiteral("columns of the same color cannot pass or hit each other.") << -1 << "";
    QTest::newRow("empty") << QString() << -1 << "";
}

void RulePagesTest::refusals() {
    QFETCH(QString, spoken);
    QFETCH(int, page);
    QFETCH(QString, words);
    QCOMPARE(rulePageOfRefusal(spoken), page);
    // Rows expecting -1 have no page, so only found pages are searched for their phrase.
    if (page >= 0) QVERIFY2(pageText(page).contains(words), qPrintable(words));
}

void RulePagesTest::cards_data() {
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("page");
    // Cards 1 to 10 are the Omens, all explained on CardsPage.
    for (int card = 1; card <= 10; ++card)
        QTest::addRow("Omen %d", card) << card << int(CardsPage);
    // Every Grace has its page, and that page tells it under its own name.
    for (int card = kFirstGrace; card <= kLastGrace; ++card)
        QTest::addRow("%s", qPrintable(cardName(card))) << card << rulePageOfCard(card);
    for (int seat = 0; seat < 4; ++seat)
        QTest::addRow("hero %d", seat) << kFirstHero + seat << int(CardsPage);
    QTest::newRow("victory coin") << kVictoryCoin << int(ModesPage);
    // No card, the card back, send markers and out-of-range numbers all map to no page.
    QTest::newRow("no card") << 0 << -1;
    QTest::newRow("card back") << kCardBack << -1;
    QTest::newRow("send marker") << kFirstSendMarker << -1;
    QTest::newRow("out of range") << 99 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void RulePagesTest::cards() {
    QFETCH(int, card);
    QFETCH(int, page);
    QCOMPARE(rulePageOfCard(card), page);
    if (page < 0) return;
    const QString text = pageText(page);
    QVERIFY(!text.isEmpty());
    // A card with a page that is neither Grace, Omen nor Hero is expected to be the victory coin.
    if (isGrace(card))
        QVERIFY2(text.contains(QStringLiteral("**") + cardName(card) + QStringLiteral(".**")),
                 qPrintable(cardName(card)));
    else if (isOmen(card))
        QVERIFY(text.contains(QStringLiteral("## Omen cards")));
    else if (isHero(card))
        QVERIFY(text.contains(QStringLiteral("## Hero cards")));
    else
        QVERIFY(text.contains(QStringLiteral("victory coin")));
}

void RulePagesTest::titlesAreThePagesHeadings() {
    for (int page = 0; page < kRulePages; ++page)
        QCOMPARE(pageText(page).section(u'\n', 0, 0), rulePageTitle(page));
    // Numbers just outside 0 to kRulePages - 1 give an empty title on both sides.
    QVERIFY(rulePageTitle(-1).isEmpty());
    QVERIFY(rulePageTitle(kRulePages).isEmpty());
}

// These checks need no application object, so the test runs without one.
QTEST_APPLESS_MAIN(RulePagesTest)
#include "tst_rulepages.moc"
