#pragma once

#include "client/frmchat.h"
#include "game/gameview.h"

namespace omens {

// The window's side of its game model: each hook shows the change the model is making, at the
// moment it makes it, with the window's glides, speech and sound.
class TfrmChat::View : public GameView {
public:
    explicit View(TfrmChat &window) : w(window) {}

    void submit(const QString &command) override;
    void wholeTableBegins() override;
    void wholeTableEnds() override;
    void say(const QString &sentence) override;
    void sayShown(const QString &sentence, const QString &shown) override;
    void commandArrived(const QString &command) override;
    void namesChanged() override;
    void logChanged() override;
    void modeEntered(int mode) override;

    void cardsPlaced() override;
    void skipPlaced(int seat) override;
    void skipLifted() override;
    void gameShown() override;
    void heroToPile(int seat) override;
    void heroBack(int seat) override;
    void pileShown() override;
    void turnShown(int seat, const QString &announced) override;
    void discardShown() override;
    void cardsCounted() override;
    void cardRequested(int place) override;

    void warn(const QString &sentence) override;
    void pieceMoving(const BallChange &change) override;
    void ballsPlaced() override;
    bool victoryShown() const override;
    void victory(const VictoryNews &news) override;
    void boardSetUp() override;

    bool closing() const override;
    void showStep(const Step &step) override;
    std::optional<int> cardShownAt(int place) const override;
    void placeSelected(int place) override;
    std::optional<ShownPlace> chosenPlace() const override;
    void watchSeat(int seat) override;
    void harvestStarts() override;
    void harvestDealt(bool asked) override;
    void seatTaken() override;

    // Where a piece was dropped on the board, in the board's coordinates, while the drop is
    // carried out; a piece set down away from every cell lies there.
    QPoint dropPoint;

private:
    TfrmChat &w;
    qsizetype m_tableStart = 0; // where the whole table being sent begins in the relay queue
};

} // namespace omens
