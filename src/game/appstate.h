#pragma once

#include <QDate>
#include <QString>
#include <array>

namespace omens {

// Seats: 0 Yellow, 1 Blue, 2 Red, 3 Green; 4 while handing out a harvest; 5 spectator.
inline constexpr int kHarvestSeat = 4;
inline constexpr int kSpectatorSeat = 5;

// The values every part of the client reads: who we are, what we are called, what game is
// being set up. One instance, owned by the main window, so several clients can share a process.
struct AppState {
    int iSeat = 0;   // local seat (see above); stored as Icon in the settings
    int iMySeat = 0; // the seat 0..3 the user plays while iSeat shows another hand
    // 0..3 names shown for the seats, 4 always empty, 5 "a Spectator", 6..9 the names kept in
    // the settings file (the nicks)
    std::array<QString, 10> sNames;
    QString sIdent; // "Omens" + iSeat
    bool bDealer = false;
    bool bOnline = true;
    bool bGameOn = false;
    QString sBaseDir; // pictures and sounds; ends with a separator
    // Where the settings, the awards and the exception log are kept: sBaseDir unless that cannot
    // be written (then the user's config, data and state folders); each ends with a separator
    QString sConfigDir;
    QString sDataDir;
    QString sStateDir;
    QString sWinDir; // where system sounds are looked for; ends with a separator
    QDate dtBuild{2021, 10, 15};
    int iClientCode = 1400;
    // Setup values; every start uses these defaults.
    int iPlayers = 4;
    int iOmens = 2;
    int iGraces = 1;
    bool bHeroes = true;
    bool bRivalry = true;
    // The relay played through: a host name, an IPv4 or an IPv6 address, and its UDP port.
    QString sRelayHost = QStringLiteral("127.0.0.1");
    quint16 iRelayPort = 5500;
    // The player named the relay in this run (command line, relay window): the settings keep it.
    bool bRelayChosen = false;

    // The name of the seat this client shows (empty while handing out a harvest).
    QString seatName() const { return iSeat >= 0 && iSeat < 10 ? sNames[iSeat] : QString(); }
};

} // namespace omens
