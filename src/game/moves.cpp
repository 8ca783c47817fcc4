// The rules of moving pieces. Everything here works on a copy of the ball table and reports
// what it did; the window publishes the changes one ball at a time and speaks the phrases.
#include "game/moves.h"

#include "game/catalogue.h"
#include "game/cells.h"

namespace omens {

namespace {

constexpr int kOmenOne = 1;
constexpr int kOmenTwo = 2;
constexpr int kOmenEight = 8;
constexpr int kOmenTen = 10;

bool isBall(int k) {
    return k >= 1 && k <= kBallCount;
}
bool isPlayingSeat(int seat) {
    return seat >= 0 && seat <= 3;
}
bool isCell(int cell) {
    return cell >= 1 && cell <= kCellCount;
}
bool sameTeam(int seatA, int seatB) {
    return seatA % 2 == seatB % 2;
}

bool isStartCell(int cell) {
    const int area = seatAreaOf(cell);
    return area >= 0 && cell >= firstStartCell(area);
}

// No piece of the seat on the track cells first..last, counted upwards and wrapped.
bool trackFree(const BallTable &balls, int seat, int first, int last) {
    for (int cell = first; cell <= last; ++cell)
        if (ownPieceOn(balls, seat, wrapCell(cell))) return false;
    return true;
}

bool isTrackOmen(int card) {
    return card == kOmenOne || (card >= 3 && card <= 7) || card == 9 || card == kOmenTen;
}

// Writes one change to the working table and records it for publishing.
void place(BallTable &balls, MoveOutcome &outcome, int ball, int cell, bool resetDisplay) {
    outcome.changes.push_back({ball, balls[ball], cell, resetDisplay});
    balls[ball] = cell;
}

// The path checks that speak, for the piece on cell c of a seat.
class PathChecks {
public:
    PathChecks(const BallTable &balls, int seat, int c, QStringList &speech)
        : m_balls(balls), m_seat(seat), m_c(c), m_speech(speech) {}

    bool freeAhead(int n) { return warnUnless(trackFree(m_balls, m_seat, m_c + 1, m_c + n)); }
    bool freeBehind(int n) { return warnUnless(trackFree(m_balls, m_seat, m_c - n, m_c - 1)); }
    // Down the home lane, unwrapped: from the last lane cell the look goes onto the track.
    bool freeInLane(int n) {
        bool free = true;
        for (int i = 1; i <= n; ++i)
            if (ownPieceOn(m_balls, m_seat, m_c - i)) free = false;
        return warnUnless(free);
    }

private:
    bool warnUnless(bool free) {
        if (!free) m_speech << kSameColourMessage;
        return free;
    }

    const BallTable &m_balls;
    int m_seat;
    int m_c;
    QStringList &m_speech;
};

// Where the Omen cards take ball k from cell c, when the local seat may move it. Returns false
// when a forward move is refused outright (the answer is then 0).
bool omenDestination(const BallTable &balls, int k, int c, int card, int &r, QStringList &speech) {
    const int t = seatOfBall(k);
    const int F = card;
    PathChecks checks(balls, t, c, speech);

    if (onTrack(c) && (F == kOmenTwo || isTrackOmen(F))) {
        // The fork into the home lane comes first: G steps to the hearth cell, one onto the
        // lane entrance, the rest further in.
        const int G = stepsToFork(balls, t, c);
        const int R = laneRoom(balls, t);
        if (G >= 0 && G < F && F <= G + R) {
            r = laneEntrance(t) + 1 + G - F;
            return true;
        }
        if (F == kOmenTwo) {
            if (isBackTwoCell(c) && checks.freeBehind(2)) {
                r = wrapCell(c - 2);
                return true;
            }
            if (!checks.freeAhead(2)) return false;
            r = wrapCell(c + 2);
            return true;
        }
        // The shortcuts look without a word; a blocked one leaves the plain forward move.
        if (isBridgeForward(c) && F != kOmenTen && trackFree(balls, t, c + 7, c + F + 6)) {
            r = wrapCell(c + F + 6);
            return true;
        }
        if (isHubCell(c) && trackFree(balls, t, c + 34, c + F + 33)) {
            r = wrapCell(c + F + 33);
            return true;
        }
        if (!checks.freeAhead(F)) return false;
        r = wrapCell(c + F);
        return true;
    }

    if (F >= 1 && F <= 5 && inOwnLane(c, t)) {
        // The look comes first, so a blocked look is heard even when the move would overshoot.
        if (checks.freeInLane(F) && c - F >= laneEnd(t)) r = c - F;
    } else if (F == kOmenEight && onTrack(c)) {
        if (isBridgeBackward(c) && trackFree(balls, t, c - 14, c - 7))
            r = wrapCell(c - 14);
        else if (isHubCell(c) && trackFree(balls, t, c + 27, c + 34))
            r = wrapCell(c + 27);
        else if (checks.freeBehind(8))
            r = wrapCell(c - 8);
    } else if (F == kOmenTen && isStartCell(c)) {
        r = entryCell(t);
    }
    return true;
}

} // namespace

bool mayMove(const MoveContext &context, int k, bool *freeControl) {
    if (freeControl) *freeControl = false;
    const int s = context.seat;
    // Only a seated player moves pieces: the hand-out seat and a spectator never do.
    if (!isBall(k) || !isPlayingSeat(s)) return false;
    const int c = context.balls[k];
    const int F = context.card;
    const int t = seatOfBall(k);
    const int partner = (t + 2) % 4;
    const bool team = sameTeam(t, s);

    bool free = false;
    switch (context.players) {
    case 1:
        free = true;
        break;
    case 2:
        free = team;
        break;
    case 3:
        free = t % 2 == 0 && s % 2 == 0;
        break;
    default:
        break;
    }
    if (!context.rivalry) free = true;
    const int P = free ? s : context.cardSeat;

    const bool owner = free || s == t ||
                       (s == partner && (context.home[partner] || F == kOmenOne ||
                                         (F == kOmenTen && isOwnStartCell(c, t))));
    if (freeControl) *freeControl = free;
    return owner && s == P;
}

int stepsToFork(const BallTable &balls, int seat, int c) {
    const int L = seat == 0 ? 67 : 17 * seat - 1;
    int d = L;
    for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
        if (balls[k] > c && balls[k] < d) d = balls[k];
    return d == L ? L - c - 1 : -1;
}

int laneRoom(const BallTable &balls, int seat) {
    int highest = laneEnd(seat) - 1;
    for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
        if (inOwnLane(balls[k], seat) && balls[k] > highest) highest = balls[k];
    return laneEntrance(seat) - highest;
}

MoveOutcome autoMove(const MoveContext &context, int k) {
    MoveOutcome outcome;
    if (!isBall(k)) return outcome;
    outcome.result = k;
    if (!isPlayingSeat(context.seat)) return outcome;
    const BallTable &balls = context.balls;
    const int c = balls[k];
    if (c <= 0) {
        // A piece off the board has nowhere to go. (Never a negative answer: the drop handler
        // would take it for a piece.)
        outcome.result = 0;
        return outcome;
    }

    const int t = seatOfBall(k);
    const int s = context.seat;
    const int F = context.card;
    bool free = false;
    const bool may = mayMove(context, k, &free);
    const int P = free ? s : context.cardSeat;
    const bool team = sameTeam(t, s);
    int r = c;

    if (F == HestiasHearth) {
        // Played for the mover's team: a piece of the other team stays where it is.
        const bool played = (team || free) && s == P;
        if (played && team) r = hearthCell(t);
    } else if (F == AresAttack) {
        if ((free || !team) && s == P) {
            if (!team) {
                BallTable after = balls;
                place(after, outcome, k, startCellOfBall(k), false);
            }
            outcome.result = 0;
            return outcome;
        }
    } else if (may) {
        if (!omenDestination(balls, k, c, F, r, outcome.speech)) {
            outcome.result = 0;
            return outcome;
        }
    }

    // Staying put is no hit on a piece that shares the cell.
    if (r == c) return outcome;
    const int w = whoCell(balls, r);
    if (w != 0) {
        outcome.result = w;
        return outcome;
    }
    BallTable after = balls;
    place(after, outcome, k, r, true);
    outcome.result = 0;
    return outcome;
}

MoveOutcome dropOnBoard(const MoveContext &context, int k, int cell) {
    MoveOutcome outcome;
    if (!isBall(k) || !isPlayingSeat(context.seat)) return outcome;
    if (context.card == ApollosChariot) return outcome;
    if (cell < 0 || cell > kCellCount) return outcome;
    const int area = seatAreaOf(cell);
    if (area >= 0 && area != seatOfBall(k)) return outcome;
    BallTable balls = context.balls;
    place(balls, outcome, k, cell, true);
    return outcome;
}

MoveOutcome dropOnPiece(const MoveContext &context, int k, int t) {
    MoveOutcome outcome;
    if (!isBall(k) || !isBall(t) || !isPlayingSeat(context.seat)) return outcome;
    BallTable balls = context.balls;

    if (t == k) {
        const MoveOutcome automatic = autoMove(context, k);
        outcome.speech = automatic.speech;
        for (const BallChange &change : automatic.changes)
            place(balls, outcome, change.ball, change.to, change.resetDisplay);
        const int a = automatic.result;
        if (a == 0 || a == k || !isBall(a)) return outcome;
        t = a;
    }

    const int from = balls[k];
    const int dest = balls[t];
    const int seatK = seatOfBall(k);
    const int seatT = seatOfBall(t);
    if (seatK == seatT) return outcome;
    // A piece lying off the board stands on no cell that could be taken.
    if (!isCell(dest)) return outcome;
    const int area = seatAreaOf(dest);
    if (area >= 0 && area != seatK) return outcome;

    if (context.card == ApollosChariot) {
        // The hit piece takes the hitter's cell; a hitter off the board has none to give.
        if (!isCell(from)) return outcome;
        place(balls, outcome, k, dest, true);
        place(balls, outcome, t, from, false);
        return outcome;
    }

    place(balls, outcome, k, dest, true);
    if (!sameTeam(seatK, seatT) && context.rivalry) {
        place(balls, outcome, t, startCellOfBall(t), false);
        return outcome;
    }

    // Partners, or anyone in cooperation: the hit piece goes to its hearth.
    const int H = hearthCell(seatT);
    if (dest == H) {
        place(balls, outcome, k, hearthCell(seatK), true);
        return outcome;
    }
    const int o = whoCell(balls, H);
    if (o != 0 && seatOfBall(o) == seatT) {
        // The hit is refused: the hitter goes back where it came from. One lying off the board
        // has no cell to come back to, so it does not go out at all.
        if (!isCell(from)) {
            outcome.changes.pop_back();
            return outcome;
        }
        place(balls, outcome, k, from, true);
        return outcome;
    }
    place(balls, outcome, t, H, false);
    if (o != 0) {
        const int seatO = seatOfBall(o);
        const bool homeward = sameTeam(seatO, seatT) || !context.rivalry;
        place(balls, outcome, o, homeward ? hearthCell(seatO) : startCellOfBall(o), false);
    }
    return outcome;
}

} // namespace omens
