// Showing the game model in the window: the hooks the model calls while it applies a change.
#include "client/view.h"

#include "client/imagecontrol.h"
#include "client/keyboard.h"
#include "game/catalogue.h"
#include "game/moves.h"
#include "game/steps.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace omens {

void TfrmChat::View::submit(const QString &command) {
    w.Submit(command);
}

// A whole table is remembered as the lines it became on the relay queue, so that crossing lines
// can be measured against it while it is on its way.
void TfrmChat::View::wholeTableBegins() {
    // Remembers how long the relay queue is before the table is queued; wholeTableEnds takes
    // everything queued after this offset.
    m_tableStart = w.link.queued().size();
}

void TfrmChat::View::wholeTableEnds() {
    const QByteArray &queued = w.link.queued();
    // Kept only if lines were added since the start and the queue ends with a newline, which is
    // dropped: start 10, size 25 keeps the 14 bytes from offset 10.
    if (queued.size() > m_tableStart && queued.endsWith('\n'))
        w.model.rememberWholeTable(queued.mid(m_tableStart, queued.size() - m_tableStart - 1));
}

void TfrmChat::View::say(const QString &sentence) {
    w.SayIt(sentence);
}

void TfrmChat::View::sayShown(const QString &sentence, const QString &shown) {
    w.SayIt(sentence, shown);
}

void TfrmChat::View::warn(const QString &sentence) {
    w.sLastSayIt.clear(); // a warning is heard even when it repeats
    w.SayIt(sentence);
}

void TfrmChat::View::commandArrived(const QString &command) {
    emit w.commandReceived(command);
}

void TfrmChat::View::namesChanged() {
    w.SetNames();
    // The session keeper hears of every name change, but only when one exists.
    if (w.session.keeper()) w.session.keeper()->changed();
}

void TfrmChat::View::logChanged() {
    w.syncLog();
}

void TfrmChat::View::modeEntered(int mode) {
    w.showModeMarker(mode);
}

void TfrmChat::View::cardsPlaced() {
    if (w.session.keeper()) w.session.keeper()->changed();
    const AppState &state = w.state;
    const HandTable &hands = w.hands;
    // Seats 0..3 show their own six places, the harvest seat its four harvest slots, and otherwise
    // a watched seat 0..3. Any other case loads nothing, but the turn marks are refreshed anyway.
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
    w.showTurnMarks();
}

void TfrmChat::View::skipPlaced(int) {
    w.SkipToPlayer();
}

void TfrmChat::View::skipLifted() {
    w.Animate(w.imgSkip, w.imgSkip->left(), w.imgSkip->top(), w.imgDiscard->left(),
              w.imgDiscard->top());
}

void TfrmChat::View::gameShown() {
    // The skip card shows only while the Skip entry of the hands is positive.
    w.imgSkip->setVisible(w.hands[Skip] > 0);
    if (w.state.bGameOn) {
        w.lblSelect->hide();
    } else {
        // With no game on, every seat button is shown again and the caption is reset.
        for (QPushButton *button : w.btnPlayer)
            button->show();
        setLabelCaption(w.lblCaption, QStringLiteral("Omens && Graces Game"));
    }
    w.showTurnMarks();
}

void TfrmChat::View::heroToPile(int seat) {
    ImageControl *image = w.heroImage(seat);
    w.Animate(image, image->left(), image->top(), w.imgDiscard->left(), w.imgDiscard->top());
    image->hide();
}

void TfrmChat::View::heroBack(int seat) {
    ImageControl *image = w.heroImage(seat);
    // The target is worked out before place 0, the discard pile, is cleared. The hero is shown
    // before it glides from the pile back to its edge.
    const QPoint to = w.edgePlace(seat, image->size());
    w.Loadcard(0, 0);
    image->show();
    w.Animate(image, w.imgDiscard->left(), w.imgDiscard->top(), to.x(), to.y());
}

void TfrmChat::View::pileShown() {
    for (int seat = 0; seat < 4; ++seat)
        w.heroImage(seat)->setVisible(w.model.heroes[size_t(seat)].shown);
    cardsCounted();
    // The Discard entry may be negative; the pile shows the card by its absolute value.
    w.Loadcard(0, std::abs(w.hands[Discard]));
}

void TfrmChat::View::turnShown(int seat, const QString &announced) {
    if (w.keyboard) w.keyboard->turnShown();
    // Only the seat to act gets bold text and the icon on its board button. showTurnMarks below
    // redoes this when the seat to act has changed.
    for (int s = 0; s < 4; ++s) {
        QFont font = w.btnPlayer[size_t(s)]->font();
        font.setBold(s == seat);
        w.btnPlayer[size_t(s)]->setFont(font);
        w.btnPlayerBoard[size_t(s)]->setIcon(s == seat ? w.btnPlayer[size_t(s)]->icon() : QIcon());
        w.btnPlayerBoard[size_t(s)]->setFont(font);
    }
    // An empty announcement leaves the discard label as it was.
    if (!announced.isEmpty()) {
        w.lblDiscard->setText(announced);
        w.lblDiscard->adjustSize();
    }
    w.showTurnMarks();
}

void TfrmChat::View::discardShown() {
    const int seat = w.hands[DiscardSeat];
    // A DiscardSeat outside 0..3, such as -1, names the pile "Discard Deck" instead of a player.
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

void TfrmChat::View::pieceMoving(const BallChange &change) {
    ImageControl *image = w.WhoBall(change.ball);
    // A ball with no image is ignored.
    if (!image) return;
    // The help context is cleared before the early return, so it happens both for a piece that is
    // sent and for one that is dropped.
    if (change.resetDisplay) image->setHelpContext(0);
    if (change.to > 0) return; // it is sent, and shown where it lands
    // Off every cell: the piece lies where it was dropped, and nobody else hears of it; near the
    // left edge it is put in the middle of the board.
    if (dropPoint.x() >= 32)
        image->move(dropPoint - QPoint(16, 16));
    else
        image->move(w.iBoardSize / 2 - 14, w.iBoardSize / 2 - 14);
}

void TfrmChat::View::ballsPlaced() {
    w.LocateBalls();
    if (w.session.keeper()) w.session.keeper()->changed();
}

bool TfrmChat::View::victoryShown() const {
    // Place 1 is imgCard[0], where announceVictory loads the victory coin, so the victory counts
    // as shown while that card is there.
    return w.imgCard[0]->tag() == kVictoryCoin;
}

void TfrmChat::View::victory(const VictoryNews &news) {
    w.announceVictory(news);
}

void TfrmChat::View::boardSetUp() {
    // Empties the six hand places and puts one hero per seat in places 8 to 11.
    for (int place = 1; place <= 6; ++place)
        w.Loadcard(place, 0);
    for (int seat = 0; seat < 4; ++seat)
        w.Loadcard(8 + seat, kFirstHero + seat);
    w.pnlTopResize();
}

bool TfrmChat::View::closing() const {
    // The model reads this to stop its paused sequences once the window closes.
    return w.m_closing;
}

void TfrmChat::View::showStep(const Step &step) {
    // Step kinds not listed here are ignored.
    switch (step.kind) {
    case StepKind::ShowHand:
        w.showHand(step.index);
        break;
    case StepKind::LoadPlace:
        w.Loadcard(step.index, step.value);
        break;
    case StepKind::ShowMarker:
        w.showModeMarker(step.index);
        break;
    case StepKind::HideMarker:
        w.imgDouble->hide();
        break;
    case StepKind::EndMode:
        // EndMode also clears the card panel's colour, which HideMarker leaves alone.
        w.imgDouble->hide();
        w.setCardPanelColour(QColor());
        break;
    case StepKind::HidePrompt:
        w.lblSelect->hide();
        break;
    default:
        break;
    }
}

std::optional<int> TfrmChat::View::cardShownAt(int place) const {
    // Place p is imgCard[p-1]; places outside 1..6 give 0 rather than an empty optional.
    return place >= 1 && place <= 6 ? w.imgCard[size_t(place - 1)]->tag() : 0;
}

void TfrmChat::View::placeSelected(int place) {
    // A place outside 1..6 clears both the pop-up card and the selection.
    ImageControl *image = place >= 1 && place <= 6 ? w.imgCard[size_t(place - 1)] : nullptr;
    w.imgPopUp = image;
    w.imgSelected = image;
}

void TfrmChat::View::watchSeat(int seat) {
    w.iWatchSeat = seat;
}

std::optional<ShownPlace> TfrmChat::View::chosenPlace() const {
    // With no pop-up card the answer is a default ShownPlace, never an empty optional.
    if (!w.imgPopUp) return ShownPlace{};
    return ShownPlace{w.imgPopUp->helpContext(), w.imgPopUp->tag()};
}

void TfrmChat::View::harvestStarts() {
    // A harvest uses only four places, so the fifth and sixth are hidden.
    w.imgCard[4]->hide();
    w.imgCard[5]->hide();
    w.showTurnMarks();
}

void TfrmChat::View::harvestDealt(bool asked) {
    if (asked) {
        for (int place = 1; place <= 4; ++place)
            w.Loadcard(place, kCardBack);
        // The window keeps working while the dealer's answer is awaited.
        QDeadlineTimer deadline(qint64(5000 * w.m_timeScale));
        // The 20 ms timer makes WaitForMoreEvents return often enough to check the deadline: a
        // time scale of 0.5 gives 2.5 s. The loop ends when HarvestFirst becomes nonzero, time
        // runs out or the window closes.
        QTimer wake;
        wake.start(20);
        while (w.hands[HarvestFirst] == 0 && !deadline.hasExpired() && !w.m_closing)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (w.m_closing) return;
    }
    // After a timeout the four places show whatever the harvest slots hold.
    for (int place = 1; place <= 4; ++place)
        w.Loadcard(place, w.hands[size_t(harvestSlot(place))]);
}

void TfrmChat::View::seatTaken() {
    w.ShowMySeat();
    // Only seat 0 gets the New Game and Setup buttons.
    w.btnNewGame->setVisible(w.state.iSeat == 0);
    w.btnSetup->setVisible(w.state.iSeat == 0);
    w.showTurnMarks();
}

} // namespace omens
