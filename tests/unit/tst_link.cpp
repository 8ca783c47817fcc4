// The client's relay protocol, tick by tick, with no socket.
#include "game/link.h"

#include <QTest>
#include <stdexcept>

using namespace omens;

namespace {

// One client at seat 0 named Player 1, recording what it sends and applies.
struct Fixture {
    RelayLink link;
    RelayLink::Client me{QStringLiteral("Omens0"), QStringLiteral("Player 1"), 0, 1400, true};
    QList<QByteArray> sent;
    QStringList applied;
    QStringList logged;
    QList<int> shownEntries;
    int rejoins = 0;
    QStringList refused;

    Fixture() {
        link.client = [this] { return me; };
        link.transmit = [this](const QByteArray &d) { sent << d; };
        link.dispatchMessage = [this](const QString &line) {
            if (line.contains(QStringLiteral("boom")))
                throw std::runtime_error("'x1' is not a valid integer value");
            applied << line;
        };
        link.showRoomEntry = [this](int index) { shownEntries << index; };
        link.logException = [this](const QString &m) { logged << m; };
        link.rejoined = [this] { ++rejoins; };
        link.queueFull = [this](const QString &line) { refused << line; };
    }
    void tick(const QByteArray &datagram = {}) {
        link.tick(datagram.isNull() ? std::nullopt : std::optional<QByteArray>(datagram));
    }
    QByteArray lastSent() const { return sent.isEmpty() ? QByteArray() : sent.last(); }
    static QByteArray reply(int k, const QByteArray &marker = "t1", int q = 0) {
        return "<R>0</R><K>" + QByteArray::number(k) + "</K><Q>" + QByteArray::number(q) +
               "</Q><L>" + marker + "</L>\n";
    }
};

const QByteArray kUserLine =
    "<R>5</R><E>Omens0</E><N>Player 1</N><I>0|0</I><#>50</#><W>-1</W><T>1400</T>\n";

} // namespace

class LinkTest : public QObject {
    Q_OBJECT
private slots:
    void userLineIsExact();
    void silentRelay();
    void replyAcknowledgesOnlyWhatWasSent();
    void relayAsksUsToAnnounceAgain();
    void mismatchesKeepTheQueue();
    void newLinesWaitForTheBatchBeforeThem();
    void fullQueueRefusesAndTells();
    void linesAcrossDatagrams();
    void roomSelectorArmsAtTheFirstTick();
    void userLinesAboutOthersChangeNothing();
    void userLineAboutUsMovesTheSelector();
    void batchIsCutToOneDatagram();
    void markerAndCount();
    void failingLineIsLoggedAndTheRestApplied();
    void leaveDropsQueueAndAnnounces();
    void offlineSendsNothing();
    void numberedLinesAreReadOnce();
    void stampedLinesOncePerSender();
    void atATable();
};

void LinkTest::userLineIsExact() {
    Fixture f;
    f.link.Send(5);
    QCOMPARE(f.link.queued(), kUserLine);
    QCOMPARE(f.link.identTag(), QStringLiteral("<E>Omens0</E>"));
    QCOMPARE(f.link.nameTag(), QStringLiteral("<N>Player 1</N>"));
}

void LinkTest::silentRelay() {
    Fixture f;
    f.link.Send(1, QStringLiteral("<M>a</M>"));
    f.tick();
    QCOMPARE(f.sent.size(), 1);
    const QByteArray batch = "<R>1</R><M>a</M>\n<R>0</R><K>1</K><L>10</L>\r\n";
    QCOMPARE(f.lastSent(), batch);
    // Resent unchanged with K 1 at every poll for as long as the relay stays silent: a line is
    // never given up.
    for (int i = 0; i < 40; ++i) {
        f.tick();
        QCOMPARE(f.lastSent(), batch);
    }
    QCOMPARE(f.sent.size(), 41); // a poll at every tick

    // A long silence changes nothing: the marker of the last reply read stays, and so do the
    // waiting lines; a relay that forgot us asks us to announce ourselves when it answers.
    Fixture g;
    g.tick(Fixture::reply(0, "ab"));
    g.link.Send(1, QStringLiteral("<M>b</M>"));
    for (int i = 0; i < 130; ++i)
        g.tick();
    QCOMPARE(g.link.marker(), QStringLiteral("ab"));
    QCOMPARE(g.link.queued(), QByteArray("<R>1</R><M>b</M>\n"));
    QCOMPARE(g.lastSent(), QByteArray("<R>1</R><M>b</M>\n<R>0</R><K>1</K><L>ab</L>\r\n"));
}

void LinkTest::replyAcknowledgesOnlyWhatWasSent() {
    Fixture f;
    f.link.Send(1, QStringLiteral("A"));
    f.tick();
    f.link.Send(1, QStringLiteral("B"));
    f.link.Send(1, QStringLiteral("C"));
    const int polls = f.sent.size();
    f.tick(Fixture::reply(1));
    QCOMPARE(f.link.queued(), QByteArray("<R>1</R>B\n<R>1</R>C\n"));
    QCOMPARE(f.sent.size(), polls); // lines still waiting: this tick skips its poll
    f.tick();
    QCOMPARE(f.lastSent(), QByteArray("<R>1</R>B\n<R>1</R>C\n<R>0</R><K>2</K><L>t1</L>\r\n"));
}

void LinkTest::relayAsksUsToAnnounceAgain() {
    Fixture f;
    f.tick();
    f.tick(Fixture::reply(10));
    QCOMPARE(f.link.queued(), kUserLine + "<R>25</R><#>50</#>\n");
    QCOMPARE(f.link.mismatchedReplies(), 2);
    QCOMPARE(f.rejoins, 1);
    f.tick();
    QVERIFY(f.lastSent().startsWith(kUserLine + "<R>25</R><#>50</#>\n<R>0</R><K>1</K>"));
    // Asked again before it has taken the announcement (the polls before it were answered so):
    // no second copy, no second catch-up, and the batch that carries the announcement goes on
    // under its K: a relay that does not know us takes it as it is.
    f.tick(Fixture::reply(10));
    QCOMPARE(f.link.queued(), kUserLine + "<R>25</R><#>50</#>\n");
    QCOMPARE(f.rejoins, 1);
    QVERIFY(f.lastSent().startsWith(kUserLine + "<R>25</R><#>50</#>\n<R>0</R><K>1</K>"));
    f.tick(Fixture::reply(1));
    QVERIFY(f.link.queued().isEmpty());
    // Forgotten again later (a restarted relay) with a batch on its way: what waited goes first,
    // then the announcement, under a new K, and the client catches up once more.
    f.link.Send(1, QStringLiteral("<M>x</M>"));
    f.tick();
    QVERIFY(f.lastSent().contains("<K>2</K>"));
    f.link.Send(1, QStringLiteral("<M>y</M>"));
    f.tick(Fixture::reply(10));
    QCOMPARE(f.rejoins, 2);
    f.tick();
    QVERIFY(f.lastSent().startsWith("<R>1</R><M>x</M>\n<R>1</R><M>y</M>\n" + kUserLine));
    QVERIFY(f.lastSent().contains("<K>3</K>"));
}

void LinkTest::mismatchesKeepTheQueue() {
    Fixture f;
    f.link.Send(1, QStringLiteral("A"));
    f.tick();
    for (int i = 0; i < 10; ++i)
        f.tick(Fixture::reply(7));
    QCOMPARE(f.link.queued(), QByteArray("<R>1</R>A\n"));
    QVERIFY(f.lastSent().startsWith("<R>1</R>A\n<R>0</R><K>1</K>"));
    f.tick(Fixture::reply(1));
    QVERIFY(f.link.queued().isEmpty());
    QCOMPARE(f.link.sentLength(), 0);
    QCOMPARE(f.link.mismatchedReplies(), 0);
}

void LinkTest::newLinesWaitForTheBatchBeforeThem() {
    // A batch goes out again as it was, under its K, until the relay acknowledges it; lines
    // queued meanwhile start the next batch. (Were they added to it under a new K, and the
    // relay's acknowledgement of the first read only after that, the relay could not tell
    // whether the client still holds the first batch.)
    Fixture f;
    f.tick(Fixture::reply(0));
    f.link.Send(1, QStringLiteral("<M>a</M>"));
    f.tick();
    const QByteArray first = "<R>1</R><M>a</M>\n<R>0</R><K>1</K><L>t1</L>\r\n";
    QCOMPARE(f.lastSent(), first);
    for (int i = 0; i < 12; ++i) {
        f.link.Send(1, QStringLiteral("<M>%1</M>").arg(i));
        f.tick();
        QCOMPARE(f.lastSent(), first);
    }
    // A late reply to an older batch acknowledges nothing.
    f.tick(Fixture::reply(0, "t2"));
    f.tick();
    QVERIFY(f.lastSent().startsWith("<R>1</R><M>a</M>\n<R>0</R><K>1</K>"));
    f.tick(Fixture::reply(1, "t3"));
    QVERIFY(f.link.queued().startsWith("<R>1</R><M>0</M>\n"));
    f.tick();
    QVERIFY(f.lastSent().startsWith("<R>1</R><M>0</M>\n"));
    QVERIFY(f.lastSent().endsWith("<M>11</M>\n<R>0</R><K>2</K><L>t3</L>\r\n"));
}

void LinkTest::fullQueueRefusesAndTells() {
    Fixture f;
    const QString text(1000, u'q');
    int n = 0;
    while (f.refused.isEmpty() && n < 1000) {
        f.link.Send(1, text + QString::number(n));
        ++n;
    }
    QCOMPARE(f.refused.size(), 1);
    QVERIFY(f.refused.first().endsWith(QString::number(n - 1)));
    QVERIFY(f.link.queued().size() <= RelayLink::kMaxBacklog);
    QVERIFY(f.link.queued().endsWith(QString::number(n - 2).toUtf8() + '\n'));
}

void LinkTest::linesAcrossDatagrams() {
    Fixture f;
    f.tick("<R>1</R>A\n<R>1</R>B\n<R>1</R>C");
    QCOMPARE(f.applied, QStringList({"<R>1</R>A", "<R>1</R>B"}));
    QCOMPARE(f.link.unparsed(), QByteArray("<R>1</R>C"));
    f.tick("<R>1</R>D\nE\n");
    QCOMPARE(f.applied, QStringList({"<R>1</R>A", "<R>1</R>B", "<R>1</R>D", "<R>1</R>CE"}));
    // A datagram without a line feed is ignored.
    const qsizetype before = f.applied.size();
    f.tick("<R>1</R>G");
    QCOMPARE(f.applied.size(), before);
    QVERIFY(f.link.unparsed().isEmpty());
    // Text that never ends a line is not kept without end.
    for (int i = 0; i < 10; ++i)
        f.tick("x\n" + QByteArray(8000, 'y'));
    QVERIFY(f.link.unparsed().size() <= RelayLink::kMaxBuffer);
}

void LinkTest::roomSelectorArmsAtTheFirstTick() {
    Fixture f;
    f.link.chooseRoomEntry(1);
    QCOMPARE(f.link.room(), 50);
    QVERIFY(f.link.queued().isEmpty());
    f.tick();
    QCOMPARE(f.shownEntries, QList<int>({0}));
    QVERIFY(f.link.queued().isEmpty());
    f.link.chooseRoomEntry(1);
    QCOMPARE(f.link.room(), 51);
    QCOMPARE(f.link.roomTag(), QStringLiteral("<#>51</#>"));
    QCOMPARE(f.link.queued(),
             QByteArray("<R>5</R><E>Omens0</E><N>Player 1</N><I>0|0</I><#>51</#><W>-1</W>"
                        "<T>1400</T>\n<R>25</R><#>51</#>\n"));
}

void LinkTest::userLinesAboutOthersChangeNothing() {
    Fixture f;
    f.tick();
    f.tick("<R>5</R><E>Omens1</E><N>Player 2</N><#>51</#>\n");
    f.tick("<R>15</R><E>Omens0</E><N>Somebody</N><#>51</#>\n");
    QCOMPARE(f.link.room(), 50);
    QCOMPARE(f.shownEntries, QList<int>({0}));
    QVERIFY(f.applied.isEmpty());
}

void LinkTest::userLineAboutUsMovesTheSelector() {
    Fixture f;
    f.tick();
    f.tick("<R>15</R><E>Omens0</E><N>Player 1</N><#>51</#>\n");
    QCOMPARE(f.shownEntries, QList<int>({0, 1}));
    QCOMPARE(f.link.room(), 51);
    QVERIFY(f.link.queued().endsWith("<R>25</R><#>51</#>\n"));
}

void LinkTest::batchIsCutToOneDatagram() {
    Fixture f;
    const QString text(100, u'x');
    for (int i = 0; i < 100; ++i)
        f.link.Send(1, text + QStringLiteral("%1.").arg(i, 2, 10, QChar(u'0')));
    f.tick();
    // Whole lines only, within one datagram; the rest waits for the next batch.
    QVERIFY(f.lastSent().size() <= 8192);
    const qsizetype batch = f.link.sentLength();
    QVERIFY(batch <= RelayLink::kMaxQueue && batch > RelayLink::kMaxQueue - 120);
    QCOMPARE(f.link.queued().at(batch - 1), '\n');
    QCOMPARE(f.link.queued().count('\n'), 100);
    f.tick(Fixture::reply(1));
    f.tick();
    QVERIFY(f.lastSent().contains("<K>2</K>"));
    QVERIFY(f.lastSent().endsWith("99.\n<R>0</R><K>2</K><L>t1</L>\r\n"));
    f.tick(Fixture::reply(2));
    QVERIFY(f.link.queued().isEmpty());
}

void LinkTest::markerAndCount() {
    Fixture f;
    f.tick();
    const int polls = f.sent.size();
    f.tick(Fixture::reply(0, "wxyz9", 3));
    QCOMPARE(f.link.marker(), QStringLiteral("wxyz"));
    QCOMPARE(f.link.queuedAtRelay(), 3);
    QCOMPARE(f.sent.size(), polls); // a new count above 0 skips the poll
    f.tick(Fixture::reply(0, "wxyz", 3));
    QCOMPARE(f.sent.size(), polls + 1);
    QVERIFY(f.lastSent().endsWith("<L>wxyz</L>\r\n"));
}

void LinkTest::failingLineIsLoggedAndTheRestApplied() {
    Fixture f;
    f.tick("<R>1</R><M>[ask=boom]</M>\n<R>1</R><M>good</M>\n");
    QCOMPARE(f.applied, QStringList({"<R>1</R><M>good</M>"}));
    QCOMPARE(f.logged, QStringList({"TfrmChat.tmrChatTimer Exception: 'x1' is not a valid "
                                    "integer value"}));
    QCOMPARE(f.sent.size(), 1); // and the tick still polled
}

void LinkTest::leaveDropsQueueAndAnnounces() {
    Fixture f;
    f.tick();
    f.link.Send(1, QStringLiteral("waiting"));
    f.link.leave();
    QCOMPARE(f.lastSent(), QByteArray("<R>5</R><E>Omens0</E><N>Player 1</N><I>0|0</I><#>-1</#>"
                                      "<W>-1</W><T>1400</T>\n<R>0</R><K>1</K><L>10</L>\r\n"));
    QCOMPARE(f.shownEntries, QList<int>({0}));
}

void LinkTest::offlineSendsNothing() {
    Fixture f;
    f.me.online = false;
    f.link.Send(1, QStringLiteral("A"));
    f.tick();
    QVERIFY(f.sent.isEmpty());
    QVERIFY(f.link.queued().isEmpty());
}

// A relay that numbers its lines: a reply read twice, or read late after its lines came again,
// applies nothing the second time, and every poll says how far we have read.
void LinkTest::numberedLinesAreReadOnce() {
    Fixture f;
    f.tick();
    QVERIFY(!f.lastSent().contains("<A>"));
    auto numbered = [](const QByteArray &marker, int before, const QList<QByteArray> &lines,
                       int k = 0) {
        QByteArray d = "<R>0</R><K>" + QByteArray::number(k) + "</K><Q>0</Q><L>" + marker +
                       "</L><S>" + QByteArray::number(before) + "</S>\n";
        for (const QByteArray &line : lines)
            d += "<R>1</R><M>" + line + "</M>\n";
        return d;
    };
    const QByteArray first = numbered("m1", 100, {"a", "b"});
    f.tick(first);
    f.tick(first); // the same datagram again
    QCOMPARE(f.applied, QStringList({"<R>1</R><M>a</M>", "<R>1</R><M>b</M>"}));
    QCOMPARE(f.link.linesRead(), quint64(102));
    QVERIFY(f.lastSent().endsWith("<L>m1</L><A>102</A>\r\n"));
    // Its lines sent again with one more, and then the first copy late: only c is new.
    f.tick(numbered("m2", 100, {"a", "b", "c"}));
    f.tick(numbered("m1", 100, {"a", "b"}));
    QCOMPARE(f.applied.size(), 3);
    QCOMPARE(f.applied.last(), QStringLiteral("<R>1</R><M>c</M>"));
    QCOMPARE(f.link.repeatsSkipped(), 6);
    // Once taken by a relay that numbers its lines, one "announce yourself" alone may be late
    // (an answer to a poll from before we were taken) and changes nothing; the second in a row
    // means it: that relay forgot us, and numbers afresh, anywhere.
    f.tick(Fixture::reply(10));
    QCOMPARE(f.rejoins, 0);
    QVERIFY(f.link.queued().isEmpty());
    f.tick(Fixture::reply(10));
    QCOMPARE(f.rejoins, 1);
    f.tick();
    QVERIFY(!f.lastSent().contains("<A>"));
    f.tick(numbered("m3", 7000000, {"d"}));
    QCOMPARE(f.applied.last(), QStringLiteral("<R>1</R><M>d</M>"));
    f.tick();
    QVERIFY(f.lastSent().endsWith("<A>7000001</A>\r\n"));
    // The batch leaves room for the longer poll line.
    const QString text(100, u'x');
    for (int i = 0; i < 100; ++i)
        f.link.Send(1, text);
    f.tick(numbered("m4", 7000001, {}, f.link.kCount())); // takes the announcement
    f.tick();
    QVERIFY(f.lastSent().endsWith("<A>7000001</A>\r\n"));
    QVERIFY2(f.lastSent().size() <= 8192 && f.lastSent().size() > 8000,
             qPrintable(QString::number(f.lastSent().size())));
}

// Our message lines carry who sent them and their number; a reader applies each sender's lines
// once and in order, whatever the relay did, and lines without the stamp as they come.
void LinkTest::stampedLinesOncePerSender() {
    Fixture f;
    f.link.setSender(QStringLiteral("me"));
    f.link.Send(1, f.link.stampTag() + "<M>x</M>");
    f.link.Send(1, f.link.stampTag() + "<M>y</M>");
    QCOMPARE(f.link.queued(),
             QByteArray("<R>1</R><G>me.1</G><M>x</M>\n<R>1</R><G>me.2</G><M>y</M>\n"));
    f.tick("<R>1</R><G>p.1</G><M>1</M>\n<R>1</R><G>p.2</G><M>2</M>\n<R>1</R><G>q.1</G><M>3</M>\n"
           "<R>1</R><G>p.1</G><M>1</M>\n<R>1</R><M>old</M>\n<R>1</R><M>old</M>\n");
    f.tick("<R>1</R><G>p.2</G><M>2</M>\n<R>1</R><G>p.3</G><M>4</M>\n<R>1</R><G>q.1</G><M>3</M>\n");
    QStringList texts;
    for (const QString &line : f.applied)
        texts << line.mid(line.indexOf(QStringLiteral("<M>")));
    QCOMPARE(texts, QStringList({"<M>1</M>", "<M>2</M>", "<M>3</M>", "<M>old</M>", "<M>old</M>",
                                 "<M>4</M>"}));
}

void LinkTest::atATable() {
    // At a table the user line names the code (so a relay that forgot us lets us in again), the
    // room tag keeps all six digits, the relay's answers about tables go to their own handler and
    // not to the game, and going back to a room leaves the code behind.
    Fixture f;
    QStringList news;
    f.link.tableNews = [&](const QString &line) { news << line; };
    f.tick();
    f.link.enterTable(QStringLiteral("K7M2QX"), 123456);
    QCOMPARE(f.link.roomTag(), QStringLiteral("<#>123456</#>"));
    QVERIFY2(
        f.link.queued().contains("<R>5</R><E>Omens0</E><N>Player 1</N><I>0|0</I><#>123456</#>"
                                 "<W>-1</W><T>1400</T><C>K7M2QX</C>\n<R>25</R><#>123456</#>\n"),
        f.link.queued().constData());
    QCOMPARE(f.rejoins, 1);
    f.link.dropQueued();
    f.me.standIn = true;
    f.link.Send(5);
    QVERIFY(f.link.queued().contains("<C>K7M2QX</C><Y>1</Y>\n"));
    f.link.Send(0);
    f.tick(Fixture::reply(f.link.kCount()) + "<R>32</R><C>ABCDEF</C><#>2000</#>\n" +
           "<R>36</R><I>1</I><X>Blue is taken by Ann</X>\n");
    QCOMPARE(news.size(), 2);
    QVERIFY(f.applied.isEmpty());
    f.link.chooseRoomEntry(1);
    QCOMPARE(f.link.room(), 51);
    QVERIFY(f.link.tableCode().isEmpty());
    QVERIFY(f.link.queued().endsWith("<T>1400</T>\n<R>25</R><#>51</#>\n"));
}

QTEST_APPLESS_MAIN(LinkTest)
#include "tst_link.moc"
