#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

// Who is still at the table. A seated client says now and then that it is there ("[present=...]"
// with a mask of what it does), so that a seat whose client went away (closed, crashed, cut off)
// can be told from one whose player is only thinking. When such a seat is to act, the client of
// the lowest seat still present plays it with the computer until its person is back; when the
// dealer went away, the same client takes the deal over. Every client decides this from what
// the room said, so each comes to the same choice: exactly one client stands in, exactly one
// deals.
//
// Clients of an earlier version never say they are there. Their seats are recognised by the lines
// they send without a presence line, and are never played for them.
namespace omens {

// What a presence mask says about its sender.
namespace presence {
inline constexpr int kPlaysShift = 0;    // bits 0..3: the seat its person (or its own player) plays
inline constexpr int kStandsInShift = 4; // bits 4..7: seats its computer plays for a person gone
inline constexpr int kDeals = 1 << 8;    // it deals
inline constexpr int kTookDeal = 1 << 9; // ... having taken the deal from a dealer that left
inline constexpr int kStandIn = 1 << 10; // it is itself a computer standing in (bits 4..7 its seat)
// A dealer's deck: its Omen decks (bits 11..13) and Grace sets (bits 14..16), so that a client
// that takes the deal over builds the same deck.
inline constexpr int kOmensShift = 11;
inline constexpr int kGracesShift = 14;
inline int deckBits(int omens, int graces) {
    return (omens & 7) << kOmensShift | (graces & 7) << kGracesShift;
}
} // namespace presence

class SeatWatch {
public:
    // goneMs: how long a seat may be silent before it counts as left.
    explicit SeatWatch(qint64 goneMs = 60000) : m_goneMs(goneMs) {}

    void setGoneMs(qint64 goneMs) { m_goneMs = goneMs; }
    qint64 goneMs() const { return m_goneMs; }
    // How often a client says it is there: often enough that a few lost lines never make it look
    // gone.
    qint64 pulseMs() const { return std::max<qint64>(m_goneMs / 4, 250); }

    // A message line of the room: its sender's seat (its identity's digit; -1 when it names none)
    // and, for a presence line, its mask. True for the presence line of a client not heard
    // within the time: one that arrived or came back, which wants to hear who is there.
    bool heard(int senderSeat, std::optional<int> mask, qint64 now);
    // Everything heard counts from now: this client just started listening, or could not hear
    // the room for a while (the relay was away), so nobody is judged by that silence.
    void restart(qint64 now);

    // What this client is and does, for decide().
    struct Self {
        int seat = -1;                    // the seat its person plays, -1 for none
        std::array<bool, 4> inPlay{};     // seats the game deals to
        int toAct = -1;                   // the seat to act, -1 when not known
        std::array<bool, 4> standingIn{}; // seats its computer plays now
        bool deals = false;
        bool tookDeal = false;
    };
    struct Decision {
        std::array<bool, 4> standIn{}; // seats to play from now on (the rest are given back)
        std::array<bool, 4> back{};    // seats given back because their person is there again
        bool deal = false;             // deal from now on
    };
    Decision decide(const Self &self, qint64 now) const;

    // A seat's person (or its own player) was heard saying it is there within the time.
    bool present(int seat, qint64 now) const;
    // The seat is played by a client of an earlier version, which is never stood in for.
    bool legacy(int seat, qint64 now) const;
    // A presence line from the client whose identity names this seat was ever heard.
    bool pulsed(int seat) const { return seat >= 0 && seat < 4 && m_senders[size_t(seat)].pulse; }
    // The dealer was heard within the time (or an earlier-version Yellow, who may be dealing).
    bool dealerPresent(qint64 now) const;
    // Another client said within the time that it took the deal over from a dealer that left.
    bool dealTakenOver(qint64 now) const { return recent(m_dealTaken, now); }
    // The Omen decks and Grace sets of the dealer's deck as it last said them; 0 decks when it
    // never did.
    std::pair<int, int> dealersDeck() const { return m_deck; }

private:
    struct Sender {
        std::optional<qint64> pulse;   // its last presence line
        int mask = 0;                  // what that line said
        std::optional<qint64> suspect; // lines without a presence line since then
    };
    // The client whose identity names this seat said within the time that its person plays it.
    bool person(int seat, qint64 now) const;
    bool recent(std::optional<qint64> at, qint64 now) const { return at && now - *at <= m_goneMs; }

    qint64 m_goneMs;
    qint64 m_since = 0; // listening since
    std::array<Sender, 4> m_senders{};
    std::array<std::optional<qint64>, 4> m_played{}; // last heard played by its person
    std::optional<qint64> m_dealer;                  // the dealer last heard
    std::optional<qint64> m_dealTaken;               // ... that took the deal over
    std::pair<int, int> m_deck{0, 0};
};

} // namespace omens
