// The settings file: read at creation, written at shutdown; names shown on the seat buttons.
#include "client/frmchat.h"

#include "client/computerplayers.h"
#include "client/screenfit.h"
#include "game/inifile.h"
#include "game/tagged.h"
#include "game/text.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace omens {

QString TfrmChat::settingsPath() const {
    return state.sConfigDir + QString::fromLatin1(kSettingsFile);
}

void TfrmChat::ReadIniFile() {
    const ClientSettings s = readClientSettings(settingsPath());
    state.sNames[5] = QStringLiteral("a Spectator");
    for (int i = 0; i < 4; ++i) {
        state.sNames[6 + i] = s.nicks[i];
        state.sNames[i] = s.nicks[i];
    }
    link.setRoom(s.room);
    // On a screen, and no larger than it: a small screen or a place kept on a second monitor
    // that is gone would leave the window's own buttons out of reach (it has no title bar).
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const WindowPlace place = fitToScreens(QRect(s.left, s.top, s.width, s.height), screens,
                                           primary ? primary->availableGeometry() : QRect());
    move(place.frame.topLeft());
    resize(place.frame.size());
    pnlCards->resize(int(s.panel * place.scale), pnlCards->height());
    state.iSeat = s.icon;
    mnuVoice->setChecked(s.voice);
    mnuAnimation->setChecked(s.animation);
    mnuSpeakMoves->setChecked(s.speakMoves);
    mnuGameLog->setChecked(s.gameLog);
    computerPlayers->marks = s.computer;
    computerPlayers->marks[0] = false;
    computerPlayers->pace = s.computerPace;
    computerPlayers->level = s.computerLevel;
    state.iPlayers = 4;
    state.iOmens = 2;
    state.iGraces = 1;
    state.bHeroes = true;
    state.bRivalry = true;
    // "host", "host:port" or "[v6]:port"; the relay listens on 5500 unless told otherwise. A value
    // that is no address is logged and the default relay used; the file keeps it.
    const RelayAddressParse relay = parseRelayAddress(s.relay);
    const RelayAddress address = relay.address.value_or(RelayAddress{});
    if (!relay.address) {
        const QString message =
            QStringLiteral("TfrmChat.ReadIniFile: the Relay setting \"%1\" is refused (%2); "
                           "playing through %3")
                .arg(s.relay, relay.error, address.display());
        qCWarning(lcNet).noquote() << message;
        LogException(message);
    }
    state.sRelayHost = address.host;
    state.iRelayPort = address.port;
    SetNames();
}

void TfrmChat::WriteIniFile() {
    ClientSettings s;
    for (int i = 0; i < 4; ++i)
        s.nicks[i] = state.sNames[6 + i];
    s.room = link.room();
    s.top = y();
    s.left = x();
    s.height = height();
    s.width = width();
    s.panel = pnlCards->width();
    s.icon = state.iSeat;
    s.voice = mnuVoice->isChecked();
    s.animation = mnuAnimation->isChecked();
    s.speakMoves = mnuSpeakMoves->isChecked();
    s.gameLog = mnuGameLog->isChecked();
    s.players = state.iPlayers;
    s.omens = state.iOmens;
    s.graces = state.iGraces;
    s.heroes = state.bHeroes;
    s.rivalry = state.bRivalry;
    s.relay = RelayAddress{state.sRelayHost, state.iRelayPort}.setting();
    s.writeRelay = state.bRelayChosen;
    s.computer = computerPlayers->marks;
    s.computerPace = computerPlayers->pace;
    s.computerLevel = computerPlayers->level;
    if (!writeClientSettings(settingsPath(), s))
        LogException(QStringLiteral("TfrmChat.WriteIniFile Exception: cannot write ") +
                     settingsPath());
}

void TfrmChat::SetNames() {
    btnNewGame->setVisible(state.iSeat == 0);
    btnSetup->setVisible(state.iSeat == 0);
    for (int i = 0; i < 4; ++i) {
        // A seat the computer plays carries a gear after its name, kept within the length of
        // a name; the name itself, as it travels and is counted, stays as it is.
        const bool computer =
            computerPlayers && computerPlayers->marks[size_t(i)] && seatPlayed(i, state.iPlayers);
        const QString shown = computer
                                  ? captionAsTyped(cutChars(state.sNames[i], kNameLength - 2)) +
                                        QStringLiteral(" \u2699")
                                  : captionAsTyped(state.sNames[i]);
        btnPlayer[i]->setText(shown);
        btnPlayerBoard[i]->setText(shown);
    }
}

} // namespace omens
