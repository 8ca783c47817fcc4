#pragma once

#include "game/commands.h"
#include "game/moves.h"
#include "game/slots.h"

#include <QString>
#include <QStringList>
#include <array>

// What happened at the table, in words a player reads at a glance: "Blue played Omen 6 and
// moved a column from cell 40 to cell 46", "Red passed the turn to Green". Every entry is read
// from the card and ball lists and the commands that every client applies, measured against the
// tables as those lists left them (not against this client's own tables, which its player's
// actions change before they are sent). So the log reads the same at every seat.
namespace omens {

class GameLog {
public:
    using Names = std::array<QString, 4>;

    GameLog();

    // Newest last.
    const QStringList &entries() const { return m_entries; }
    // Counts every change, also one that rewrote the last entry: a reader that kept the count
    // knows whether to look again.
    int revision() const { return m_revision; }

    // A card slot list or a ball list is about to be applied.
    void cardsApplied(const QList<ListEntry> &entries, const Names &names);
    void ballsApplied(const QList<ListEntry> &entries, const Names &names);
    // A sentence that every client speaks: "The game is starting." begins a new log.
    void spoken(const QString &sentence);
    // A seat's name changed.
    void renamed(int seat, const QString &before, const QString &after);
    // Said at every client when the ball table shows it: a victory, a temple complete.
    void announced(const QString &sentence);
    // This client's own news (a refusal, the relay's reach): not read from the room.
    void local(const QString &text);
    void clear();

    // The longest log kept; the oldest entries go first.
    static constexpr int kMaxEntries = 500;

private:
    void add(const QString &text);
    void replaceLast(const QString &text);
    void played(int seat, int card, int before, const Names &names);
    void moved(int ball, int from, int to, const Names &names);
    QString actorName(int seat, const Names &names) const;

    QStringList m_entries;
    int m_revision = 0;
    // The tables as the applied lists left them.
    HandTable m_cards{};
    BallTable m_balls{};
    // The card last played this turn, its player and its entry (merged with the move it makes).
    int m_card = 0;
    int m_player = -1;
    int m_playEntry = -1;
    bool m_playMoved = false;
    // The last piece moved and where it went: a piece leaving that cell next was hit.
    int m_movedBall = 0;
    int m_movedTo = 0;
    // A card sent to a seat's incoming place, waiting for the place it left.
    int m_sentTo = -1;
    int m_turn = -1;                 // the seat whose turn was last announced
    std::array<bool, 4> m_heroOut{}; // a hero card that went to the pile this game
};

} // namespace omens
