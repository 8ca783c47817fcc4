/*
 * Checks the tokenizers, which cut the leading token off a QString in place and return it, and the
 * exception log, which appends time-stamped lines to one file per day. CutWord splits at '=', ','
 * or a blank, and at '|' only when none of these is present. CutItem ignores '=', and CutInt reads
 * its cut token as an int, giving 0 when it is not one. Pair lists such as "slot=value," are read
 * by cutting an item and then an integer from that item.
 */
#include "game/exceptionlog.h"
#include "game/tokens.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

class TokensTest : public QObject {
    Q_OBJECT
private slots:
    void cutWord_data();
    void cutWord();
    void cutItem_data();
    void cutItem();
    void cutInt_data();
    void cutInt();
    void pairListReadItemByItem();
    void cutIntKeepsAtMost1000Characters();
    void exceptionLogAppendsDailyLines();
    void exceptionLogNeverFails();
};

void TokensTest::cutWord_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    QTest::newRow("command word") << "balls=1=75,2=76,"
                                  << "balls"
                                  << "1=75,2=76,";
    // A '=' in first place stays in the token and the comma ends it, so the token here is not
    // empty.
    QTest::newRow("leading = does not count") << "=ab,c"
                                              << "=ab"
                                              << "c";
    QTest::newRow("sentence") << "speak=The game is starting."
                              << "speak"
                              << "The game is starting.";
    QTest::newRow("no separator") << "refresh"
                                  << "refresh"
                                  << "";
    QTest::newRow("blank") << "name 2"
                           << "name"
                           << "2";
    QTest::newRow("bar as last resort") << "a|b"
                                        << "a"
                                        << "b";
    // Blanks and a tab around the rest are trimmed off, so the next cut starts right at the value.
    QTest::newRow("rest is trimmed") << "mode=  4 \t"
                                     << "mode"
                                     << "4";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TokensTest::cutWord() {
    QFETCH(QString, list);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    QCOMPARE(CutWord(list), token);
    QCOMPARE(list, rest);
}

void TokensTest::cutItem_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    QTest::newRow("value then pair") << "75,2=76,"
                                     << "75"
                                     << "2=76,";
    QTest::newRow("= is no separator") << "1=75,2=76,"
                                       << "1=75"
                                       << "2=76,";
    QTest::newRow("blank") << "a b"
                           << "a"
                           << "b";
    QTest::newRow("bar") << "a|b"
                         << "a"
                         << "b";
    QTest::newRow("last item") << "7"
                               << "7"
                               << "";
}

void TokensTest::cutItem() {
    QFETCH(QString, list);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    QCOMPARE(CutItem(list), token);
    QCOMPARE(list, rest);
}

void TokensTest::cutInt_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("rest");
    QTest::newRow("item list") << "2,36" << 2 << "36";
    QTest::newRow("last item") << "36" << 36 << "";
    QTest::newRow("leading comma") << ",5" << 0 << "5";
    // A token that is not a number gives 0 but is still removed, so the list still moves on.
    QTest::newRow("not a number") << "x=5" << 0 << "5";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("pair gives the slot") << "1=75,2=76," << 1 << "75,2=76,";
    // The expected rest shows that CutInt cuts at the '=' before the comma: "75,2" is not a
    // number, so it gives 0 and leaves "76,". This is why pair lists are cut an item at a time
    // first.
    QTest::newRow("second call on a pair list") << "75,2=76," << 0 << "76,";
    QTest::newRow("negative") << "-1,4" << -1 << "4";
    // For CutInt a bar does not split, so "3|4" is one token that is not a number, and the list is
    // used up.
    QTest::newRow("bar is no separator") << "3|4" << 0 << "";
    QTest::newRow("blank") << "12 13" << 12 << "13";
}

void TokensTest::cutInt() {
    QFETCH(QString, list);
    QFETCH(int, value);
    QFETCH(QString, rest);
    QCOMPARE(CutInt(list), value);
    QCOMPARE(list, rest);
}

void TokensTest::pairListReadItemByItem() {
    // Pair lists are read an item at a time: the item gives the slot, the rest the value.
    QString list = QStringLiteral("1=75,2=76,40=-1,");
    QList<QPair<int, QString>> pairs;
    // Each pass takes one "slot=value" item. The loop ends once CutItem has taken the trailing
    // comma and left the list empty.
    while (!list.isEmpty()) {
        QString item = CutItem(list);
        const int slot = CutInt(item);
        pairs.append({slot, item});
    }
    const QList<QPair<int, QString>> expected{
        {1, QStringLiteral("75")}, {2, QStringLiteral("76")}, {40, QStringLiteral("-1")}};
    QCOMPARE(pairs, expected);
}

void TokensTest::cutIntKeepsAtMost1000Characters() {
    // Once the "1" is cut, 1200 nines remain, and the rest is cut down to 1000 characters.
    QString list = QStringLiteral("1,") + QString(1200, u'9');
    QCOMPARE(CutInt(list), 1);
    QCOMPARE(list.size(), 1000);
}

void TokensTest::exceptionLogAppendsDailyLines() {
    QTemporaryDir dir;
    // The nested folders do not exist yet, so LogException has to create the whole path down to
    // Exceptions/.
    const QString base = dir.path() + QStringLiteral("/nested/base/");
    LogException(base, QStringLiteral("first"));
    LogException(base, QStringLiteral("second"));
    // The file is named after today's date as yyyy-MM-dd, so both calls write to the same file and
    // the second appends.
    QFile file(base + QStringLiteral("Exceptions/") +
               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(".txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3); // two lines and the empty text after the last line end
    // Each line holds a time stamp to the millisecond, then ": ", the text, and a CR before the
    // LF.
    const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d: (\\w+)\\r$"));
    QCOMPARE(stamp.match(QString::fromUtf8(lines[0])).captured(1), QStringLiteral("first"));
    QCOMPARE(stamp.match(QString::fromUtf8(lines[1])).captured(1), QStringLiteral("second"));
}

void TokensTest::exceptionLogNeverFails() {
    QTemporaryDir dir;
    // A file where the folder should be: the line is lost, quietly.
    QFile blocker(dir.path() + QStringLiteral("/Exceptions"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogException(dir.path() + u'/', QStringLiteral("lost"));
    // LogException returns without throwing and writes nothing into the blocking file, so its size
    // stays 0.
    QCOMPARE(QFileInfo(blocker).size(), 0);
}

QTEST_APPLESS_MAIN(TokensTest)
#include "tst_tokens.moc"
