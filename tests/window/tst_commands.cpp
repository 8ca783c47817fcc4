// Game commands received and submitted by one window.
#include "client/frmchat.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

namespace {

QString message(const QString &command, int room = 50) {
    return QStringLiteral("<R>1</R><E>Omens1</E><#>%1</#><F>0</F><M>%2</M>").arg(room).arg(command);
}

struct Client {
    QTemporaryDir dir;
    TfrmChat w{dir.path()};
    Client(int seat = 0) { w.state.iSeat = seat; }
};

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void repeatedMessageAppliedOnce();
    void roomFilter();
    void nameCommand_data();
    void nameCommand();
    void modeOnlyOnTheNamedSeat();
    void speakIsLowerCasedAndClearsTemples();
    void dealerOnlyCommands_data();
    void dealerOnlyCommands();
    void malformedNumberIsLoggedAndNextLineApplied();
    void submitBuildsTheMessageLine();
    void refreshAsksTheDealerFromOtherSeats();
    void ownLinesOnTheirWayOutlastThoseReadBeforeThem();
    void dealersWholeTablesDoNotUndoWhatTheyCrossed();
};

void CommandsTest::repeatedMessageAppliedOnce() {
    Client c(2);
    c.w.DoMessage(message("[mode=2,37]"));
    QCOMPARE(c.w.iMode, 37);
    c.w.iMode = 0;
    c.w.DoMessage(message("[mode=2,37]"));
    QCOMPARE(c.w.iMode, 0);
    c.w.DoMessage(message("[speak=hello]"));
    c.w.DoMessage(message("[mode=2,37]"));
    QCOMPARE(c.w.iMode, 37);
}

void CommandsTest::roomFilter() {
    Client c(2);
    c.w.sPrior1 = QStringLiteral("before");
    c.w.DoMessage(message("[mode=2,36]", 51));
    c.w.DoMessage(QStringLiteral("<R>1</R><E>Omens1</E><M>[mode=2,36]</M>"));
    c.w.DoMessage(QStringLiteral("<R>1</R><#></#><M>[mode=2,36]</M>"));
    QCOMPARE(c.w.iMode, 0);
    QCOMPARE(c.w.sPrior1, QStringLiteral("before"));
}

void CommandsTest::nameCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("seat");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "[name=2,Zeus]" << 2 << "Zeus";
    QTest::newRow("case kept") << "[Name=3,  Hera of Argos ]" << 3 << "Hera of Argos";
    QTest::newRow("seat reader stops at =") << "[name=1,A=B]" << 0 << "B";
    QTest::newRow("cut to 15") << "[name=1,Bartholomew Smithe]" << 1 << "Bartholomew Smi";
}

void CommandsTest::nameCommand() {
    QFETCH(QString, command);
    QFETCH(int, seat);
    QFETCH(QString, name);
    Client c;
    c.w.DoMessage(message(command));
    QCOMPARE(c.w.state.sNames[seat], name);
    QCOMPARE(c.w.btnPlayer[seat]->text(), name);
}

void CommandsTest::modeOnlyOnTheNamedSeat() {
    Client red(2), blue(1);
    red.w.DoMessage(message("[mode=2,36]"));
    blue.w.DoMessage(message("[mode=2,36]"));
    QCOMPARE(red.w.iMode, 36);
    QCOMPARE(red.w.cardPanelColour(), QColor(Qt::yellow));
    QCOMPARE(red.w.sLastSayIt,
             QStringLiteral("Double click on a card to send it to your partner."));
    QCOMPARE(blue.w.iMode, 0);
    QVERIFY(!blue.w.cardPanelColour().isValid());
    // Names outside the four seats change nothing.
    const auto names = red.w.state.sNames;
    red.w.DoMessage(message("[name=7,Nobody]"));
    red.w.DoMessage(message("[name=-1,Nobody]"));
    QCOMPARE(red.w.state.sNames, names);
}

void CommandsTest::speakIsLowerCasedAndClearsTemples() {
    Client c;
    c.w.bHome.fill(true);
    c.w.DoMessage(message("[speak=Shuffling the Deck.]"));
    QCOMPARE(c.w.sLastSayIt, QStringLiteral("shuffling the deck."));
    QCOMPARE(c.w.bHome, (std::array<bool, 4>{true, true, true, true}));
    c.w.DoMessage(message("[speak=The game is starting.]"));
    QCOMPARE(c.w.sLastSayIt, QStringLiteral("the game is starting."));
    QCOMPARE(c.w.bHome, (std::array<bool, 4>{}));
}

void CommandsTest::dealerOnlyCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("dealerSeat");
    QTest::newRow("word by its first letter") << "[Request=2]" << 0;
    QTest::newRow("any r word") << "[rx=2]" << 0;
    // The dealer answers whatever it is looking at: its seat, a harvest it hands out, a game
    // it watches.
    for (const int seat : {0, 4, 5}) {
        const QByteArray at = " at seat " + QByteArray::number(seat);
        QTest::newRow("request" + at) << "[request=2]" << seat;
        QTest::newRow("ask" + at) << "[ask=1]" << seat;
        QTest::newRow("harvest" + at) << "[harvest=4]" << seat;
    }
}

void CommandsTest::dealerOnlyCommands() {
    QFETCH(QString, command);
    QFETCH(int, dealerSeat);
    // Elsewhere ignored, and remembered as the last message.
    Client other(1);
    const auto otherHands = other.w.hands;
    other.w.DoMessage(message(command));
    QCOMPARE(other.w.sPrior1, command);
    QCOMPARE(other.w.hands, otherHands);

    // On the dealer served, published, kept in its own table, and forgotten so that the same
    // request is served again.
    Client dealer(dealerSeat);
    dealer.w.state.bDealer = true;
    dealer.w.deck.bShuffle = true;
    QStringList sent;
    connect(&dealer.w, &TfrmChat::submitted, [&](const QString &c) { sent << c; });
    dealer.w.DoMessage(message(command));
    QCOMPARE(dealer.w.sPrior1, QString());
    auto published = [&](const QString &kind, const QString &payload) {
        return sent.contains(u'[' + kind + u'=' + payload + u']');
    };
    switch (command.at(1).toLower().unicode()) {
    case u'r':
        QVERIFY(dealer.w.hands[13] > 0); // Red's first place, which alone goes out
        QVERIFY2(published("cards", dealer.w.cardPayload(13, 13)), qPrintable(sent.join('\n')));
        break;
    case u'h':
        for (int slot = 25; slot <= 28; ++slot)
            QVERIFY(dealer.w.hands[slot] > 0);
        QVERIFY2(published("cards", dealer.w.cardPayload(25, 28)), qPrintable(sent.join('\n')));
        break;
    default:
        QVERIFY2(published("cards", dealer.w.cardPayload(1, 43)), qPrintable(sent.join('\n')));
        QVERIFY2(published("balls", dealer.w.ballPayload(1, 16)), qPrintable(sent.join('\n')));
        break;
    }
    if (command.at(1).toLower() != u'a')
        QVERIFY2(published("cards", QStringLiteral("40=%1,").arg(dealer.w.deck.remaining())),
                 qPrintable(sent.join('\n')));
}

void CommandsTest::malformedNumberIsLoggedAndNextLineApplied() {
    Client c;
    c.w.state.bDealer = true;
    c.w.link.tick(message("[ask=x1]").toUtf8() + '\n' + message("[name=2,Ares]").toUtf8() + '\n');
    QCOMPARE(c.w.state.sNames[2], QStringLiteral("Ares"));
    QFile log(c.dir.filePath("Exceptions/" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("TfrmChat.tmrChatTimer Exception: 'x1' is not a valid"));
}

void CommandsTest::submitBuildsTheMessageLine() {
    Client c;
    c.w.Send(5);
    c.w.link.dropQueued();
    c.w.Submit(QStringLiteral("  [speak=Hi]\r\n"));
    c.w.Submit(QStringLiteral(" \t "));
    // Stamped with the client's sender name and the line's number among its lines.
    const QByteArray stamp = "<G>" + c.w.link.sender().toUtf8() + ".1</G>";
    QCOMPARE(c.w.link.queued(),
             "<R>1</R><E>Omens0</E><#>50</#><F>0</F>" + stamp + "<M>[speak=Hi]</M>\n");
}

void CommandsTest::refreshAsksTheDealerFromOtherSeats() {
    Client c(3);
    c.w.mnuRefreshEntries[1]->trigger();
    QVERIFY(c.w.link.queued().endsWith("<M>[ask=2]</M>\n"));
    QCOMPARE(c.w.mnuRefreshEntries[2]->text(), QStringLiteral("Prior Prior Board && Cards"));
}

// A whole table from the dealer that crosses our move must not undo the move here: the relay
// passes the move on after the table, so the other tables end with the move.
void CommandsTest::ownLinesOnTheirWayOutlastThoseReadBeforeThem() {
    Client c(2);
    c.w.Send(5);
    c.w.link.dropQueued();
    c.w.hands[31] = 4;
    c.w.hands[32] = 2;
    c.w.SendACard(31);
    c.w.balls[9] = 40;
    c.w.SendABall(9);
    c.w.link.Send(0);
    const int k = c.w.link.kCount();
    auto reply = [](int k, const QStringList &commands) {
        QByteArray datagram =
            QStringLiteral("<R>0</R><K>%1</K><Q>0</Q><L>ab%1</L>\n").arg(k).toUtf8();
        for (const QString &command : commands)
            datagram += message(command).toUtf8() + '\n';
        return datagram;
    };
    const QStringList table{QStringLiteral("[cards=10=7,31=5,32=1,]"),
                            QStringLiteral("[balls=9=12,10=13,]")};
    // Read while the move waits for its acknowledgement, and with the acknowledgement itself.
    for (const int replyK : {(k + 5) % 10, k}) {
        c.w.sPrior1.clear();
        c.w.hands[10] = 0;
        c.w.link.udpChatReceive(reply(replyK, table));
        QCOMPARE(c.w.hands[10], 7);
        QCOMPARE(c.w.hands[31], 4);
        QCOMPARE(c.w.hands[32], 2);
        QCOMPARE(c.w.balls[9], 40);
        QCOMPARE(c.w.balls[10], 13);
    }
    QVERIFY(c.w.link.queued().isEmpty());
    // What comes after the acknowledgement was sent after the move, and counts.
    c.w.sPrior1.clear();
    c.w.link.udpChatReceive(reply(k, table));
    QCOMPARE(c.w.hands[31], 5);
    QCOMPARE(c.w.hands[32], 1);
    QCOMPARE(c.w.balls[9], 12);
}

// The dealer answered a request for the current board and cards before it read a move that the
// relay passes on before the answer: the move goes out again after the answer, so that the
// answer undoes it on no table.
void CommandsTest::dealersWholeTablesDoNotUndoWhatTheyCrossed() {
    Client c;
    c.w.state.bDealer = true;
    c.w.Send(5);
    c.w.link.dropQueued();
    c.w.balls[10] = 96;
    c.w.DoMessage(message("[ask=1]"));
    QVERIFY(c.w.link.queued().contains("[balls=1=") && c.w.link.queued().contains(",10=96,"));
    c.w.link.Send(0);
    const int k = c.w.link.kCount();
    c.w.link.udpChatReceive(QStringLiteral("<R>0</R><K>%1</K><Q>0</Q><L>ab</L>\n").arg(k).toUtf8() +
                            message("[balls=10=52,]").toUtf8() + '\n');
    QCOMPARE(c.w.balls[10], 52);
    QVERIFY(c.w.link.queued().endsWith("<M>[balls=10=52,]</M>\n"));
    // What crosses the move sent again is applied, and goes out again after it in turn.
    c.w.sPrior1.clear();
    c.w.link.udpChatReceive(QStringLiteral("<R>0</R><K>%1</K><Q>0</Q><L>cd</L>\n").arg(k).toUtf8() +
                            message("[balls=10=60,]").toUtf8() + '\n');
    QCOMPARE(c.w.balls[10], 60);
    QVERIFY(QString::fromUtf8(c.w.link.queued())
                .remove(QRegularExpression(QStringLiteral("<G>[^<]*</G>")))
                .endsWith("<M>[balls=10=52,]</M>\n<R>1</R><E>Omens0</E><#>50</#><F>0</F>"
                          "<M>[balls=10=60,]</M>\n"));
    // Read with the acknowledgement of both, a move still went before them; read after it, it
    // is applied and sent nowhere.
    auto reply = [&](const QString &command) {
        QByteArray datagram =
            QStringLiteral("<R>0</R><K>%1</K><Q>0</Q><L>ef</L>\n").arg(c.w.link.kCount()).toUtf8();
        if (!command.isEmpty()) datagram += message(command).toUtf8() + '\n';
        c.w.sPrior1.clear();
        c.w.link.udpChatReceive(datagram);
    };
    c.w.link.Send(0);
    reply(QStringLiteral("[balls=10=70,]"));
    QCOMPARE(c.w.balls[10], 70);
    QVERIFY(c.w.link.queued().endsWith("<M>[balls=10=70,]</M>\n"));
    c.w.link.Send(0);
    reply(QString());
    QVERIFY(c.w.link.queued().isEmpty());
    reply(QStringLiteral("[balls=10=80,]"));
    QCOMPARE(c.w.balls[10], 80);
    QVERIFY(c.w.link.queued().isEmpty());
}

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
