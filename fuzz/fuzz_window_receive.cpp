// Feeds one real window the datagrams a relay, or anyone in its room, might send: through the
// relay link's receive step into the game commands, and on into the card slots, the pieces, the
// places, the turn display and the victory check. Nothing speaks or plays (silent engines), no
// wait lasts (time scale 0, glides off) and nothing leaves the process (the link's datagrams are
// only measured).
//
// An input is one set-up byte, then datagrams separated by NUL bytes, each handed to one tick of
// the link as the window's poll timer would hand it a received datagram. The set-up byte:
//   bits 0-2  the seat (0..3 players, 4 handing out a harvest, 5 a spectator; 6 and 7 are 5)
//   bit 3     this client is the dealer
//   bit 4     a game has been dealt (else the window is fresh)
//   bits 5-6  players - 1 of that game
//   bit 7     cooperation instead of rivalry
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "game/catalogue.h"
#include "game/geometry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace omens;

namespace {

class SilentSpeech : public SpeechEngine {
public:
    void speak(const QString &) override {}
};

class SilentSound : public SoundPlayer {
public:
    void playFile(const QString &) override {}
    void beep(BeepKind) override {}
};

// The deck's random source, restarted for every input so that a finding replays alike.
uint32_t g_seed = 1;
int nextRandom(int n) {
    g_seed = g_seed * 1103515245u + 12345u;
    return n > 0 ? int((g_seed >> 8) % uint32_t(n)) : 0;
}

// The tables of a game just dealt, for one number of players and rivalry or cooperation.
struct Dealt {
    HandTable hands{};
    BallTable balls{};
    Deck deck;
    std::array<QString, 4> sHands;
    std::array<QString, 4> sBalls;
    bool draw4 = false;
};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TfrmChat> w;
    RelayLink link;                // the link as it stands before any input
    std::array<QString, 10> names; // the names table likewise
    HandTable hands{};             // the slot table of the fresh window
    std::array<Dealt, 8> dealt;    // by set-up bits 5-7
};

Fixture *g_fixture = nullptr;

// Plain card pictures, so the places load files (and the picture cache) as in the game.
void writeCardPictures(const QString &base) {
    QDir().mkpath(base + QStringLiteral("/Cards"));
    for (int card = 0; card < 36; ++card) {
        QPixmap picture(14, 20);
        picture.fill(QColor::fromHsv(card * 10, 120, 220));
        picture.save(base + QStringLiteral("/Cards/%1.png").arg(card));
    }
}

// The window's game state as far as received lines can change it, back to the start.
void resetState(TfrmChat &w, const Fixture &f) {
    g_seed = 1;
    w.link = f.link;
    w.state.sNames = f.names;
    w.state.iSeat = 0;
    w.state.iMySeat = 0;
    w.state.bDealer = false;
    w.state.bGameOn = false;
    w.state.iPlayers = 4;
    w.state.bRivalry = true;
    w.state.bHeroes = true;
    w.deck = Deck{};
    w.sPrior1.clear();
    w.sHands.fill(QString());
    w.sBalls.fill(QString());
    w.sLastSayIt.clear();
    w.bHome.fill(false);
    w.iDiscard.fill(0);
    w.bBlockSpeak = false;
    w.iExchange = 0;
    w.bUnderworld = false;
    w.bSkip = false;
    w.bDraw4 = false;
    w.iHarvest = 5;
    w.iLastSkip = 0;
    w.iMode = 0;
    w.iWatchSeat = 0;
    w.iViewAccept = 0;
    w.setCardPanelColour(QColor());
    w.hands = f.hands;
    w.balls = initialBalls();
    // The hero cards lie at their edges as the slots hold them, none on the pile.
    for (int seat = 0; seat < 4; ++seat)
        w.model.heroes[size_t(seat)] = {w.hands[size_t(heroSlot(seat))] == kFirstHero + seat,
                                        false};
}

// A new game as the Yellow client deals it.
Dealt deal(TfrmChat &w, int players, bool rivalry) {
    w.state.iPlayers = players;
    w.state.bRivalry = rivalry;
    w.state.bDealer = true;
    w.SetupBoard();
    w.deck.bShuffle = true;
    w.Shuffle();
    w.bDraw4 = players == 3;
    w.SetupHands();
    w.SendCards();
    w.hands[39] = 1;
    w.SendACard(39);
    return Dealt{w.hands, w.balls, w.deck, w.sHands, w.sBalls, w.bDraw4};
}

// Back to the state of a window that has just been shown, or has just dealt a game.
void reset(TfrmChat &w, const Fixture &f, uint8_t setup) {
    resetState(w, f);
    const bool game = (setup & 16) != 0;
    w.state.iPlayers = 1 + ((setup >> 5) & 3);
    w.state.bRivalry = (setup & 128) == 0;
    if (game) {
        const Dealt &d = f.dealt[setup >> 5];
        w.hands = d.hands;
        w.balls = d.balls;
        w.deck = d.deck;
        w.sHands = d.sHands;
        w.sBalls = d.sBalls;
        w.bDraw4 = d.draw4;
        w.state.bGameOn = true;
    }
    // The pieces, the hero cards and the skip card back in their places.
    w.pnlTopResize();
    const int seat = setup & 7;
    w.state.iSeat = seat > 5 ? 5 : seat;
    w.state.iMySeat = w.state.iSeat < 4 ? w.state.iSeat : 0;
    w.state.bDealer = (setup & 8) != 0;
    if (game) {
        w.PlaceCards(w.cardPayload(1, 43));
    } else {
        for (int place = 1; place <= 6; ++place)
            w.Loadcard(place, 0);
    }
    w.link.dropQueued();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    static int argc = 1;
    static char name[] = "fuzz_window_receive";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);

    g_fixture = new Fixture;
    Fixture &f = *g_fixture;
    writeCardPictures(f.dir.path());
    ClientServices services;
    services.speech = std::make_unique<SilentSpeech>();
    services.sound = std::make_unique<SilentSound>();
    services.random = nextRandom;
    f.w = std::make_unique<TfrmChat>(f.dir.path(), std::move(services));
    TfrmChat &w = *f.w;
    w.setTimeScale(0);
    w.mnuAnimation->setChecked(false);
    w.show();
    // The input is the only traffic: no poll timer, nothing sent to a relay, and the errors the
    // link catches are not written to the log file.
    w.tmrChat->stop();
    w.link.transmit = [](const QByteArray &datagram) {
        if (datagram.size() > 8192) std::abort();
    };
    w.link.logException = [](const QString &) {};
    QCoreApplication::processEvents();
    f.link = w.link;
    f.names = w.state.sNames;
    f.hands = w.hands;
    for (int i = 0; i < 8; ++i) {
        resetState(w, f);
        f.dealt[i] = deal(w, 1 + (i & 3), (i & 4) == 0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    TfrmChat &w = *g_fixture->w;
    reset(w, *g_fixture, data[0]);
    const char *begin = reinterpret_cast<const char *>(data) + 1;
    const char *end = reinterpret_cast<const char *>(data) + size;
    while (begin < end) {
        const char *stop = static_cast<const char *>(std::memchr(begin, 0, size_t(end - begin)));
        if (!stop) stop = end;
        w.link.tick(QByteArray(begin, qsizetype(stop - begin)));
        begin = stop + 1;
    }
    // What was drawn is painted too.
    QCoreApplication::processEvents();
    return 0;
}
