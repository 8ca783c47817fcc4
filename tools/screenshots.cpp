// Takes the README's pictures from real windows: four clients play a game through a real relay
// (the same players the whole-game tests use), and the windows are photographed mid-game; then
// one client plays against three computer players started from its setup dialog.
//
//   omens_shots --out DIR [--turns N]
//
// Run it on a display (scripts/screenshots.sh starts Xvfb when there is none).
#include "client/computerplayers.h"
#include "client/frmchatprop.h"
#include "client/imagecontrol.h"
#include "gamebot.h"
#include "harness.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace omens;
using namespace omens::test;

namespace {

bool save(const QPixmap &picture, const QString &file) {
    if (picture.isNull() || !picture.save(file)) {
        qCritical().noquote() << "cannot write" << file;
        return false;
    }
    qInfo().noquote() << "wrote" << file << picture.width() << "x" << picture.height();
    return true;
}

// The whole screen area a window and its pop-ups cover, as a user sees it.
QPixmap screenArea(const QRect &area) {
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                        area.height());
}

// One player at Yellow against three computer players (omens-bot beside this program): the
// setup dialog with its marks, then Yellow's window a few turns into the game.
bool computerGame(const QString &out, int turns) {
    Harness net;
    if (!net.startRelay()) return false;
    ClientOptions client;
    client.names = {"Athena", "Hermes", "Ares", "Demeter"};
    client.assetDir = QCoreApplication::applicationDirPath();
    TfrmChat &yellow = net.addClient(client);
    yellow.computerPlayers->pace = 100;
    yellow.move(0, 0);
    yellow.resize(1460, 930);
    if (!net.waitJoined(30000)) return false;
    QTest::mouseClick(yellow.btnSetup, Qt::LeftButton);
    TfrmChatProp *dialog = yellow.frmChatProp;
    if (!dialog) return false;
    QTest::mouseClick(dialog->btnPreset[0], Qt::LeftButton);
    for (int seat = 1; seat < 4; ++seat)
        dialog->chkComputer[size_t(seat)]->setChecked(true);
    dialog->move(40, 40);
    QTest::qWait(600);
    bool ok = save(screenArea(dialog->frameGeometry()), out + "/setup.png");
    dialog->close();
    if (!net.waitUntil([&] { return yellow.computerPlayers->runningCount() == 3; })) return false;
    QTest::mouseClick(yellow.btnNewGame, Qt::LeftButton);
    GameBot bot(net, {0, -1, -1, -1}, {0, 1, 2, 3});
    if (!bot.playSeatTurns(0, turns)) {
        qCritical().noquote() << bot.failure();
        return false;
    }
    yellow.raise();
    yellow.activateWindow();
    QTest::qWait(800);
    ok = save(screenArea(yellow.frameGeometry()), out + "/computer.png") && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({"out", "Folder for the pictures.", "dir", "docs"});
    options.addOption({"turns", "Turns to play before the pictures.", "n", "36"});
    options.process(app);
    const QString out = options.value("out");
    QDir().mkpath(out);

    Harness net;
    if (!net.startRelay()) {
        qCritical() << "the relay did not start";
        return 1;
    }
    const std::array<QString, 4> names{"Athena", "Hermes", "Ares", "Demeter"};
    for (int seat = 0; seat < 4; ++seat) {
        ClientOptions client;
        client.seat = seat;
        client.names = names;
        client.assetDir = QCoreApplication::applicationDirPath();
        net.addClient(client);
    }
    if (!net.waitJoined(30000) || !startPresetGame(net, 0)) {
        qCritical() << "the game did not start";
        return 1;
    }
    GameBot bot(net, {0, 1, 2, 3}, {0, 1, 2, 3});
    bot.playGraces({21, 22});
    if (!bot.playTurns(options.value("turns").toInt())) {
        qCritical().noquote() << bot.failure();
        return 1;
    }

    // Blue's window, a game in progress, in front at the product's first size.
    TfrmChat &blue = net.client(1);
    for (int i = 0; i < net.count(); ++i)
        if (i != 1) net.client(i).hide();
    blue.move(0, 0);
    blue.resize(1460, 930);
    blue.raise();
    blue.activateWindow();
    QTest::qWait(800);
    bool ok = save(screenArea(blue.frameGeometry()), out + "/screenshot.png");

    // The caption line and the game log on a small screen, after a word to the table.
    blue.setTimeScale(1.0); // the caption stays as long as it does in play
    net.client(0).sayToTable(QStringLiteral("Well played, Hermes!"));
    QTest::qWait(1200);
    blue.resize(1366, 768);
    QTest::qWait(600);
    ok = save(screenArea(blue.frameGeometry()), out + "/captions.png") && ok;
    blue.resize(1460, 930);
    QTest::qWait(300);

    // The hand's menu over the cards.
    ImageControl *card = blue.imgCard[2];
    const QPoint at = card->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, card->mapToGlobal(at));
    QApplication::sendEvent(card, &event);
    QTest::qWait(300);
    QTest::mouseMove(blue.mnuPUCards,
                     blue.mnuPUCards->actionGeometry(blue.mnuRules->menuAction()).center());
    QTest::qWait(800);
    ok = save(screenArea(blue.frameGeometry()), out + "/menu.png") && ok;
    blue.mnuRules->close();
    blue.mnuPUCards->close();

    // A page of the rule book over the board.
    blue.mnuRules1Click(4);
    QTest::qWait(500);
    ok = save(screenArea(blue.frameGeometry()), out + "/rules.png") && ok;
    blue.imgRuleDblClick();

    for (int i = 0; i < net.count(); ++i)
        net.client(i).hide();
    return computerGame(out, options.value("turns").toInt() / 4) && ok ? 0 : 1;
}
