// The card slot table on every client: publishing slots, applying card payloads, and showing
// cards in their places.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "game/catalogue.h"
#include "game/commands.h"
#include "game/model.h"
#include "game/text.h"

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
    QPixmap pixmap(143, 200);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 96, 60), 3));
    p.setBrush(QColor(250, 246, 236));
    p.drawRoundedRect(QRectF(2, 2, 139, 196), 10, 10);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 40, 143, 80), Qt::AlignCenter, QString::number(card));
    font.setPixelSize(14);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(8, 120, 127, 60), Qt::AlignCenter | Qt::TextWordWrap, cardName(card));
    return pixmap;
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
    if (card < 0 || card >= kPictureCount) return;
    if (card != image->tag()) {
        const QString file = state.sBaseDir + QStringLiteral("Cards/%1.png").arg(card);
        QPixmap picture;
        if (!QPixmapCache::find(file, &picture)) {
            if (picture.load(file))
                QPixmapCache::insert(file, picture);
            else
                picture = placeholderCard(card);
        }
        image->setPicture(picture);
    }
    image->setTag(card);
    image->setVisible(card > 0 || image->helpContext() < 6);
}

int TfrmChat::handSize() const {
    int n = 5;
    if (state.iSeat >= 0 && state.iSeat <= 3 && iDiscard[state.iSeat] == 6) n = 6;
    return bDraw4 ? n - 1 : n;
}

void TfrmChat::SendACard(int slot) {
    if ((state.iSeat >= 5 && !bAnswering) || slot < kFirstSlot || slot > kLastSlot) return;
    QList<ListEntry> entries = tableEntries(hands, slot, slot);
    if (slot == Discard) entries += tableEntries(hands, DiscardSeat, DiscardSeat);
    Submit(encode(GameCommand::cards(entries)));
    PlaceCards(encodeList(entries));
}

void TfrmChat::SendMyHand(int seat) {
    if ((state.iSeat >= 4 && !bAnswering) || seat < 0 || seat > 3) return;
    const int n = handSize();
    const int base = handSlot(seat, 0);
    if (n < 6) {
        for (int b = 1; b <= n; ++b) {
            if (hands[base + b] == 0) {
                hands[base + b] = hands[base + n + 1];
                hands[base + n + 1] = 0;
            }
        }
    }
    const QList<ListEntry> entries = tableEntries(hands, base + 1, base + kHandPlaces);
    Submit(encode(GameCommand::cards(entries)));
    PlaceCards(encodeList(entries));
}

void TfrmChat::SendCards() {
    if (state.iSeat >= 5 && !bAnswering) return;
    const QList<ListEntry> entries = tableEntries(hands, kFirstSlot, kLastSlot);
    Submit(encode(GameCommand::cards(entries)));
    PlaceCards(encodeList(entries));
}

void TfrmChat::PlaceCards(const QString &payload) {
    for (const ListEntry &entry : decodeList(payload)) {
        const int value = valueOrThrow(entry);
        if (slotHolds(entry.key, value)) hands[entry.key] = value;
    }
    sHands[0] = cardPayload(kFirstSlot, kLastSlot);

    if (state.iSeat >= 0 && state.iSeat <= 3) {
        for (int place = 1; place <= 6; ++place)
            Loadcard(place, hands[handSlot(state.iSeat, place)]);
    } else if (state.iSeat == kHarvestSeat) {
        for (int place = 1; place <= 4; ++place)
            Loadcard(place, hands[harvestSlot(place)]);
    } else if (iWatchSeat >= 0 && iWatchSeat <= 3) {
        for (int place = 1; place <= 6; ++place)
            Loadcard(place, hands[handSlot(iWatchSeat, place)]);
    }

    if (hands[Skip] != iLastSkip) {
        const int before = iLastSkip;
        // Noted first, so a payload applied during the glide does not start it again.
        iLastSkip = hands[Skip];
        if (before == 0) {
            SkipToPlayer();
        } else {
            Animate(imgSkip, imgSkip->left(), imgSkip->top(), imgDiscard->left(),
                    imgDiscard->top());
            hands[Discard] = HerasSpite;
        }
    }
    if (state.iSeat != 0) {
        state.iPlayers = hands[Players];
        state.bRivalry = hands[Rivalry] > 0;
    }
    imgSkip->setVisible(hands[Skip] > 0);
    state.bGameOn = hands[GameOn] == 1;
    if (state.bGameOn) {
        lblSelect->hide();
        MoveHero(imgHeroY, HeroYellow);
        MoveHero(imgHeroB, HeroBlue);
        MoveHero(imgHeroR, HeroRed);
        MoveHero(imgHeroG, HeroGreen);
    } else {
        for (QPushButton *button : btnPlayer)
            button->show();
        setLabelCaption(lblCaption, QStringLiteral("Omens && Graces Game"));
    }
    imgHeroY->setVisible(hands[HeroYellow] == kFirstHero);
    imgHeroB->setVisible(hands[HeroBlue] == kFirstHero + 1);
    imgHeroR->setVisible(hands[HeroRed] == kFirstHero + 2);
    imgHeroG->setVisible(hands[HeroGreen] == kFirstHero + 3);
    lblCards->setText(QStringLiteral("Cards Remaining = %1").arg(hands[Remaining]));
    Loadcard(0, std::abs(hands[Discard]));
    if (hands[Discard] == PoseidonsTrident || hands[Discard] == ZeusStrike)
        SayIt(QStringLiteral("The Gods have chosen to grace ") + seatNameOf(hands[DiscardSeat]) +
              QStringLiteral("."));
    if (hands[Turn] > 0) {
        ShowTurn();
    } else {
        lblDiscard->setText(hands[DiscardSeat] >= 0 && hands[DiscardSeat] <= 3
                                ? state.sNames[hands[DiscardSeat]] + QStringLiteral(" discarded")
                                : QStringLiteral("Discard Deck"));
        lblDiscard->adjustSize();
    }
}

QString TfrmChat::seatNameOf(int seat) const {
    return seat >= 0 && seat < int(state.sNames.size()) ? state.sNames[seat] : QString();
}

void TfrmChat::ShowTurn() {
    for (int seat = 0; seat < 4; ++seat) {
        QFont font = btnPlayer[seat]->font();
        font.setBold(false);
        btnPlayer[seat]->setFont(font);
        btnPlayerBoard[seat]->setIcon(QIcon());
    }
    if (hands[Turn] >= 1 && hands[Turn] <= 4) {
        iTurnShown = hands[Turn];
        const int t = hands[Turn] - 1;
        QFont font = btnPlayer[t]->font();
        font.setBold(true);
        btnPlayer[t]->setFont(font);
        btnPlayerBoard[t]->setIcon(btnPlayer[t]->icon());
        if (state.bGameOn) {
            const QString turn = QStringLiteral("Your turn ") + state.sNames[t];
            SayIt(turn);
            lblDiscard->setText(turn);
            lblDiscard->adjustSize();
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
    for (int seat = 0; seat < 4; ++seat)
        btnPlayerBoard[seat]->setFont(btnPlayer[seat]->font());
    hands[Turn] = 0;
}

void TfrmChat::MoveHero(ImageControl *image, int slot) {
    const int card = image->tag();
    if (!isHero(card) || slot < HeroYellow || slot > HeroGreen) return;
    if (image->left() == imgDiscard->left() && hands[slot] > 0) {
        const QPoint to = edgePlace(card - kFirstHero, image->size());
        Loadcard(0, 0);
        image->show();
        Animate(image, imgDiscard->left(), imgDiscard->top(), to.x(), to.y());
        hands[Discard] = 0;
        hands[DiscardSeat] = kNoDiscardSeat;
    } else if (image->isVisibleTo(pnlTop) && hands[slot] == 0) {
        Animate(image, image->left(), image->top(), imgDiscard->left(), imgDiscard->top());
        image->hide();
        hands[Discard] = card;
        hands[DiscardSeat] = card - kFirstHero;
        SendACard(Discard);
    }
}

QPoint TfrmChat::edgePlace(int seat, QSize size) const {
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
    if (hands[handSlot(seat, kIncomingPlace)] > 0) SendMyHand(seat);
    const int n = handSize();
    for (int k = 1; k <= n; ++k) {
        if (hands[handSlot(seat, k)] != 0) continue;
        if (state.bDealer) {
            DealACard(seat);
        } else {
            Submit(encode(GameCommand::request(seat)));
            Loadcard(k, kCardBack);
        }
    }
}

} // namespace omens
