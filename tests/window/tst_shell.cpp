/*
 * Exercises the client's main window, TfrmChat, through Qt Test, with each test building a fresh
 * window over a QTemporaryDir so settings, awards and logs land in a throwaway folder. Settings
 * tests write an Inifile.ini before construction, then either inspect the window's state directly
 * or close it and read the file back with IniFile to see what shutdown saved. Layout tests either
 * resize panels and call the resize handlers directly, or show the window and wait for it to be
 * exposed first, since the poll timer and the first layout pass only happen on show. Data-driven
 * tests pair a _data slot that adds rows with a body slot that reads them with QFETCH.
 */
#include "client/chrome.h"
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "game/inifile.h"
#include "net/platform.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <csignal>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace omens;

namespace {

// Replaces the settings file with the given text, truncating anything there before; a failed
// QVERIFY here only returns from this helper, so the calling test records the failure but keeps
// running.
void writeSettings(const QTemporaryDir &dir, const QByteArray &text) {
    QFile f(dir.filePath("Inifile.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Reads one key of the [Omens] section from the saved file, giving "<absent>" when the key is
// missing so a test can show that a key was never written.
QString iniValue(const QTemporaryDir &dir, const char *key) {
    IniFile ini(dir.filePath("Inifile.ini"));
    ini.load();
    return ini.readString("Omens", key, "<absent>");
}

} // namespace

// Qt Test runs each private slot as its own test; a slot named X_data supplies rows, and slot X
// runs once per row.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void baseFolderChoice();
    void readOnlyBaseFolderKeepsFilesInTheDataFolder();
    void firstStartWithoutSettings();
    void spectatorFromSettings();
    void seatFromSettings_data();
    void seatFromSettings();
    void settingsRoundTripThroughShutdown();
    void harvestSeatIsWrittenAndComesBackAsGreen();
    void relayAddressFromSettings_data();
    void relayAddressFromSettings();
    void secondShowResetsNothing();
    void delayHandlesEventsButNotForZero();
    void cardPlacesFollowThePanel_data();
    void cardPlacesFollowThePanel();
    void cardPlacesBesideTheLog_data();
    void cardPlacesBesideTheLog();
    void boardLayoutFromBoardSize();
    void splitterMovesOnlyTheDiscardPile();
    void maximiseAlternatesTheHint();
};

void ShellTest::baseFolderChoice() {
    // With the debugger flag false the given folder is kept and gets a trailing slash; with it
    // true, the Omens folder under the home argument is used instead, even though the given folder
    // already ended in a slash.
    QCOMPARE(chooseBaseDir("/opt/omens", false, "/home/ann"), QStringLiteral("/opt/omens/"));
    // Under a debugger the game keeps its files in the user's home, never beside a build.
    QCOMPARE(chooseBaseDir("/opt/omens/", true, "/home/ann"), QStringLiteral("/home/ann/Omens/"));
    // The test process itself must report that it is not traced; the forked child below gives the
    // traced case.
    QVERIFY(!underDebugger());
    // A traced process knows it: a child that asks to be traced by this test.
    const pid_t child = fork();
    // PTRACE_TRACEME makes this test process the child's tracer, and the SIGSTOP holds the child
    // until it is resumed; the exit code carries underDebugger's answer, with 0 meaning traced,
    // and _exit skips the exit handlers the child inherited.
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP); // the tracer sees the stop and lets the child go on
        _exit(underDebugger() ? 0 : 1);
    }
    QVERIFY(child > 0);
    int status = 0;
    // The first wait must see the child stopped by its own SIGSTOP; without PTRACE_CONT the traced
    // child would stay stopped and the second waitpid would not return.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSTOPPED(status));
    ptrace(PTRACE_CONT, child, nullptr, nullptr);
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(executableFolder().endsWith(u'/'));
    // The base folder is made when it is missing.
    QTemporaryDir dir;
    // The base folder and its missing parent are both created by the constructor, and the stored
    // path gains a trailing slash.
    TfrmChat w(dir.path() + QStringLiteral("/new/base"));
    QVERIFY(QFileInfo(dir.path() + QStringLiteral("/new/base")).isDir());
    QCOMPARE(w.state.sBaseDir, dir.path() + QStringLiteral("/new/base/"));
}

void ShellTest::readOnlyBaseFolderKeepsFilesInTheDataFolder() {
    // An installed client: pictures beside it in a folder it cannot write.
    QTemporaryDir dir;
    // The base path already ends in a slash, so it compares equal to the stored sBaseDir without
    // adding one.
    const QString base = dir.filePath("install/");
    // The user's folders, not made yet.
    const UserFolders user = xdgUserFolders(QProcessEnvironment(), dir.filePath("home"));
    QVERIFY(QDir().mkpath(base + "Cards"));
    QVERIFY(QFile::copy(QStringLiteral(OMENS_ASSET_DIR "/Cards/0.png"), base + "Cards/0.png"));
    // Everyone may read and list the folder but nobody may write, so files already inside stay
    // readable while new files cannot be created there.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(base, readOnly));
    // The guard gives the owner write access back on every way out of the test, a failed QVERIFY
    // included, so QTemporaryDir can remove the folder.
    auto restore = qScopeGuard([&] { QFile::setPermissions(base, readOnly | QFile::WriteOwner); });
    // Root may write there all the same; the client then chooses as an ordinary user would.
    const bool writable = ::geteuid() != 0 && folderWritable(base);
    QVERIFY(!writable);
    const UserFolders folders = chooseUserFolders(base, writable, user);
    {
        TfrmChat w(base, folders);
        // Scales the window's Delay waits down to a hundredth, so the ball placement and award
        // below settle quickly.
        w.setTimeScale(0.01);
        QCOMPARE(w.state.sBaseDir, base);
        QCOMPARE(w.state.sConfigDir, user.config);
        QCOMPARE(w.state.sDataDir, user.data);
        QCOMPARE(w.state.sStateDir, user.state);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The empty card place is the picture from beside the executable, not the stand-in.
        QCOMPARE(w.imgCard[0]->picture().size(), QSize(286, 400));
        // These steps give the window something to write into each of its three user folders,
        // which the checks after the block look for.
        w.state.sNames[6] = QStringLiteral("Ann");
        w.LogException(QStringLiteral("noted"));
        w.bAwardPending = true;
        w.PlaceBalls(QStringLiteral("1=69,2=70,3=71,4=72,9=89,10=90,11=91,12=92,"));
        // QTRY_VERIFY handles events while it polls, so the award may be cleared by queued work
        // rather than inside PlaceBalls itself.
        QTRY_VERIFY(!w.bAwardPending);
        w.close();
    }
    // The window was destroyed at the end of the block, so whatever it writes on close or
    // destruction is on disk before these checks.
    QVERIFY(QFile::exists(user.config + "Inifile.ini"));
    QVERIFY(QFile::exists(user.data + "Awards.ini"));
    QVERIFY(QFile::exists(user.state + "Exceptions/" + QDate::currentDate().toString("yyyy-MM-dd") +
                          ".txt"));
    // Nothing was written beside the executable.
    QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Cards"});
    // The next start reads its settings back from the config folder.
    TfrmChat again(base, folders);
    // The name put into entry 6 before closing comes back in entry 0, the entry the Nick setting
    // fills.
    QCOMPARE(again.state.sNames[0], QStringLiteral("Ann"));
}

void ShellTest::firstStartWithoutSettings() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    QCOMPARE(w.lblCaption->text(), QStringLiteral("Omens & Graces  v. 10-15"));
    QCOMPARE(w.lblCaption->pos(), QPoint(11, 7));
    QCOMPARE(w.lblCards->pos(), QPoint(728, 7));
    // Without settings, entries 0 to 3 and 6 to 9 hold the same four default names, and entry 5
    // the spectator.
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("Player %1").arg(i + 1);
        QCOMPARE(w.state.sNames[i], name);
        QCOMPARE(w.state.sNames[6 + i], name);
        QCOMPARE(w.btnPlayer[i]->text(), name);
        QCOMPARE(w.btnPlayerBoard[i]->text(), name);
    }
    QCOMPARE(w.state.sNames[5], QStringLiteral("a Spectator"));
    QCOMPARE(w.state.iSeat, 0);
    QCOMPARE(w.state.sIdent, QStringLiteral("Omens0"));
    // The room defaults to 50, and roomTag wraps that number in the tag form shown.
    QCOMPARE(w.link.room(), 50);
    QCOMPARE(w.link.roomTag(), QStringLiteral("<#>50</#>"));
    QCOMPARE(w.link.marker(), QStringLiteral("10"));
    QVERIFY(!w.btnNewGame->isHidden());
    QVERIFY(!w.btnSetup->isHidden());
    QVERIFY(!w.lblSelect->isHidden());
    QVERIFY(w.mnuVoice->isChecked());
    QVERIFY(w.mnuAnimation->isChecked());
    QCOMPARE(w.state.sWinDir, QStringLiteral("/usr/share/sounds/"));
    // The default window geometry when no settings file exists.
    QCOMPARE(w.geometry(), QRect(20, 70, 1460, 930));
    QVERIFY(!w.tmrChat->isActive()); // the poll timer waits for the first show
}

void ShellTest::spectatorFromSettings() {
    QTemporaryDir dir;
    // Icon picks the seat directly; seat 5 is the one whose default name is the spectator, and the
    // new-game and set-up buttons are hidden for it.
    writeSettings(dir, "[Omens]\nIcon=5\n");
    TfrmChat w(dir.path());
    QCOMPARE(w.state.iSeat, 5);
    QCOMPARE(w.state.sIdent, QStringLiteral("Omens5"));
    QVERIFY(w.btnNewGame->isHidden());
    QVERIFY(w.btnSetup->isHidden());
}

// Each row maps an Icon value to the seat read back: 4 and 9 both land on seat 3, and -1 falls
// back to seat 0.
void ShellTest::seatFromSettings_data() {
    QTest::addColumn<QByteArray>("icon");
    QTest::addColumn<int>("seat");
    QTest::newRow("blue") << QByteArray("1") << 1;
    QTest::newRow("harvest seat becomes green") << QByteArray("4") << 3;
    QTest::newRow("nine becomes green") << QByteArray("9") << 3;
    QTest::newRow("negative becomes yellow") << QByteArray("-1") << 0;
}

void ShellTest::seatFromSettings() {
    QFETCH(QByteArray, icon);
    QFETCH(int, seat);
    QTemporaryDir dir;
    writeSettings(dir, "[Omens]\nIcon=" + icon + "\n");
    TfrmChat w(dir.path());
    QCOMPARE(w.state.iSeat, seat);
    QCOMPARE(w.state.sIdent, QStringLiteral("Omens%1").arg(seat));
    // Only seat 0 shows the New Game button; every other seat hides it.
    QCOMPARE(w.btnNewGame->isHidden(), seat != 0);
}

void ShellTest::settingsRoundTripThroughShutdown() {
    QTemporaryDir dir;
    // Besides an unrelated [Extra] section, several values here are not accepted as written, and
    // after shutdown the file must hold what the window actually used.
    writeSettings(dir, "[Extra]\nKeep=me\n[Omens]\nNick=Bartholomew Smithe\nRoom=52\n"
                       "Players=2\nRivalry=0\nPanel=400\nVoice=0\n");
    {
        TfrmChat w(dir.path());
        // The nick is cut to its first 15 characters; room 52 comes back as 50, two players as 4
        // and rivalry off as on, while the panel width and voice off are taken as given.
        QCOMPARE(w.state.sNames[0], QStringLiteral("Bartholomew Smi"));
        QCOMPARE(w.link.room(), 50);
        QCOMPARE(w.state.iPlayers, 4);
        QVERIFY(w.state.bRivalry);
        QCOMPARE(w.pnlCards->width(), 400);
        QVERIFY(!w.mnuVoice->isChecked());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
    }
    // The saved file repeats the values in use, not the ones supplied, writes no Relay key since
    // none was set, and leaves the [Extra] section as it was.
    QCOMPARE(iniValue(dir, "Nick"), QStringLiteral("Bartholomew Smi"));
    QCOMPARE(iniValue(dir, "Room"), QStringLiteral("50"));
    QCOMPARE(iniValue(dir, "Players"), QStringLiteral("4"));
    QCOMPARE(iniValue(dir, "Rivalry"), QStringLiteral("1"));
    QCOMPARE(iniValue(dir, "Panel"), QStringLiteral("400"));
    QCOMPARE(iniValue(dir, "Voice"), QStringLiteral("0"));
    QCOMPARE(iniValue(dir, "Relay"), QStringLiteral("<absent>"));
    IniFile ini(dir.filePath("Inifile.ini"));
    ini.load();
    QCOMPARE(ini.readString("Extra", "Keep", {}), QStringLiteral("me"));
}

void ShellTest::harvestSeatIsWrittenAndComesBackAsGreen() {
    QTemporaryDir dir;
    {
        TfrmChat w(dir.path());
        // Seat 4 is set directly, bypassing the load-time mapping; closing saves it as Icon=4, and
        // the next load maps 4 to seat 3 as in the seatFromSettings rows.
        w.state.iSeat = 4;
        w.close();
    }
    QCOMPARE(iniValue(dir, "Icon"), QStringLiteral("4"));
    TfrmChat again(dir.path());
    QCOMPARE(again.state.iSeat, 3);
}

void ShellTest::relayAddressFromSettings_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("absent") << QByteArray() << "127.0.0.1" << 5500;
    QTest::newRow("host") << QByteArray("Relay=relay.example") << "relay.example" << 5500;
    QTest::newRow("host and port") << QByteArray("Relay=10.1.2.3:6000") << "10.1.2.3" << 6000;
    QTest::newRow("ipv6 and port") << QByteArray("Relay=[::1]:6000") << "::1" << 6000;
    // Refused (and logged): the default relay.
    QTest::newRow("bad port") << QByteArray("Relay=h:99999") << "127.0.0.1" << 5500;
}

void ShellTest::relayAddressFromSettings() {
    QFETCH(QByteArray, line);
    QFETCH(QString, host);
    QFETCH(int, port);
    QTemporaryDir dir;
    writeSettings(dir, "[Omens]\n" + line + "\n");
    TfrmChat w(dir.path());
    QCOMPARE(w.state.sRelayHost, host);
    // The port is cast to int because QCOMPARE needs both sides to have the same type.
    QCOMPARE(int(w.state.iRelayPort), port);
}

void ShellTest::secondShowResetsNothing() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // These values exist only after the first show; the test changes some of them and shows again
    // to prove that a second show event does not rerun that set-up.
    QCOMPARE(w.balls[4], 2);
    QCOMPARE(w.balls[16], 53);
    QCOMPARE(w.cmbRoom->count(), 2);
    QCOMPARE(w.cmbRoom->itemText(1), QStringLiteral("2 Omens & Graces"));
    QVERIFY(w.tmrChat->isActive());
    QCOMPARE(w.tmrChat->interval(), 250);
    QCOMPARE(w.hands[32], -1); // the first layout pass turns the set-up mark 5 into -1
    w.balls[1] = 10;
    w.hands[5] = 7;
    w.cmbRoom->setCurrentIndex(1);
    // Hiding and showing again delivers another show event to the same window; the changed ball,
    // hand and room choice must survive it.
    w.hide();
    w.show();
    QCOMPARE(w.balls[1], 10);
    QCOMPARE(w.hands[5], 7);
    QCOMPARE(w.cmbRoom->currentIndex(), 1);
}

void ShellTest::delayHandlesEventsButNotForZero() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    bool fired = false;
    QTimer::singleShot(0, &w, [&] { fired = true; });
    // Delay(0) returns without handling events, so the zero-time single shot has not fired;
    // Delay(0.2) handles events and waits at least 200 ms, which makes the argument seconds. After
    // setTimeScale(0.1), one second takes about 100 ms, and the 900 bound shows the scale was
    // applied.
    w.Delay(0);
    QVERIFY(!fired);
    QElapsedTimer clock;
    clock.start();
    w.Delay(0.2f);
    QVERIFY(fired);
    QVERIFY(clock.elapsed() >= 200);
    w.setTimeScale(0.1);
    clock.restart();
    w.Delay(1.0f);
    QVERIFY(clock.elapsed() >= 100 && clock.elapsed() < 900);
}

void ShellTest::cardPlacesFollowThePanel_data() {
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QSize>("card");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("third");
    QTest::newRow("tall cards limited by the height")
        << QSize(465, 900) << QSize(218, 299) << 226 << 300;
    QTest::newRow("cards as wide as half the panel")
        << QSize(400, 1000) << QSize(192, 274) << 204 << 333;
}

void ShellTest::cardPlacesFollowThePanel() {
    QFETCH(QSize, panel);
    QFETCH(QSize, card);
    QFETCH(int, x2);
    QFETCH(int, third);
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    // With the game log off the cards get the whole panel; the window is never shown here, so the
    // handler is called directly rather than waiting for a resize event.
    w.mnuGameLog->setChecked(false);
    w.pnlCards->resize(panel);
    w.pnlCardsResize();
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(w.imgCard[i]->size(), card);
        // i % 2 picks the column and i / 2 the row, so card 3 sits at (x2, third).
        QCOMPARE(w.imgCard[i]->pos(), QPoint(i % 2 ? x2 : 5, (i / 2) * third));
    }
}

void ShellTest::cardPlacesBesideTheLog_data() {
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QSize>("card");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rowStep");
    // Columns step by the card width plus 4 and rows by the card height plus 1: card 4 of three
    // columns sits at (5 + 182, 245) = (187, 245).
    QTest::newRow("three rows of two") << QSize(465, 900) << QSize(153, 209) << 2 << 210;
    QTest::newRow("two rows of three") << QSize(700, 700) << QSize(178, 244) << 3 << 245;
}

// The log takes the panel's lower part and the cards the larger of the two arrangements above.
void ShellTest::cardPlacesBesideTheLog() {
    QFETCH(QSize, panel);
    QFETCH(QSize, card);
    QFETCH(int, columns);
    QFETCH(int, rowStep);
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    QVERIFY(w.mnuGameLog->isChecked());
    w.pnlCards->resize(panel);
    w.pnlCardsResize();
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(w.imgCard[i]->size(), card);
        QCOMPARE(w.imgCard[i]->pos(),
                 QPoint(5 + (i % columns) * (card.width() + 4), (i / columns) * rowStep));
        // QRect::bottom is inclusive, so each card ends above the log's top edge, and the log's
        // last row is the panel's last pixel row, height - 1.
        QVERIFY(w.imgCard[i]->geometry().bottom() < w.pnlLog->y());
    }
    QCOMPARE(w.pnlLog->geometry().bottom(), panel.height() - 1);
}

void ShellTest::boardLayoutFromBoardSize() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A wide board area: the square is as high as the area.
    w.imgBoard->resize(1300, 1000);
    // Putting the mark 5 back before this layout pass shows that pnlTopResize itself turns it into
    // -1.
    w.hands[32] = 5;
    w.pnlTopResize();
    // In a 1300x1000 area the board square is limited by the height, so it is 1000.
    QCOMPARE(w.iBoardSize, 1000);
    QCOMPARE(w.hands[32], -1);
    QCOMPARE(w.btnPlayerBoard[0]->y(), 660);
    QCOMPARE(w.btnPlayerBoard[2]->y(), 315);
    // QRect::right is one less than x + width, so adding 1 gives the button's outer edge; likewise
    // 1 is added to both axes of each centre below, since QRect::center rounds toward the top
    // left.
    QCOMPARE(w.btnPlayerBoard[1]->geometry().right() + 1, 353);
    QCOMPARE(w.btnPlayerBoard[3]->x(), 650);
    QCOMPARE(w.imgHeroY->size(), QSize(160, 224));
    // The hero picture sits one pixel above the board's bottom: y = 1000 - 224 - 1 = 775.
    QCOMPARE(w.imgHeroY->pos(), QPoint(420, 1000 - 224 - 1));
    // Every piece is centred on its cell.
    QCOMPARE(w.imgBall[0]->geometry().center() + QPoint(1, 1), QPoint(369, 794)); // cell 75
    QCOMPARE(w.imgBall[3]->geometry().center() + QPoint(1, 1), QPoint(416, 669)); // cell 2
    // A ball's help context is the number of the cell it sits on.
    QCOMPARE(w.imgBall[3]->helpContext(), 2);
    QCOMPARE(w.imgRule->size(), QSize(714, 1000));
    // The rule picture is centred across the 1000-pixel square: (1000 - 714) / 2 = 143.
    QCOMPARE(w.imgRule->x(), 143);
}

void ShellTest::splitterMovesOnlyTheDiscardPile() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.PlaceCards(QStringLiteral("34=25,35=26,36=27,37=28,"));
    const int size = w.iBoardSize;
    const int boardWidth = w.imgBoard->width(), cardsWidth = w.pnlCards->width();
    const int splitAt = w.pnlSplit->x();
    // After the 300-pixel drag the board area will be narrower than tall, so the later relayout
    // has to shrink the board square.
    QVERIFY(boardWidth - 300 < w.imgBoard->height());
    // Everything placed from the board's size.
    QList<QWidget *> placed{w.imgHeroY, w.imgHeroB, w.imgHeroR, w.imgHeroG, w.lblSelect};
    for (ImageControl *ball : w.imgBall)
        placed << ball;
    for (QPushButton *button : w.btnPlayerBoard)
        placed << button;
    QList<QRect> before;
    for (QWidget *widget : placed)
        before << widget->geometry();

    // The user drags the splitter 300 pixels to the left and lets it go.
    QWindow *window = w.windowHandle();
    // The press, moves and release are sent to the QWindow, so the grip point is mapped into
    // window coordinates first.
    const QPoint grip = w.pnlSplit->mapTo(&w, w.pnlSplit->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    QTest::mouseMove(window, grip - QPoint(150, 0));
    QTest::mouseMove(window, grip - QPoint(300, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, grip - QPoint(300, 0));

    // The board area is narrower than tall now, the hand wider.
    QTRY_COMPARE(w.pnlSplit->x(), splitAt - 300);
    QCOMPARE(w.imgBoard->width(), boardWidth - 300);
    QCOMPARE(w.pnlCards->width(), cardsWidth + 300);
    QCOMPARE(w.pnlCards->x(), w.pnlSplit->x() + w.pnlSplit->width());
    // The discard pile, its caption and the double-card picture follow the splitter.
    QCOMPARE(w.imgDiscard->x(), w.pnlSplit->x() - w.imgDiscard->width() - 5);
    QCOMPARE(w.imgDouble->x(), w.imgDiscard->x());
    QCOMPARE(w.imgDouble->size(), w.imgDiscard->size());
    QCOMPARE(w.lblDiscard->x(), w.pnlSplit->x() - 125);
    // Nothing else moves, and the board keeps its size until the board panel is resized.
    QCOMPARE(w.iBoardSize, size);
    for (int i = 0; i < placed.size(); ++i)
        QCOMPARE(placed[i]->geometry(), before[i]);

    // The next window resize lays the board out for its narrower area.
    w.resize(w.width(), w.height() + 1);
    QTRY_COMPARE(w.iBoardSize, w.imgBoard->width());
    QVERIFY(w.iBoardSize < size);
    QVERIFY(w.imgBall[0]->geometry() != before[placed.indexOf(w.imgBall[0])]);
}

void ShellTest::maximiseAlternatesTheHint() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.btnMaximize, Qt::LeftButton);
    // Each click on the button switches its tooltip between Normalize and Maximize.
    QCOMPARE(w.btnMaximize->toolTip(), QStringLiteral("Normalize"));
    QTest::mouseClick(w.btnMaximize, Qt::LeftButton);
    QCOMPARE(w.btnMaximize->toolTip(), QStringLiteral("Maximize"));
}

// QTEST_MAIN supplies main with an application object, and the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
