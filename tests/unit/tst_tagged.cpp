/*
 * Checks the tagged-field helpers. AddS and AddI wrap a value as <T>value</T> with a one-character
 * tag. GetS and GetI read the first such field back as text or as an integer, KillS removes it
 * from a line, and GroomMessage turns CR LF into a double bar that GetS turns back. The cases pin
 * the edge rules: a missing, unclosed or reversed field reads as empty or 0, and KillS then leaves
 * the line as it was.
 */
#include "game/tagged.h"

#include <QTest>

using namespace omens;

class TaggedTest : public QObject {
    Q_OBJECT
private slots:
    void writers();
    void getS_data();
    void getS();
    void getI_data();
    void getI();
    void killS_data();
    void killS();
    void groomRoundTrip();
};

void TaggedTest::writers() {
    // An empty value gives an empty string, not an empty pair of tags, so an empty field adds
    // nothing to a line.
    QCOMPARE(AddS(QString(), u'M'), QString());
    QCOMPARE(AddS(QStringLiteral("[speak=Hello]"), u'M'), QStringLiteral("<M>[speak=Hello]</M>"));
    QCOMPARE(AddI(0, u'K'), QStringLiteral("<K>0</K>"));
    QCOMPARE(AddI(-1, u'#'), QStringLiteral("<#>-1</#>"));
    QCOMPARE(GetI(AddI(-1, u'#'), u'#'), -1);
}

void TaggedTest::getS_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QChar>("tag");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "<R>1</R><M>[balls=1=75,]</M>" << QChar(u'M') << "[balls=1=75,]";
    QTest::newRow("absent") << "<R>1</R>" << QChar(u'M') << "";
    QTest::newRow("twice gives the first") << "<N>Ann</N><N>Bob</N>" << QChar(u'N') << "Ann";
    QTest::newRow("closing before opening") << "</N>x<N>Ann" << QChar(u'N') << "";
    QTest::newRow("no closing tag") << "<N>Ann" << QChar(u'N') << "";
    QTest::newRow("empty field") << "<N></N>" << QChar(u'N') << "";
    QTest::newRow("bars become a line break") << "<M>a||b</M>" << QChar(u'M') << "a\r\nb";
    // The first two bars pair up into CR LF and the third stays as text, so bars are matched from
    // the left.
    QTest::newRow("three bars") << "<M>a|||b</M>" << QChar(u'M') << "a\r\n|b";
    QTest::newRow("leading and trailing breaks go") << "<M>||x||</M>" << QChar(u'M') << "x";
    QTest::newRow("four bars are nothing") << "<M>||||</M>" << QChar(u'M') << "";
    // Of the two leading breaks only one is stripped, so the trim takes a single break from each
    // end, not every break.
    QTest::newRow("only one leading break goes") << "<M>||||x</M>" << QChar(u'M') << "\r\nx";
    QTest::newRow("markup characters inside") << "<M>[a<b>=c,]</M>" << QChar(u'M') << "[a<b>=c,]";
    // A CR after the closing tag lies outside the field and never reaches the value.
    QTest::newRow("line end after the field") << "<L>ab</L>\r" << QChar(u'L') << "ab";
    QTest::newRow("room tag") << "<E>Omens1</E><#>51</#>" << QChar(u'#') << "51";
}

void TaggedTest::getS() {
    QFETCH(QString, line);
    QFETCH(QChar, tag);
    QFETCH(QString, value);
    QCOMPARE(GetS(line, tag), value);
}

void TaggedTest::getI_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << "<K>7</K>" << 7;
    QTest::newRow("between blanks") << "<K> 42 </K>" << 42;
    // After trimming, anything but a sign and digits gives 0, and so does an eleven-digit value
    // too large for an int; both int limits in the next rows are read exactly.
    QTest::newRow("letter inside") << "<K>4a2</K>" << 0;
    QTest::newRow("eleven digits") << "<K>12345678901</K>" << 0;
    QTest::newRow("largest") << "<K>2147483647</K>" << 2147483647;
    QTest::newRow("smallest") << "<K>-2147483648</K>" << int(-2147483648LL);
    QTest::newRow("absent") << "<Q>1</Q>" << 0;
    QTest::newRow("empty") << "<K></K>" << 0;
    QTest::newRow("sign alone") << "<K>-</K>" << 0;
}

void TaggedTest::getI() {
    QFETCH(QString, line);
    QFETCH(int, value);
    QCOMPARE(GetI(line, u'K'), value);
}

void TaggedTest::killS_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    QTest::newRow("middle field") << "<R>1</R><K>3</K><L>ab</L>"
                                  << "<R>1</R><L>ab</L>";
    QTest::newRow("only the first") << "<K>1</K><K>2</K>"
                                    << "<K>2</K>";
    QTest::newRow("absent") << "<R>1</R>"
                            << "<R>1</R>";
    // With the closing tag ahead of the opening one there is no field, so the line comes back
    // unchanged, as GetS gives empty for the same shape.
    QTest::newRow("closing before opening") << "</K>x<K>"
                                            << "</K>x<K>";
}

void TaggedTest::killS() {
    QFETCH(QString, line);
    QFETCH(QString, result);
    QCOMPARE(KillS(line, u'K'), result);
}

void TaggedTest::groomRoundTrip() {
    QCOMPARE(GroomMessage(QStringLiteral("a\r\nb")), QStringLiteral("a||b"));
    // Lone CR or LF are left alone.
    QCOMPARE(GroomMessage(QStringLiteral("a\rb\nc")), QStringLiteral("a\rb\nc"));
    const QString text = QStringLiteral("first\r\nsecond\r\nthird");
    // The text has breaks only inside it, none at either end, because GetS would drop a leading or
    // trailing one and the round trip would not match.
    QCOMPARE(GetS(AddS(GroomMessage(text), u'M'), u'M'), text);
}

QTEST_APPLESS_MAIN(TaggedTest)
#include "tst_tagged.moc"
