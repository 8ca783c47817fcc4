// Showing the game model in the window: the hooks the model calls while it applies a change.
#include "client/view.h"

#include "client/imagecontrol.h"
#include "game/catalogue.h"

#include <QLabel>
#include <QPushButton>

namespace omens {

void TfrmChat::View::submit(const QString &command) {
    w.Submit(command);
}

// A whole table is remembered as the lines it became on the relay queue, so that crossing lines
// can be measured against it while it is on its way.
void TfrmChat::View::wholeTableBegins() {
    m_tableStart = w.link.queued().size();
}

void TfrmChat::View::wholeTableEnds() {
    const QByteArray &queued = w.link.queued();
    if (queued.size() > m_tableStart && queued.endsWith('\n'))
        w.model.rememberWholeTable(queued.mid(m_tableStart, queued.size() - m_tableStart - 1));
}

void TfrmChat::View::say(const QString &sentence) {
    w.SayIt(sentence);
}

void TfrmChat::View::commandArrived(const QString &command) {
    emit w.commandReceived(command);
}

void TfrmChat::View::namesChanged() {
    w.SetNames();
}

void TfrmChat::View::modeEntered(int mode) {
    w.showModeMarker(mode);
}

void TfrmChat::View::cardsPlaced() {
    const AppState &state = w.state;
    const HandTable &hands = w.hands;
    if (state.iSeat >= 0 && state.iSeat <= 3) {
        for (int place = 1; place <= 6; ++place)
            w.Loadcard(place, hands[size_t(handSlot(state.iSeat, place))]);
    } else if (state.iSeat == kHarvestSeat) {
        for (int place = 1; place <= 4; ++place)
            w.Loadcard(place, hands[size_t(harvestSlot(place))]);
    } else if (w.iWatchSeat >= 0 && w.iWatchSeat <= 3) {
        for (int place = 1; place <= 6; ++place)
            w.Loadcard(place, hands[size_t(handSlot(w.iWatchSeat, place))]);
    }
}

void TfrmChat::View::skipPlaced(int) {
    w.SkipToPlayer();
}

void TfrmChat::View::skipLifted() {
    w.Animate(w.imgSkip, w.imgSkip->left(), w.imgSkip->top(), w.imgDiscard->left(),
              w.imgDiscard->top());
}

void TfrmChat::View::gameShown() {
    w.imgSkip->setVisible(w.hands[Skip] > 0);
    if (w.state.bGameOn) {
        w.lblSelect->hide();
    } else {
        for (QPushButton *button : w.btnPlayer)
            button->show();
        setLabelCaption(w.lblCaption, QStringLiteral("Omens && Graces Game"));
    }
}

void TfrmChat::View::heroToPile(int seat) {
    ImageControl *image = w.heroImage(seat);
    w.Animate(image, image->left(), image->top(), w.imgDiscard->left(), w.imgDiscard->top());
    image->hide();
}

void TfrmChat::View::heroBack(int seat) {
    ImageControl *image = w.heroImage(seat);
    const QPoint to = w.edgePlace(seat, image->size());
    w.Loadcard(0, 0);
    image->show();
    w.Animate(image, w.imgDiscard->left(), w.imgDiscard->top(), to.x(), to.y());
}

void TfrmChat::View::pileShown() {
    for (int seat = 0; seat < 4; ++seat)
        w.heroImage(seat)->setVisible(w.model.heroes[size_t(seat)].shown);
    cardsCounted();
    w.Loadcard(0, std::abs(w.hands[Discard]));
}

void TfrmChat::View::turnShown(int seat, const QString &announced) {
    for (int s = 0; s < 4; ++s) {
        QFont font = w.btnPlayer[size_t(s)]->font();
        font.setBold(s == seat);
        w.btnPlayer[size_t(s)]->setFont(font);
        w.btnPlayerBoard[size_t(s)]->setIcon(s == seat ? w.btnPlayer[size_t(s)]->icon() : QIcon());
        w.btnPlayerBoard[size_t(s)]->setFont(font);
    }
    if (!announced.isEmpty()) {
        w.lblDiscard->setText(announced);
        w.lblDiscard->adjustSize();
    }
}

void TfrmChat::View::discardShown() {
    const int seat = w.hands[DiscardSeat];
    w.lblDiscard->setText(seat >= 0 && seat <= 3
                              ? w.state.sNames[size_t(seat)] + QStringLiteral(" discarded")
                              : QStringLiteral("Discard Deck"));
    w.lblDiscard->adjustSize();
}

void TfrmChat::View::cardsCounted() {
    w.lblCards->setText(QStringLiteral("Cards Remaining = %1").arg(w.hands[Remaining]));
}

void TfrmChat::View::cardRequested(int place) {
    w.Loadcard(place, kCardBack);
}

void TfrmChat::View::ballsPlaced() {
    w.LocateBalls();
}

bool TfrmChat::View::victoryShown() const {
    return w.imgCard[0]->tag() == kVictoryCoin;
}

void TfrmChat::View::victory(const VictoryNews &news) {
    w.announceVictory(news);
}

void TfrmChat::View::boardSetUp() {
    for (int place = 1; place <= 6; ++place)
        w.Loadcard(place, 0);
    for (int seat = 0; seat < 4; ++seat)
        w.Loadcard(8 + seat, kFirstHero + seat);
    w.pnlTopResize();
}

} // namespace omens
