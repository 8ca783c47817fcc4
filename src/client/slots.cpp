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
    // The card is 143 by 200 pixels: a rounded frame, the number large in the upper part and the
    // card's name wrapped below it.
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
    return model.cardPayload(first, last);
}

ImageControl *TfrmChat::WhoCard(int place) const {
    // Places 1 to 6 are the hand, 7 the skip card, 8 to 11 the heroes in seat order and 12 the
    // double. Every other place, 0 included, is the discard pile.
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
    // The picture is replaced only when the card changes. Pictures are cached by file path, but a
    // placeholder is not, so a missing file is tried again on the next change.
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
    // Card 0 hides an image only when its help context is 6 or more; below that it stays shown.
    image->setVisible(card > 0 || image->helpContext() < 6);
}

int TfrmChat::handSize() const {
    return model.handSize();
}

void TfrmChat::SendACard(int slot) {
    model.sendACard(slot);
}

void TfrmChat::SendMyHand(int seat) {
    model.sendMyHand(seat);
}

void TfrmChat::SendCards() {
    model.sendCards();
}

void TfrmChat::PlaceCards(const QString &payload) {
    model.placeCards(payload);
}

QString TfrmChat::seatNameOf(int seat) const {
    // An unknown seat gives an empty name instead of reading past the table.
    return seat >= 0 && seat < int(state.sNames.size()) ? state.sNames[seat] : QString();
}

void TfrmChat::MoveHero(ImageControl *image, int slot) {
    // The hero moves only when the image is the one for that hero slot; slot minus HeroYellow is
    // the seat, 0 to 3.
    if (image && slot >= HeroYellow && slot <= HeroGreen && image == heroImage(slot - HeroYellow))
        model.moveHero(slot - HeroYellow);
}

ImageControl *TfrmChat::heroImage(int seat) const {
    const std::array<ImageControl *, 4> heroes{imgHeroY, imgHeroB, imgHeroR, imgHeroG};
    // seat & 3 keeps the index in range: seat 5 gives 1, which is imgHeroB.
    return heroes[size_t(seat & 3)];
}

QPoint TfrmChat::edgePlace(int seat, QSize size) const {
    // Each place sits three pixels from the board's edge (one on the right), centred along it.
    // With a 600 board and a 100 by 140 card, seat 0 gets (250, 457).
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
    // The model redraws the hand; this only passes the call on.
    model.refreshHand();
}

} // namespace omens
