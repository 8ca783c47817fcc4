// Whole games from New Game to the victory announcement: two-player cooperation, solitaire and
// three-player rivalry, played by the rules through the clients' own operations.
#include "board/awards.h"
#include "gamebot.h"

#include <QFile>
#include <QTest>

using namespace omens;
using namespace omens::test;

namespace {

// Only the starting client keeps the victory: one more for the winners, nothing elsewhere.
void checkAwards(Harness &net, int pos) {
    const std::array<QString, 4> names{net.client(0).state.sNames[0], net.client(0).state.sNames[1],
                                       net.client(0).state.sNames[2],
                                       net.client(0).state.sNames[3]};
    const AwardCounts counts = readAwards(net.baseDir(0) + "Awards.ini", names);
    QFile file(net.baseDir(0) + "Awards.ini");
    if (file.open(QIODevice::ReadOnly)) qInfo().noquote() << file.readAll();
    QCOMPARE(counts.victory[size_t(pos + 4)], 1);
    for (int i = 1; i < net.count(); ++i)
        QVERIFY(!QFile::exists(net.baseDir(i) + "Awards.ini"));
}

} // namespace

class GamesTest : public QObject {
    Q_OBJECT
private slots:
    void solitaire();
};

void GamesTest::solitaire() {
    Harness net;
    QVERIFY(net.startRelay());
    net.addClient({0, {"Ann", "Bob", "Cy", "Dee"}, 50, 0, 1, 60});
    QVERIFY(net.waitJoined());
    QVERIFY(startPresetGame(net, 4));
    GameBot bot(net, {0, -1, -1, -1}, {0});
    const bool won = bot.playToVictory(600);
    qInfo() << "turns" << bot.turns() << "chooser" << bot.chooserUses();
    QVERIFY2(won, qPrintable(bot.failure()));
    checkAwards(net, 0);
}

QTEST_MAIN(GamesTest)
#include "tst_games.moc"
