/*
 * Turns the card-slot and ball lists that every client applies into short sentences. It keeps its
 * own copies of both tables, so each list is compared with what the earlier lists left.
 * cardsApplied and ballsApplied compare a list with those copies and call played or moved. These
 * share a per-turn context: the card in play, its player, its log entry, the last piece moved and
 * a card still being handed on. Later changes read that context to choose their wording. A turn
 * change clears the context, and the starting sentence clears the whole log; every entry passes
 * through add, which caps the log and counts revisions.
 */
#include "game/gamelog.h"

#include "game/boardspeech.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/model.h"

namespace omens {

namespace {

// Both bounds are inclusive: a cell is in the seat's start area from firstStartCell through
// lastStartCell.
bool inStartOf(int seat, int cell) {
    return cell >= firstStartCell(seat) && cell <= lastStartCell(seat);
}

// Drops one trailing full stop so a phrase can be appended: "Blue played X." becomes "Blue played
// X", then gets " and moved ...".
QString withoutStop(const QString &sentence) {
    return sentence.endsWith(u'.') ? sentence.left(sentence.size() - 1) : sentence;
}

} // namespace

// Both tables begin as the game does before any list arrives: every card slot is 0 except the
// discard's seat, which holds kSettingUpSeat, and the pieces stand as initialBalls lays them out.
GameLog::GameLog() {
    m_cards.fill(0);
    m_cards[DiscardSeat] = kSettingUpSeat;
    m_balls = initialBalls();
}

// The tables stay as the lists left them: the whole tables of a new deal bring them up to date.
void GameLog::clear() {
    m_entries.clear();
    // Counted even though the list is now empty, so a reader holding the old revision redraws.
    ++m_revision;
    m_card = 0;
    // -1 makes actorName return empty, so moves made before any card is played name the piece's
    // own colour instead.
    m_player = -1;
    m_playEntry = -1;
    m_playMoved = false;
    m_movedBall = 0;
    m_movedTo = 0;
    m_sentTo = -1;
    // With no turn known, the next Turn slot is logged as "It is X's turn" rather than as a
    // hand-over.
    m_turn = -1;
    // A hero card is only said to go "back to its edge" if this game saw it go to the pile.
    m_heroOut.fill(false);
}

void GameLog::add(const QString &text) {
    // An empty text adds nothing and leaves the revision as it was.
    if (text.isEmpty()) return;
    m_entries.append(text);
    // Once the cap is passed the oldest entry goes; the play entry's index moves down with it.
    // Example: at 500 entries with m_playEntry 499, appending makes 501, the first is removed and
    // m_playEntry becomes 498, still the same sentence. An index of 0 becomes -1, so no later move
    // merges into a dropped entry.
    if (m_entries.size() > kMaxEntries) {
        m_entries.removeFirst();
        if (m_playEntry >= 0) --m_playEntry;
    }
    ++m_revision;
}

void GameLog::replaceLast(const QString &text) {
    // With nothing to rewrite the text is appended instead.
    if (m_entries.isEmpty()) return add(text);
    m_entries.last() = text;
    ++m_revision;
}

QString GameLog::actorName(int seat, const Names &names) const {
    // Seats outside 0..3, such as the -1 of "no player", give an empty name; callers test for that
    // to choose an impersonal wording.
    if (seat < 0 || seat > 3) return {};
    const QString &name = names[size_t(seat)];
    // A seat whose name is empty is named by its colour.
    return name.isEmpty() ? seatColourName(seat) : name;
}

void GameLog::cardsApplied(const QList<ListEntry> &entries, const Names &names) {
    // Copied before any entry is written, so every later check compares this list's effect with
    // the tables as the previous lists left them.
    const HandTable before = m_cards;
    QList<int> listed;
    for (const ListEntry &entry : entries) {
        // Malformed entries and values slotHolds rejects are neither written nor counted, so they
        // can neither change a slot nor make a list look whole.
        if (entry.malformed || !slotHolds(entry.key, entry.value)) continue;
        m_cards[size_t(entry.key)] = entry.value;
        listed << entry.key;
    }
    const HandTable &after = m_cards;
    auto changed = [&](int slot) { return before[size_t(slot)] != after[size_t(slot)]; };
    // A whole table (a new deal, a refresh, an answer to a player catching up) restates the
    // game; only what it decides about the game itself is news.
    const bool whole = listed.size() >= kLastSlot;

    // Reported even for a whole table: only a change of GameOn to 0 counts, not a table that
    // merely restates 0.
    if (changed(GameOn) && after[GameOn] == 0) add(QStringLiteral("The game has ended."));

    if (!whole && listed.contains(Discard)) {
        const int card = after[Discard];
        const int seat = after[DiscardSeat];
        const int was = before[Discard];
        const int wasSeat = before[DiscardSeat];
        // A new card, or the same card from another seat, becomes a play. Hero cards are left to
        // the hero slots below, so they are not logged twice.
        if ((card != was || seat != wasSeat) && card > 0 && seat >= 0 && seat <= 3 &&
            !isHero(card)) {
            // While Hades' Underworld is the card in play, a card that reaches the pile from
            // another seat is worded as buried by the Hades player.
            if (m_card == HadesUnderworld && m_player >= 0 && seat != m_player)
                add(actorName(m_player, names) + QStringLiteral(" buried ") +
                    actorName(seat, names) + QStringLiteral("'s ") + cardName(card) + u'.');
            else
                played(seat, card, was, names);
        } else if (card == 0 && was > 0 && wasSeat >= 0 && wasSeat <= 3) {
            const QString what = isHero(was) ? QStringLiteral("the hero card") : cardName(was);
            if (!what.isEmpty())
                add(actorName(wasSeat, names) + QStringLiteral(" took back ") + what + u'.');
            m_card = 0;
            m_playEntry = -1;
        }
    }

    if (!whole) {
        for (int seat = 0; seat < 4; ++seat) {
            // Each seat's hero slot holds kFirstHero + seat while the card is at its edge and 0
            // once it is on the pile.
            const int slot = heroSlot(seat);
            if (!changed(slot)) continue;
            const QString whose = actorName(seat, names) + QStringLiteral("'s hero card ");
            if (before[size_t(slot)] == kFirstHero + seat && after[size_t(slot)] == 0) {
                add(whose + QStringLiteral("went to the discard pile."));
                m_heroOut[size_t(seat)] = true;
                // The hero card becomes the card in play, so following moves are credited to this
                // seat. m_playEntry -1 gives those moves entries of their own.
                m_card = kFirstHero + seat;
                m_player = seat;
                m_playEntry = -1;
                m_movedBall = 0;
            } else if (after[size_t(slot)] == kFirstHero + seat && m_heroOut[size_t(seat)]) {
                add(whose + QStringLiteral("went back to its edge."));
                m_heroOut[size_t(seat)] = false;
            }
        }

        if (changed(Skip)) {
            const int now = after[Skip];
            const int was = before[Skip];
            // Skip holds seat + 1, with 0 for none. Example: Skip changing from 0 to 3 names seat
            // 2; from 3 back to 0 names seat 2 as lifting it.
            if (now >= 1 && now <= 4)
                add(actorName(now - 1, names) + QStringLiteral(" must skip a turn."));
            else if (now == 0 && was >= 1 && was <= 4)
                add(actorName(was - 1, names) + QStringLiteral(" lifted Hera's Spite."));
        }

        // A card handed on goes out as the place it arrives in, then the place it left.
        if (listed.size() == 1) {
            const int slot = listed.first();
            if (slot >= 1 && slot <= kLastHandSlot) {
                // Hand slots are numbered from 1 in blocks of kHandPlaces per seat, so integer
                // division gives the seat that owns the slot.
                const int seat = (slot - 1) / kHandPlaces;
                if (slot == handSlot(seat, kIncomingPlace) && after[size_t(slot)] > 0 &&
                    changed(slot)) {
                    // Only noted here; the sentence waits for the single-slot list that empties
                    // the place the card left, which gives the sender.
                    m_sentTo = seat;
                } else if (m_sentTo >= 0 && after[size_t(slot)] == 0 && before[size_t(slot)] > 0) {
                    const int to = m_sentTo;
                    m_sentTo = -1;
                    // With Hermes' Exchange in play, the wording follows who played it: the
                    // receiver "took", the sender "gave". A card moved within one seat's own hand
                    // says nothing.
                    if (m_card == HermesExchange && m_player == to && seat != to)
                        add(actorName(to, names) + QStringLiteral(" took a card from ") +
                            actorName(seat, names) + QStringLiteral("'s hand."));
                    else if (m_card == HermesExchange && m_player == seat && seat != to)
                        add(actorName(seat, names) + QStringLiteral(" gave a card to ") +
                            actorName(to, names) + u'.');
                    else if (seat != to)
                        add(actorName(seat, names) + QStringLiteral(" sent a card to ") +
                            actorName(to, names) + u'.');
                }
            } else if (slot >= HarvestFirst && slot <= HarvestLast && m_sentTo >= 0 &&
                       after[size_t(slot)] == 0 && before[size_t(slot)] > 0) {
                const int to = m_sentTo;
                m_sentTo = -1;
                // A harvest card is worded by the card's player: kept if it reached that player,
                // given otherwise, and "got" when no player is known.
                if (to == m_player)
                    add(actorName(to, names) + QStringLiteral(" kept a harvest card."));
                else if (m_player >= 0)
                    add(actorName(m_player, names) + QStringLiteral(" gave ") +
                        actorName(to, names) + QStringLiteral(" a harvest card."));
                else
                    add(actorName(to, names) + QStringLiteral(" got a harvest card."));
            }
        }
    }

    // Read even from whole tables, but only while GameOn is 1, so the turn slot of a finished game
    // writes nothing.
    if (listed.contains(Turn) && after[GameOn] == 1) {
        const int t = after[Turn] - 1;
        // A Turn value that names the seat already announced adds nothing, so a restated table
        // does not repeat the turn.
        if (t >= 0 && t <= 3 && t != m_turn) {
            if (m_turn >= 0)
                add(actorName(m_turn, names) + QStringLiteral(" passed the turn to ") +
                    actorName(t, names) + u'.');
            else
                add(QStringLiteral("It is ") + actorName(t, names) + QStringLiteral("'s turn."));
            m_turn = t;
            // A new turn starts with no card, player, play entry, hit candidate or pending
            // hand-over, so nothing of the last turn colours the next one's sentences.
            m_card = 0;
            m_player = -1;
            m_playEntry = -1;
            m_movedBall = 0;
            m_sentTo = -1;
        }
    }
}

void GameLog::played(int seat, int card, int before, const Names &names) {
    const QString name = cardName(card);
    // A card without a name is neither logged nor made the card in play.
    if (name.isEmpty()) return;
    QString text = actorName(seat, names) + QStringLiteral(" played ") + name;
    // Hephaestus' Forge played onto an omen names the omen it took back from the pile, the value
    // the pile held before this list.
    if (card == HephaestusForge && isOmen(before))
        text += QStringLiteral(" and took back ") + cardName(before);
    add(text + u'.');
    m_card = card;
    m_player = seat;
    // The index of the entry just added: the first move of this play can be merged into it.
    m_playEntry = int(m_entries.size()) - 1;
    m_playMoved = false;
    m_movedBall = 0;
    m_sentTo = -1;
}

void GameLog::ballsApplied(const QList<ListEntry> &entries, const Names &names) {
    // Only well-formed entries for balls 1..kBallCount count toward a whole table.
    int listed = 0;
    for (const ListEntry &entry : entries)
        if (!entry.malformed && entry.key >= 1 && entry.key <= kBallCount) ++listed;
    // Example: a list naming all kBallCount balls only updates the table. A list naming two balls
    // is read as moves.
    if (listed >= kBallCount) {
        // A board set up, laid out or restated: no piece's move to tell.
        for (const ListEntry &entry : entries)
            if (!entry.malformed && entry.key >= 1 && entry.key <= kBallCount && entry.value >= 1 &&
                entry.value <= kCellCount)
                m_balls[size_t(entry.key)] = entry.value;
        return;
    }
    for (const ListEntry &entry : entries) {
        const int k = entry.key;
        if (entry.malformed || k < 1 || k > kBallCount || entry.value < 1 ||
            entry.value > kCellCount)
            continue;
        const int from = m_balls[size_t(k)];
        // A ball restated on its own cell is no move.
        if (from == entry.value) continue;
        m_balls[size_t(k)] = entry.value;
        // Called in list order, so a ball listed after another sees that ball's move as the last
        // one when deciding whether it was hit.
        moved(k, from, entry.value, names);
    }
}

void GameLog::moved(int ball, int from, int to, const Names &names) {
    const int seat = seatOfBall(ball);
    const QString column = columnName(ball);
    // A different ball leaving the cell the last moved ball reached counts as hit. Example: ball 5
    // moves to cell 30, then ball 9 leaves cell 30, so ball 9 was hit.
    const bool hit = m_movedBall != 0 && m_movedBall != ball && from == m_movedTo;
    // True only for a piece that enters its start area from outside it, not one moving within it.
    const bool toStart = inStartOf(seat, to) && !inStartOf(seat, from);
    const QString actor = actorName(m_player, names);
    // Ares' Attack reaches this wording without a hit, through its send-to-start; every other
    // branch below needs a hit.
    if (hit || (m_card == AresAttack && toStart)) {
        const QString where = inStartOf(seat, to)      ? QStringLiteral("back to its start")
                              : to == hearthCell(seat) ? QStringLiteral("to its hearth")
                                                       : QStringLiteral("to cell %1").arg(to);
        if (m_card == AresAttack && toStart && !actor.isEmpty())
            add(actor + QStringLiteral("'s Ares' Attack sent ") + column + u' ' + where + u'.');
        else if (m_card == ApollosChariot && !actor.isEmpty())
            add(actor + QStringLiteral("'s Apollo's Chariot put ") + column +
                QStringLiteral(" on cell %1.").arg(to));
        else if (!actor.isEmpty())
            add(actor + QStringLiteral(" hit ") + column + QStringLiteral(" and sent it ") + where +
                u'.');
        else
            add(column + QStringLiteral(" was hit and sent ") + where + u'.');
    } else {
        // A piece of the card's own player is "a column"; another seat's piece is named by its
        // column.
        const QString which = m_player == seat ? QStringLiteral("a column") : column;
        const QString start = inStartOf(seat, from) ? QStringLiteral("its start")
                                                    : QStringLiteral("cell %1").arg(from);
        const QString phrase = QStringLiteral("moved ") + which + QStringLiteral(" from ") + start +
                               QStringLiteral(" to cell %1").arg(to);
        // Only the first move of a play that is still the newest entry is merged into it. Example:
        // "Blue played X." becomes "Blue played X and moved a column from cell 40 to cell 46." Any
        // later move gets its own entry.
        if (m_playEntry >= 0 && m_playEntry == m_entries.size() - 1 && !m_playMoved) {
            replaceLast(withoutStop(m_entries.last()) + QStringLiteral(" and ") + phrase + u'.');
            m_playMoved = true;
        } else {
            add((actor.isEmpty() ? seatColourName(seat) : actor) + u' ' + phrase + u'.');
        }
    }
    // Recorded after every move, merged or not, for the next move's hit test.
    m_movedBall = ball;
    m_movedTo = to;
}

void GameLog::spoken(const QString &sentence) {
    // Trimmed and compared ignoring case, so a sentence heard lowered still starts a new log.
    const QString text = sentence.trimmed();
    if (text.compare(QStringLiteral("The game is starting."), Qt::CaseInsensitive) == 0) {
        clear();
        add(QStringLiteral("The game is starting."));
        // The dealer, at Yellow, plays first.
        m_turn = 0;
        return;
    }
    // Any other sentence is logged as it is, after trimming; an empty one is dropped by add.
    add(text);
}

void GameLog::renamed(int seat, const QString &before, const QString &after) {
    // A name cleared to empty, a name that did not change or a seat outside 0..3 adds no entry.
    if (seat < 0 || seat > 3 || before == after || after.isEmpty()) return;
    add(after + QStringLiteral(" plays ") + seatColourName(seat) + u'.');
}

void GameLog::announced(const QString &sentence) {
    // Through add like every entry, so an empty sentence is dropped and the cap still holds.
    add(sentence);
}

void GameLog::local(const QString &text) {
    add(text);
}

} // namespace omens
