// What a player who does not listen has: the caption line, the game log and the line to the
// table, in a real window driven by keys.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "game/inifile.h"
#include "windowclient.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

using namespace omens;

namespace {

QString line(const QString &command, int seat = 1) {
    return QStringLiteral("<R>1</R><E>Omens%1</E><#>50</#><F>0</F><M>%2</M>")
        .arg(seat)
        .arg(command);
}

QRect inWindow(const QWidget *widget, const QWidget *window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

} // namespace

class CaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void captionFollowsThePhraseAndClears();
    void logReadsTheRoomAndNewGameClearsIt();
    void logKeyAndLayout_data();
    void logKeyAndLayout();
    void lineToTheTable_data();
    void lineToTheTable();
    void lineToTheTableIsBounded();
    void screenReaderReadsTheLog();
};

// Shown whether the voice is on or off, two phrases at most, gone after a while.
void CaptionsTest::captionFollowsThePhraseAndClears() {
    WindowClient c;
    c.w->mnuVoice->setChecked(false);
    c.w->SayIt(QStringLiteral("Your turn Blue"));
    QCOMPARE(c.w->captionText(), QStringLiteral("Your turn Blue"));
    QVERIFY(c.w->lblSpoken->isVisible());
    c.w->SayIt(QStringLiteral("Blue must skip a turn."));
    c.w->SayIt(QStringLiteral("Take another turn."));
    QCOMPARE(c.w->captionText(), QStringLiteral("Blue must skip a turn.\nTake another turn."));
    // The same phrase again (not heard again) is shown again.
    c.w->SayIt(QStringLiteral("Take another turn."));
    QCOMPARE(c.w->captionText(), QStringLiteral("Blue must skip a turn.\nTake another turn."));
    QTRY_COMPARE_WITH_TIMEOUT(c.w->captionText(), QString(), 2000);
    // A refusal of the rules is shown and kept in the log with its reason.
    c.w->SayIt(QStringLiteral("You must skip a turn."));
    QCOMPARE(c.w->captionText(), QStringLiteral("You must skip a turn."));
    QCOMPARE(c.w->logShown().last(), QStringLiteral("Refused: You must skip a turn."));
}

void CaptionsTest::logReadsTheRoomAndNewGameClearsIt() {
    WindowClient c;
    c.w->state.sNames = {"Yellow", "Blue", "Red", "Green", {}, "a Spectator"};
    c.w->DoMessage(line("[speak=The game is starting.]", 0));
    c.w->DoMessage(line("[cards=34=25,35=26,36=27,37=28,39=1,42=4,43=1,32=-1,]", 0));
    c.w->DoMessage(line("[cards=33=2,]", 0));
    c.w->DoMessage(line("[cards=31=6,32=1,]"));
    c.w->DoMessage(line("[balls=5=2,]"));
    QCOMPARE(c.w->logShown(),
             QStringList({"The game is starting.", "Yellow passed the turn to Blue.",
                          "Blue played Omen 6 and moved a column from its start to cell 2."}));
    QCOMPARE(c.w->lstLog->count(), 3);
    c.w->DoMessage(line("[speak=The game is starting.]", 0));
    QCOMPARE(c.w->logShown(), QStringList{"The game is starting."});

    // A long log keeps its newest entry in sight.
    for (int i = 0; i < 60; ++i)
        c.w->DoMessage(
            line(QStringLiteral("[speak=Blue: line %1 of a long talk about the game]").arg(i)));
    QListWidget *list = c.w->lstLog;
    QTRY_VERIFY(
        list->viewport()->rect().contains(list->visualItemRect(list->item(list->count() - 1))));
}

void CaptionsTest::logKeyAndLayout_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1200") << QSize(1920, 1200);
}

// L shows and hides the log; shown, it covers no card place, the caption line covers neither
// the board nor the hand, and the choice is kept.
void CaptionsTest::logKeyAndLayout() {
    QFETCH(QSize, size);
    WindowClient c;
    TfrmChat *w = c.w.get();
    w->resize(size);
    QTRY_COMPARE(w->size(), size);
    QVERIFY(w->pnlLog->isVisible());
    const QRect caption = inWindow(w->lblSpoken, w);
    QVERIFY(!caption.intersects(inWindow(w->pnlTop, w)));
    QVERIFY(w->rect().contains(caption));
    auto checkCards = [&] {
        for (ImageControl *card : w->imgCard) {
            const QRect place = inWindow(card, w);
            QVERIFY(inWindow(w->pnlCards, w).contains(place));
            if (w->pnlLog->isVisible()) QVERIFY(!place.intersects(inWindow(w->pnlLog, w)));
            // Still a card a person can read.
            QVERIFY2(card->height() >= 150, qPrintable(QString::number(card->height())));
        }
    };
    checkCards();
    w->activateWindow();
    w->setFocus();
    QTest::keyClick(w, Qt::Key_L);
    QVERIFY(!w->pnlLog->isVisible());
    QVERIFY(!w->mnuGameLog->isChecked());
    checkCards();
    QVERIFY(w->mnuPUCards->actions().contains(w->mnuGameLog));
    w->WriteIniFile();
    QCOMPARE(readClientSettings(w->settingsPath()).gameLog, false);
    QTest::keyClick(w, Qt::Key_L);
    QVERIFY(w->pnlLog->isVisible());
}

void CaptionsTest::lineToTheTable_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("plain") << "Good luck, all!"
                           << "[speak=Yellow: Good luck, all!]";
    QTest::newRow("brackets and tags") << "x] [balls=1=2,] <M>y</M>"
                                       << "[speak=Yellow: x) (balls=1=2,) (M)y(/M)]";
    QTest::newRow("bars and breaks") << "a||b\r\nc\td"
                                     << "[speak=Yellow: a//b c d]";
    QTest::newRow("a new game's word") << "Starting soon?"
                                       << "[speak=Yellow: start-ing soon?]";
    QTest::newRow("too long") << QString(300, u'z')
                              << "[speak=Yellow: " + QString(TfrmChat::kTableLineMax, u'z') + "]";
}

// Typed under the log and sent with Enter: a sentence every client speaks, old ones too, that
// never breaks the line it travels in.
void CaptionsTest::lineToTheTable() {
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    WindowClient c;
    c.w->state.iSeat = 0;
    c.w->state.sNames[0] = QStringLiteral("Yellow");
    c.w->edtSay->setFocus();
    c.w->edtSay->setMaxLength(1000); // what arrives by paste is cut by the sender too
    c.w->edtSay->setText(typed);
    QTest::keyClick(c.w->edtSay, Qt::Key_Return);
    QVERIFY(c.w->edtSay->text().isEmpty());
    QCOMPARE(c.commands().last(), sent);
    const QString said = sent.mid(7, sent.size() - 8);
    QCOMPARE(c.w->logShown().last(), said);
    QCOMPARE(c.w->captionText().split(u'\n').last(), said);
    // The line reads back as the one speak command it is.
    const std::optional<GameCommand> command = decode(sent);
    QVERIFY(command && command->kind == CommandKind::Speak);
}

void CaptionsTest::lineToTheTableIsBounded() {
    WindowClient c;
    c.w->edtSay->setFocus();
    // Nothing to say sends nothing.
    QTest::keyClicks(c.w->edtSay, QStringLiteral("   "));
    QTest::keyClick(c.w->edtSay, Qt::Key_Return);
    QVERIFY(c.commands().isEmpty());
    c.w->edtSay->clear();
    for (int i = 0; i < TfrmChat::kTableLinesPerWindow; ++i) {
        QTest::keyClicks(c.w->edtSay, QStringLiteral("hello %1").arg(i));
        QTest::keyClick(c.w->edtSay, Qt::Key_Return);
    }
    QCOMPARE(c.commands().size(), TfrmChat::kTableLinesPerWindow);
    QTest::keyClicks(c.w->edtSay, QStringLiteral("one more"));
    QTest::keyClick(c.w->edtSay, Qt::Key_Return);
    QCOMPARE(c.commands().size(), TfrmChat::kTableLinesPerWindow);
    QCOMPARE(c.w->edtSay->text(), QStringLiteral("one more")); // kept for later
    QVERIFY(c.w->captionText().endsWith(QStringLiteral("Wait a moment before saying more.")));
    QTRY_COMPARE(c.lastSaid(), QStringLiteral("Wait a moment before saying more."));
    // Typed game keys stay in the box.
    QVERIFY(c.w->mnuGameLog->isChecked());
    QTest::keyClick(c.w->edtSay, Qt::Key_L);
    QVERIFY(c.w->mnuGameLog->isChecked());
}

// What a screen reader reads: the log as a list of its entries, the newest as the list's news
// (told to a listening reader as it changes), and the caption line by its phrase.
void CaptionsTest::screenReaderReadsTheLog() {
    WindowClient c;
    c.w->DoMessage(line("[speak=Blue: hello]"));
    c.w->DoMessage(line("[speak=Red: hi]", 2));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(c.w->lstLog);
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Game log"));
    QCOMPARE(list->text(QAccessible::Description), QStringLiteral("Red: hi"));
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface *child = list->child(i)) read << child->text(QAccessible::Name);
    QVERIFY2(read.contains(QStringLiteral("Blue: hello")), qPrintable(read.join(u'|')));
    QVERIFY(read.contains(QStringLiteral("Red: hi")));
    QAccessibleInterface *caption = QAccessible::queryAccessibleInterface(c.w->lblSpoken);
    QVERIFY(caption);
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("Spoken: Red: hi"));
}

QTEST_MAIN(CaptionsTest)
#include "tst_captions.moc"
