#pragma once

#include "game/model.h"
#include "game/savedgame.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

// Keeps one client's running game on disk and takes it up again: the copy follows every change
// the client applies, a client started again at its seat resumes from it, and the Yellow seat
// that comes back to a game under way takes up the deal (with its kept deck, or one rebuilt from
// the cards nobody holds). Every client runs one: the window, the headless client, the computer
// player.
namespace omens {

class GameKeeper {
public:
    struct Hooks {
        // What the model submitted outside a received line (the view, if any, was told as it
        // happened): to the room, in order.
        std::function<void(const ApplyOutcome &)> submit;
        std::function<int()> room;                // the client's room now
        std::function<void(const QString &)> log; // something went wrong with the copy
        std::function<bool()> awardPending;       // the victory still to be counted
        // This client took up the deal, with the deck it kept (or one rebuilt).
        std::function<void(bool kept)> dealt;
        // Another client said lately that it deals (it took the deal over while this Yellow
        // seat was away): this one leaves the deal to it.
        std::function<bool()> dealtElsewhere;
    };

    // stateDir: the folder of the client's own state (empty: nothing is kept on disk).
    GameKeeper(GameModel &model, QString stateDir, Hooks hooks);
    ~GameKeeper();
    GameKeeper(const GameKeeper &) = delete;
    GameKeeper &operator=(const GameKeeper &) = delete;

    // At start: this seat's saved game of the room, taken up; nothing when there is none or it
    // is damaged (said in the log).
    std::optional<SavedGame> resumeSaved();
    // The model applied a change: the copy on disk follows before the event loop turns again.
    void changed();
    // Writes (or removes) the copy now.
    void flush();
    // Writes a change not yet kept, before anything that follows from it leaves this client: a
    // process killed just after it sent must not come back with an older copy (a dealer would
    // deal the cards it sent again).
    void writeAhead() {
        if (m_write.isActive()) flush();
    }
    // The client joined its room (again). True when the keeper catches up for it: the Yellow
    // seat that does not deal asks for the board and cards and takes up the deal when the game
    // runs and no other Yellow client deals.
    bool rejoined();
    // A received message line was applied.
    void lineApplied(const QString &line);
    // Takes up the deal now, if the game runs (the Yellow seat that came back).
    void takeUpDeal();
    // The Yellow seat asked for the board and cards and has not found out yet who deals.
    bool waitingToDeal() const { return m_candidate; }
    QString path() const;

    // How long the Yellow seat waits for the board and cards before it deals from what it has;
    // another seat answers it after its seat number times the step, unless an answer came.
    static constexpr int kTakeUpMs = 6000;
    static constexpr int kAnswerStepMs = 1500;
    // After the room's tables came in, how long the Yellow seat listens for a client that took
    // the deal over before it deals itself.
    static constexpr int kDealerNewsMs = 3000;

private:
    GameModel &m_model;
    QString m_stateDir;
    Hooks m_hooks;
    QTimer m_write;
    QTimer m_takeUp;
    QTimer m_answer;
    std::optional<Deck> m_savedDeck;
    QByteArray m_lastWritten;
    QString m_lastPath;
    bool m_sawGame = false;
    bool m_candidate = false;
};

} // namespace omens
