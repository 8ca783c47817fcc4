// The card slot table on every client: publishing slots, applying card payloads, and showing
// cards in their places.
#include "shell/frmchat.h"

#include "cards/catalogue.h"
#include "game/commands.h"
#include "shell/imagecontrol.h"
#include "util/text.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>

namespace omens {

namespace {

// What a place shows when a card's picture cannot be read: a blank card with its number, so
// the game stays playable and the missing file is obvious.
QPixmap placeholderCard(int card) {
    // A 143x200 picture with a transparent fill, so the corners outside the rounded frame stay
    // clear.
    QPixmap pixmap(143, 200);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 96, 60), 3));
    p.setBrush(QColor(250, 246, 236));
    // The frame is inset by 2 px so the 3 px pen stays inside the pixmap.
    p.drawRoundedRect(QRectF(2, 2, 139, 196), 10, 10);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    font.setBold(true);
    p.setFont(font);
    // The number fills the upper band, from y 40 to 120, and the wrapped name goes in the band
    // below it.
    p.drawText(QRect(0, 40, 143, 80), Qt::AlignCenter, QString::number(card));
    font.setPixelSize(14);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(8, 120, 127, 60), Qt::AlignCenter | Qt::TextWordWrap, cardName(card));
    return pixmap;
}

// The highest card number that enters a slot: the last hero card. 29..35 are pictures only.
constexpr int kLastCardInPlay = kFirstHero + 3;

// Whether a slot can hold the value: a card number (0..28) in the hands, the harvest, the
// reserved and the hero slots, a card shown either way up on the discard pile, a seat or a
// count elsewhere. Every value a client writes fits; anything else is a damaged entry.
bool slotHolds(int slot, int value) {
    switch (slot) {
    case 31:
        // The discard slot allows a signed card, and the sign carries which way up it shows.
        // PlaceCards displays it through std::abs.
        return value >= -kLastCardInPlay && value <= kLastCardInPlay;
    case 32:
        return value >= -1 && value <= 5; // a seat, -1 after the deal, 5 while setting up
    case 33:
    case 38:
        return value >= 0 && value <= 4; // seat + 1, or 0
    case 39:
    case 43:
        return value == 0 || value == 1;
    case 40:
        return value >= 0 && value <= Deck::kCapacity;
    case 41:
        return value >= -1 && value <= 3;
    case 42:
        return value >= 1 && value <= 4;
    default:
        // Slot 0 and anything above 43 are refused, so payloads only ever touch hands[1..43].
        return slot >= 1 && slot <= 43 && value >= 0 && value <= kLastCardInPlay;
    }
}

} // namespace

QString TfrmChat::cardPayload(int first, int last) const {
    return encodeList(tableEntries(hands, first, last));
}

ImageControl *TfrmChat::WhoCard(int place) const {
    if (place >= 1 && place <= 6) return imgCard[place - 1];
    switch (place) {
    case 7:
        return imgSkip;
    case 8:
        return imgHeroY;
    case 9:
        return imgHeroB;
    case 10:
        return imgHeroR;
    case 11:
        return imgHeroG;
    case 12:
        return imgDouble;
    default:
        return imgDiscard;
    }
}

void TfrmChat::Loadcard(int place, int card) {
    ImageControl *image = WhoCard(place);
    // A card outside 0..35 leaves the place as it was, tag included.
    if (card < 0 || card > 35) return;
    // The tag records the card already shown, so the file is read only when the card changes.
    if (card != image->tag()) {
        const QString file = state.sBaseDir + QStringLiteral("Cards/%1.png").arg(card);
        QPixmap picture;
        // The cache key is the full path. A failed load is not cached, so the file is tried again
        // on the next change.
        if (!QPixmapCache::find(file, &picture)) {
            if (picture.load(file))
                QPixmapCache::insert(file, picture);
            else
                picture = placeholderCard(card);
        }
        image->setPicture(picture);
    }
    image->setTag(card);
    // Card 0 hides an image only when its helpContext is 6 or more. Any other card shows it.
    image->setVisible(card > 0 || image->helpContext() < 6);
}

int TfrmChat::handSize() const {
    int n = 5;
    // Five places, six when this seat's iDiscard entry is 6, then one fewer under bDraw4. For
    // example, seat 2 with iDiscard[2] == 6 and bDraw4 gives 5.
    if (state.iSeat >= 0 && state.iSeat <= 3 && iDiscard[state.iSeat] == 6) n = 6;
    return bDraw4 ? n - 1 : n;
}

void TfrmChat::SendACard(int slot) {
    // Seats 5 and above may send only while bAnswering.
    if ((state.iSeat >= 5 && !bAnswering) || slot < 1 || slot > 43) return;
    QList<ListEntry> entries = tableEntries(hands, slot, slot);
    // The discard card always travels with slot 32, its discarding seat, so receivers apply both
    // together.
    if (slot == 31) entries += tableEntries(hands, 32, 32);
    Submit(encode(GameCommand::cards(entries)));
    // The same payload is applied here through PlaceCards, so the sender's table goes down the
    // same path as every other client's.
    PlaceCards(encodeList(entries));
}

void TfrmChat::SendMyHand(int seat) {
    if ((state.iSeat >= 4 && !bAnswering) || seat < 0 || seat > 3) return;
    const int n = handSize();
    // Seat s owns hands[6s+1..6s+6].
    const int base = 6 * seat;
    // With fewer than six places in use, the card in place n+1 fills the first empty place among
    // 1..n. For example, seat 1, n 5: hands[8] == 0 and hands[12] == 17 give hands[8] = 17 and
    // hands[12] = 0. Later empty places then take the zero.
    if (n < 6) {
        for (int b = 1; b <= n; ++b) {
            if (hands[base + b] == 0) {
                hands[base + b] = hands[base + n + 1];
                hands[base + n + 1] = 0;
            }
        }
    }
    // All six places are sent, including the one just emptied, so other tables clear it too.
    const QList<ListEntry> entries = tableEntries(hands, base + 1, base + 6);
    Submit(encode(GameCommand::cards(entries)));
    PlaceCards(encodeList(entries));
}

void TfrmChat::SendCards() {
    if (state.iSeat >= 5 && !bAnswering) return;
    const QList<ListEntry> entries = tableEntries(hands, 1, 43);
    Submit(encode(GameCommand::cards(entries)));
    PlaceCards(encodeList(entries));
}

void TfrmChat::PlaceCards(const QString &payload) {
    for (const ListEntry &entry : decodeList(payload)) {
        const int value = valueOrThrow(entry);
        // Entries that slotHolds refuses are skipped, and those slots keep their earlier values.
        if (slotHolds(entry.key, value)) hands[entry.key] = value;
    }
    // sHands[0] holds the table as it stands after this payload. ShowTurn pushes it into the older
    // entries.
    sHands[0] = cardPayload(1, 43);

    if (state.iSeat >= 0 && state.iSeat <= 3) {
        for (int place = 1; place <= 6; ++place)
            Loadcard(place, hands[6 * state.iSeat + place]);
    } else if (state.iSeat == kHarvestSeat) {
        // The harvest seat shows slots 25..28 in places 1..4.
        for (int place = 1; place <= 4; ++place)
            Loadcard(place, hands[24 + place]);
    } else if (iWatchSeat >= 0 && iWatchSeat <= 3) {
        for (int place = 1; place <= 6; ++place)
            Loadcard(place, hands[6 * iWatchSeat + place]);
    }

    // Slot 38 holds a seat + 1, or 0 for none. A change from 0 calls SkipToPlayer. A change from
    // one seat to another glides the skip picture onto the discard and sets slot 31 to 21, locally
    // only.
    if (hands[38] != iLastSkip) {
        const int before = iLastSkip;
        // Noted first, so a payload applied during the glide does not start it again.
        iLastSkip = hands[38];
        if (before == 0) {
            SkipToPlayer();
        } else {
            Animate(imgSkip, imgSkip->left(), imgSkip->top(), imgDiscard->left(),
                    imgDiscard->top());
            hands[31] = 21;
        }
    }
    // Seat 0 keeps its own player count and rivalry setting. Every other seat takes them from
    // slots 42 and 43.
    if (state.iSeat != 0) {
        state.iPlayers = hands[42];
        state.bRivalry = hands[43] > 0;
    }
    imgSkip->setVisible(hands[38] > 0);
    state.bGameOn = hands[39] == 1;
    if (state.bGameOn) {
        lblSelect->hide();
        MoveHero(imgHeroY, 34);
        MoveHero(imgHeroB, 35);
        MoveHero(imgHeroR, 36);
        MoveHero(imgHeroG, 37);
    } else {
        for (QPushButton *button : btnPlayer)
            button->show();
        setLabelCaption(lblCaption, QStringLiteral("Omens && Graces Game"));
    }
    // Each hero picture shows only while its slot, 34..37, holds its own card, 25..28.
    imgHeroY->setVisible(hands[34] == 25);
    imgHeroB->setVisible(hands[35] == 26);
    imgHeroR->setVisible(hands[36] == 27);
    imgHeroG->setVisible(hands[37] == 28);
    lblCards->setText(QStringLiteral("Cards Remaining = %1").arg(hands[40]));
    Loadcard(0, std::abs(hands[31]));
    // Cards 22 and 23 on the discard name the seat in slot 32. seatNameOf gives an empty name for
    // -1 or 5.
    if (hands[31] == 22 || hands[31] == 23)
        SayIt(QStringLiteral("The Gods have chosen to grace ") + seatNameOf(hands[32]) +
              QStringLiteral("."));
    // A pending turn goes to ShowTurn, which also resets slot 33. Otherwise the discard label
    // names the seat in slot 32, or reads "Discard Deck".
    if (hands[33] > 0) {
        ShowTurn();
    } else {
        lblDiscard->setText(hands[32] >= 0 && hands[32] <= 3
                                ? state.sNames[hands[32]] + QStringLiteral(" discarded")
                                : QStringLiteral("Discard Deck"));
        lblDiscard->adjustSize();
    }
}

QString TfrmChat::seatNameOf(int seat) const {
    // Any seat outside sNames, such as -1, gives an empty name.
    return seat >= 0 && seat < int(state.sNames.size()) ? state.sNames[seat] : QString();
}

void TfrmChat::ShowTurn() {
    // Bold and board icons are cleared on all four seats first, so at most one seat is marked.
    for (int seat = 0; seat < 4; ++seat) {
        QFont font = btnPlayer[seat]->font();
        font.setBold(false);
        btnPlayer[seat]->setFont(font);
        btnPlayerBoard[seat]->setIcon(QIcon());
    }
    if (hands[33] >= 1 && hands[33] <= 4) {
        iTurnShown = hands[33];
        const int t = hands[33] - 1;
        QFont font = btnPlayer[t]->font();
        font.setBold(true);
        btnPlayer[t]->setFont(font);
        btnPlayerBoard[t]->setIcon(btnPlayer[t]->icon());
        if (state.bGameOn) {
            const QString turn = QStringLiteral("Your turn ") + state.sNames[t];
            SayIt(turn);
            lblDiscard->setText(turn);
            lblDiscard->adjustSize();
            // The history moves down only when entry 0 differs from entry 1, so a repeated
            // identical table does not push older ones out. Entry 3 is dropped.
            auto shift = [](std::array<QString, 4> &history) {
                if (history[1] != history[0]) {
                    history[3] = history[2];
                    history[2] = history[1];
                    history[1] = history[0];
                }
            };
            shift(sHands);
            shift(sBalls);
        }
    }
    // Board buttons copy the seat buttons' fonts, so their bold matches.
    for (int seat = 0; seat < 4; ++seat)
        btnPlayerBoard[seat]->setFont(btnPlayer[seat]->font());
    // Cleared here, so a later payload without slot 33 does not announce the same turn again.
    hands[33] = 0;
}

void TfrmChat::MoveHero(ImageControl *image, int slot) {
    const int card = image->tag();
    // Only hero cards 25..28 paired with hero slots 34..37 move. Card - 25 is the owning seat.
    if (card < 25 || card > 28 || slot < 34 || slot > 37) return;
    // A hero on the discard whose slot is filled again returns to its owner's edge. The discard is
    // emptied, and slot 32 reset to -1.
    if (image->left() == imgDiscard->left() && hands[slot] > 0) {
        const QPoint to = edgePlace(card - 25, image->size());
        Loadcard(0, 0);
        image->show();
        Animate(image, imgDiscard->left(), imgDiscard->top(), to.x(), to.y());
        hands[31] = 0;
        hands[32] = -1;
    } else if (image->isVisibleTo(pnlTop) && hands[slot] == 0) {
        Animate(image, image->left(), image->top(), imgDiscard->left(), imgDiscard->top());
        image->hide();
        hands[31] = card;
        hands[32] = card - 25;
        SendACard(31);
    }
}

QPoint TfrmChat::edgePlace(int seat, QSize size) const {
    // For example, B 600 with a 143x200 picture: seat 0 gives (228, 397) and seat 3 gives (456,
    // 200).
    const int B = iBoardSize, w = size.width(), h = size.height();
    switch (seat) {
    case 0:
        return {(B - w) / 2, B - h - 3}; // bottom centre
    case 1:
        return {3, (B - h) / 2}; // left middle
    case 2:
        return {(B - w) / 2, 3}; // top centre
    default:
        return {B - w - 1, (B - h) / 2}; // right middle
    }
}

void TfrmChat::RefreshHand() {
    const int seat = state.iSeat;
    if (seat < 0 || seat > 3) return;
    // A card in place 6 goes through SendMyHand first, which may move it into an empty place
    // before the gaps are counted.
    if (hands[6 * seat + 6] > 0) SendMyHand(seat);
    const int n = handSize();
    // Each empty place up to the hand size is either dealt directly by the dealer, or requested
    // and shown as a card back until the reply arrives.
    for (int k = 1; k <= n; ++k) {
        if (hands[6 * seat + k] != 0) continue;
        if (state.bDealer) {
            DealACard(seat);
        } else {
            Submit(encode(GameCommand::request(seat)));
            Loadcard(k, kCardBack);
        }
    }
}

} // namespace omens
