/*
 * Checks the victory decision, the naming of winners and partner pairs, and the awards file that
 * keeps win and bonus counts per player name. Each file test reads counts with readAwards for four
 * seat names, raises some, stores them with writeAwards and reads them again. A change to either
 * function therefore shows up as a count that did not survive the round trip. AwardCounts holds
 * six entries: indexes 0 to 3 follow the seats, and, as the win lambda and the Partner Victory
 * keys show, 4 pairs seats 0 and 2 and 5 pairs seats 1 and 3.
 */
#include "filelimit.h"
#include "game/awards.h"
#include "game/geometry.h"
#include "game/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

namespace {

// The initial table with some balls moved: "ball=cell" pairs.
BallTable layout(const QList<QPair<int, int>> &moves) {
    // Starts from initialBalls and overwrites only the listed balls; for a ball given twice, the
    // later cell wins.
    BallTable balls = initialBalls();
    for (const auto &[ball, cell] : moves)
        balls[ball] = cell;
    return balls;
}

// The cells the victory rows treat as temples: balls 1 to 4 and 9 to 12 here, and balls 5 to 8 and
// 13 to 16 below. The "three temples" row shows that the first four entries alone fill one
// colour's temple.
const QList<QPair<int, int>> kYellowRedHome{{1, 69}, {2, 70},  {3, 71},  {4, 72},
                                            {9, 89}, {10, 90}, {11, 91}, {12, 92}};
const QList<QPair<int, int>> kBlueGreenHome{{5, 79},  {6, 80},   {7, 81},   {8, 82},
                                            {13, 99}, {14, 100}, {15, 101}, {16, 102}};

} // namespace

class AwardsTest : public QObject {
    Q_OBJECT
private slots:
    void victory_data();
    void victory();
    void winners_data();
    void winners();
    void pairKeys();
    void countsFollowTheNames();
    void sharedNamesKeepTheirAward();
    void everyNameAccumulates_data();
    void everyNameAccumulates();
    void damagedFileReadsItsGoodKeys();
    void fullDiskKeepsTheOldCounts();
};

void AwardsTest::victory_data() {
    QTest::addColumn<BallTable>("balls");
    QTest::addColumn<bool>("rivalry");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("winner"); // -1 none, 0 Yellow+Red, 1 Blue+Green
    QTest::addColumn<int>("bonus");
    QTest::newRow("YR home, four BG pieces in their lanes")
        << layout(kYellowRedHome + QList<QPair<int, int>>{{5, 83}, {6, 84}, {13, 103}, {14, 104}})
        << true << 4 << 0 << 4;
    QTest::newRow("BG home, no YR piece in a lane")
        << layout(kBlueGreenHome) << true << 4 << 1 << 8;
    QTest::newRow("together: YR home is not enough")
        << layout(kYellowRedHome) << false << 4 << -1 << 0;
    // With rivalry off, every temple must be full, and the bonus equals the 37 that victory passes
    // to decideVictory as its last argument.
    QTest::newRow("together: all home, bonus from the deck")
        << layout(kYellowRedHome + kBlueGreenHome) << false << 4 << 0 << 37;
    // With one player, rivalry true still plays as together, so Yellow and Red at home win
    // nothing.
    QTest::newRow("alone counts as together") << layout(kYellowRedHome) << true << 1 << -1 << 0;
    // mid(0, 4) keeps only the first four home pieces, so three temples are full and Blue and
    // Green, with both of theirs full, win.
    QTest::newRow("three temples")
        << layout(kYellowRedHome.mid(0, 4) + kBlueGreenHome) << true << 4 << 1 << 4;
}

void AwardsTest::victory() {
    QFETCH(BallTable, balls);
    QFETCH(bool, rivalry);
    QFETCH(int, players);
    QFETCH(int, winner);
    QFETCH(int, bonus);
    const Victory v = decideVictory(countTemples(balls), rivalry, players, 37);
    // pos is compared only when a side won; otherwise the row expects -1. The bonus is checked
    // only for a winner.
    QCOMPARE(v.yellowRed || v.blueGreen ? v.pos : -1, winner);
    if (winner >= 0) QCOMPARE(v.bonus, bonus);
}

void AwardsTest::winners_data() {
    QTest::addColumn<int>("pos");
    QTest::addColumn<bool>("rivalry");
    QTest::addColumn<int>("players");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("verb");
    // The names are Ann, Bob, Cy, Dee in seat order, and partners sit two seats apart, so Yellow
    // and Red are Ann and Cy. With three players only Ann is named for that side, four players
    // together are "You", and the verb keeps its leading space.
    QTest::newRow("rivalry 4, YR") << 0 << true << 4 << "Ann and Cy"
                                   << " are each";
    QTest::newRow("rivalry 4, BG") << 1 << true << 4 << "Bob and Dee"
                                   << " are each";
    QTest::newRow("rivalry 3, YR") << 0 << true << 3 << "Ann"
                                   << " is";
    QTest::newRow("rivalry 3, BG") << 1 << true << 3 << "Bob and Dee"
                                   << " are each";
    QTest::newRow("rivalry 2, BG") << 1 << true << 2 << "Bob"
                                   << " is";
    QTest::newRow("alone") << 0 << true << 1 << "Ann"
                           << " is";
    QTest::newRow("together 2") << 0 << false << 2 << "Ann and Bob"
                                << " are each";
    QTest::newRow("together 3") << 0 << false << 3 << "Ann and Bob and Cy"
                                << " are each";
    QTest::newRow("together 4") << 0 << false << 4 << "You"
                                << " are each";
}

void AwardsTest::winners() {
    QFETCH(int, pos);
    QFETCH(bool, rivalry);
    QFETCH(int, players);
    QFETCH(QString, names);
    QFETCH(QString, verb);
    const Winners w = winnersOf(pos, rivalry, players, {"Ann", "Bob", "Cy", "Dee"});
    QCOMPARE(w.names, names);
    QCOMPARE(w.verb, verb);
}

void AwardsTest::pairKeys() {
    // Either argument order gives the same key. The order follows character codes rather than the
    // alphabet, so "Bob" precedes "bob" and "Zed" precedes "Éa", and equal names still form "Same
    // and Same".
    QCOMPARE(pairKey("Zed", "Amy"), QStringLiteral("Amy and Zed"));
    QCOMPARE(pairKey("Amy", "Zed"), QStringLiteral("Amy and Zed"));
    QCOMPARE(pairKey("bob", "Bob"), QStringLiteral("Bob and bob")); // bytes, not letters
    QCOMPARE(pairKey("Éa", "Zed"), QStringLiteral("Zed and Éa"));
    QCOMPARE(pairKey("Same", "Same"), QStringLiteral("Same and Same"));
}

void AwardsTest::countsFollowTheNames() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Awards.ini");
    AwardCounts first;
    first.victory = {1, 0, 1, 0, 1, 0};
    first.bonus = {4, 0, 4, 0, 4, 0};
    QVERIFY(writeAwards(path, {"Ann", "Bob", "Cy", "Dee"}, first));
    // Another table of players wins later; the first players' counts stay.
    AwardCounts second = readAwards(path, {"Eve", "Bob", "Fay", "Dee"});
    QCOMPARE(second.victory, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    second.victory[1] = second.victory[3] = second.victory[5] = 1;
    QVERIFY(writeAwards(path, {"Eve", "Bob", "Fay", "Dee"}, second));
    // Reading with the first names again gives 1 everywhere. Ann, Cy and their pair come from the
    // first write, and Bob, Dee and their pair from the second. So counts are keyed by name, and
    // writing one table leaves the other names' entries in place.
    const AwardCounts again = readAwards(path, {"Ann", "Bob", "Cy", "Dee"});
    QCOMPARE(again.victory, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    QCOMPARE(again.bonus[0], 4);
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("Partner Victory", "Ann and Cy", {}), QStringLiteral("1"));
    QCOMPARE(ini.readString("Partner Bonus", "Bob and Dee", {}), QStringLiteral("0"));
}

void AwardsTest::sharedNamesKeepTheirAward() {
    // Solitaire: every seat carries Yellow's name; three players: Red carries it too.
    QTemporaryDir dir;
    const QString path = dir.filePath("Awards.ini");
    const std::array<QString, 4> alone{"Ann", "Ann", "Ann", "Ann"};
    AwardCounts counts = readAwards(path, alone);
    // All four seats are Ann. After the raise, seats 0 and 2 hold 1 while seats 1 and 3 still hold
    // 0 for the same key. The read below expects 1 for every seat, so the write has to keep the
    // raised count rather than let a seat still at 0 replace it.
    for (int index : {0, 2, 4}) {
        counts.victory[size_t(index)] += 1;
        counts.bonus[size_t(index)] += 3;
    }
    QVERIFY(writeAwards(path, alone, counts));
    const AwardCounts read = readAwards(path, alone);
    QCOMPARE(read.victory, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    QCOMPARE(read.bonus[3], 3);

    // Red again carries Ann's name, so raising Blue and Green touches only Bob, Dee and their
    // pair, and Ann's counts from the solitaire game stay at 1.
    const std::array<QString, 4> three{"Ann", "Bob", "Ann", "Dee"};
    counts = readAwards(path, three);
    counts.victory[1] += 1; // Blue and Green win
    counts.victory[3] += 1;
    counts.victory[5] += 1;
    QVERIFY(writeAwards(path, three, counts));
    const AwardCounts after = readAwards(path, three);
    QCOMPARE(after.victory, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
}

void AwardsTest::everyNameAccumulates_data() {
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << QStringList{"Ann", "Bob", "Cy", "Dee"};
    // The file matches keys without regard to case: one key for both seats.
    QTest::newRow("names differing in case") << QStringList{"Ann", "ANN", "Cy", "Dee"};
    QTest::newRow("case, the loser first") << QStringList{"bob", "BOB", "Cy", "Bob"};
    // These rows put into names the characters the key=value format itself uses, to check that
    // each name still lands on one line as one key.
    QTest::newRow("an equals sign") << QStringList{"A=B", "A", "C=", "=D"};
    QTest::newRow("comment and section marks") << QStringList{";Ann", "Bob", "#Cy", "[Dee]"};
    QTest::newRow("blanks at the ends") << QStringList{" Ann", "Ann", "Cy\t", "Dee"};
    QTest::newRow("a line break") << QStringList{"Ann\nBob", "Bob", "Cy", "Dee"};
}

void AwardsTest::everyNameAccumulates() {
    // Yellow and Red win three times, Blue and Green once; each time the counts are read, the
    // winners' raised and written, as the victory does it.
    QFETCH(QStringList, names);
    const std::array<QString, 4> seats{names[0], names[1], names[2], names[3]};
    QTemporaryDir dir;
    const QString path = dir.filePath("Awards.ini");
    // One victory recorded as the game records it: read the counts, add one win and two bonus to
    // the winning seats pos and pos + 2 and to the pair index pos + 4, then write them back.
    const auto win = [&](int pos) {
        AwardCounts counts = readAwards(path, seats);
        for (int index : {pos, pos + 2, pos + 4}) {
            counts.victory[size_t(index)] += 1;
            counts.bonus[size_t(index)] += 2;
        }
        QVERIFY(writeAwards(path, seats, counts));
    };
    win(0);
    win(1);
    win(0);
    win(0);
    // Seats whose names are one key of the file share it: it counts every game any of them won.
    const auto sameKey = [&](int a, int b) {
        return seats[size_t(a)].compare(seats[size_t(b)], Qt::CaseInsensitive) == 0;
    };
    // The partner entries 4 and 5 expect 3 and 1. A seat's entry counts 3 if its key matches seat
    // 0's or seat 2's, plus 1 if it matches seat 1's or seat 3's. For "bob", "BOB", "Cy", "Bob",
    // seats 0, 1 and 3 expect 4 and Cy expects 3.
    std::array<int, 6> victories{0, 0, 0, 0, 3, 1};
    for (int s = 0; s < 4; ++s)
        victories[size_t(s)] =
            (sameKey(s, 0) || sameKey(s, 2) ? 3 : 0) + (sameKey(s, 1) || sameKey(s, 3) ? 1 : 0);
    std::array<int, 6> bonuses{};
    // Every win adds 2 to the bonus, so each bonus is twice its victory count.
    for (size_t k = 0; k < 6; ++k)
        bonuses[k] = 2 * victories[k];
    const AwardCounts read = readAwards(path, seats);
    QCOMPARE(read.victory, victories);
    QCOMPARE(read.bonus, bonuses);
    // The file stays sections and "key=value" lines, one count on each.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Requiring more than four lines makes sure the scan below checks a written file instead of
    // passing on an empty one.
    QVERIFY(lines.size() > 4);
    for (const QByteArray &line : lines) {
        const QByteArray text = line.trimmed();
        // Blank lines and section headers are skipped. Every other line must hold exactly one '=',
        // must not begin with '=', ';' or '#', must carry no surrounding blanks (its trimmed text
        // equals the line), and must end in a value that parses as an integer.
        if (text.isEmpty() || (text.startsWith('[') && text.endsWith(']'))) continue;
        QVERIFY2(text.count('=') == 1 && !text.startsWith('=') && !text.startsWith(';') &&
                     !text.startsWith('#') && text == line,
                 line.constData());
        bool number = false;
        text.split('=').last().toInt(&number);
        QVERIFY2(number, line.constData());
    }
}

// The file mixes good entries with a line without '=', a non-numeric value, control bytes and an
// unclosed section header. Reading must keep Ann=3 and the pair Ann and Cy=2 and take Bob's "many"
// as 0, and the rewrite must not lose the good entries.
void AwardsTest::damagedFileReadsItsGoodKeys() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Awards.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("garbage without equals\n[Individual Victory]\nAnn=3\nBob=many\n\x01\x02\n"
            "[Individual Bonus\nAnn=9\n[Partner Victory]\nAnn and Cy=2\n");
    f.close();
    AwardCounts counts = readAwards(path, {"Ann", "Bob", "Cy", "Dee"});
    QCOMPARE(counts.victory[0], 3);
    QCOMPARE(counts.victory[1], 0);
    QCOMPARE(counts.victory[4], 2);
    counts.victory[1] = 1;
    QVERIFY(writeAwards(path, {"Ann", "Bob", "Cy", "Dee"}, counts));
    const AwardCounts after = readAwards(path, {"Ann", "Bob", "Cy", "Dee"});
    QCOMPARE(after.victory[0], 3);
    QCOMPARE(after.victory[1], 1);
    QCOMPARE(after.victory[4], 2);
}

void AwardsTest::fullDiskKeepsTheOldCounts() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Awards.ini");
    AwardCounts counts;
    counts.victory = {3, 1, 3, 1, 3, 1};
    QVERIFY(writeAwards(path, {"Ann", "Bob", "Cy", "Dee"}, counts));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    counts.victory = {4, 1, 4, 1, 4, 1};
    {
        // With a FileSizeLimit of half the old file's size in scope, writeAwards must report
        // failure. The checks after the block require the old bytes to be untouched and the old
        // count 3 to still be readable.
        FileSizeLimit full(before.size() / 2);
        QVERIFY(!writeAwards(path, {"Ann", "Bob", "Cy", "Dee"}, counts));
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(readAwards(path, {"Ann", "Bob", "Cy", "Dee"}).victory[0], 3);
}

// No QApplication is created; these tests use only QTemporaryDir, QFile and the game functions.
QTEST_APPLESS_MAIN(AwardsTest)
#include "tst_awards.moc"
