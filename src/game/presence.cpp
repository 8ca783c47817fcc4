#include "game/presence.h"

namespace omens {

bool SeatWatch::heard(int senderSeat, std::optional<int> mask, qint64 now) {
    const bool seat = senderSeat >= 0 && senderSeat < 4;
    if (!mask) {
        if (!seat) return false;
        Sender &s = m_senders[size_t(senderSeat)];
        // A client of this version says it is there at least every pulse; lines without that
        // for long are from an earlier version.
        const bool pulsing = s.pulse && now - *s.pulse <= 2 * pulseMs() + 2000;
        if (!pulsing && !s.suspect) s.suspect = now;
        return false;
    }
    bool news = false;
    if (seat) {
        Sender &s = m_senders[size_t(senderSeat)];
        news = !recent(s.pulse, now);
        s.pulse = now;
        s.mask = *mask;
        s.suspect.reset();
    }
    for (int b = 0; b < 4; ++b)
        if (*mask >> (presence::kPlaysShift + b) & 1) m_played[size_t(b)] = now;
    if (*mask & presence::kDeals) {
        m_dealer = now;
        if (*mask & presence::kTookDeal) m_dealTaken = now;
        const int omens = *mask >> presence::kOmensShift & 7;
        const int graces = *mask >> presence::kGracesShift & 7;
        if (omens >= 1 && omens <= 4 && graces <= 4) m_deck = {omens, graces};
    }
    return news;
}

void SeatWatch::restart(qint64 now) {
    m_since = now;
}

bool SeatWatch::person(int seat, qint64 now) const {
    const Sender &s = m_senders[size_t(seat)];
    return recent(s.pulse, now) && (s.mask >> (presence::kPlaysShift + seat) & 1);
}

bool SeatWatch::present(int seat, qint64 now) const {
    if (seat < 0 || seat > 3) return false;
    // Nobody is judged before this client has listened for the whole time.
    return now - m_since <= m_goneMs || recent(m_played[size_t(seat)], now);
}

bool SeatWatch::legacy(int seat, qint64 now) const {
    if (seat < 0 || seat > 3) return false;
    const Sender &s = m_senders[size_t(seat)];
    return s.suspect && now - *s.suspect > 2 * pulseMs() + 2000;
}

bool SeatWatch::dealerPresent(qint64 now) const {
    // An earlier-version Yellow never says that it deals: it is taken to.
    return now - m_since <= m_goneMs || recent(m_dealer, now) || legacy(0, now);
}

SeatWatch::Decision SeatWatch::decide(const Self &self, qint64 now) const {
    Decision d;
    d.deal = self.deals;
    if (self.seat < 0 || self.seat > 3) return d;
    // The client that stands in and deals for those who left: the lowest seat whose person is
    // there.
    int lowest = self.seat;
    for (int s = 0; s < self.seat; ++s)
        if (person(s, now)) {
            lowest = s;
            break;
        }
    auto claims = [&](int c, int bit) {
        const Sender &sender = m_senders[size_t(c)];
        return recent(sender.pulse, now) && !(sender.mask & presence::kStandIn) &&
               (sender.mask >> bit & 1);
    };
    for (int s = 0; s < 4; ++s) {
        if (s == self.seat || !self.inPlay[size_t(s)] || legacy(s, now)) continue;
        if (present(s, now)) {
            d.back[size_t(s)] = self.standingIn[size_t(s)];
            continue;
        }
        bool lowerClaim = false;
        bool otherClaim = false;
        for (int c = 0; c < 4; ++c) {
            if (c == self.seat || c == s || !claims(c, presence::kStandsInShift + s)) continue;
            otherClaim = true;
            lowerClaim = lowerClaim || c < self.seat;
        }
        if (self.standingIn[size_t(s)])
            // Two that took the seat at once: the lower keeps it.
            d.standIn[size_t(s)] = !lowerClaim;
        else
            d.standIn[size_t(s)] = !otherClaim && lowest == self.seat && self.toAct == s;
    }
    if (self.deals) {
        // A dealer that comes back finds the one that took the deal over, and leaves it to it;
        // two that took it at once leave it to the lower.
        for (int c = 0; c < 4; ++c) {
            if (c == self.seat || !claims(c, 8) || !claims(c, 9)) continue;
            if (!self.tookDeal || c < self.seat) d.deal = false;
        }
    } else {
        d.deal = lowest == self.seat && !dealerPresent(now);
    }
    return d;
}

} // namespace omens
