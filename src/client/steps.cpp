// Carrying out what the card and turn rules decided.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "game/cells.h"
#include "game/commands.h"

#include <QLabel>

namespace omens {

void TfrmChat::applySteps(const Steps &steps) {
    for (const Step &step : steps) {
        if (m_closing) return;
        switch (step.kind) {
        case StepKind::SetSlot:
            if (step.index >= kFirstSlot && step.index <= kLastSlot)
                hands[size_t(step.index)] = step.value;
            break;
        case StepKind::PublishSlot:
            SendACard(step.index);
            break;
        case StepKind::PublishHand:
            SendMyHand(step.index);
            break;
        case StepKind::Submit:
            Submit(encode(step.command));
            break;
        case StepKind::Speak:
            SayIt(step.text);
            break;
        case StepKind::RefreshHand:
            RefreshHand();
            break;
        case StepKind::SetSeat:
            state.iSeat = step.index;
            break;
        case StepKind::ShowHand:
            showHand(step.index);
            break;
        case StepKind::LoadPlace:
            Loadcard(step.index, step.value);
            break;
        case StepKind::ShowMarker:
            showModeMarker(step.index);
            break;
        case StepKind::HideMarker:
            imgDouble->hide();
            break;
        case StepKind::EndMode:
            imgDouble->hide();
            setCardPanelColour(QColor());
            break;
        case StepKind::SendCard:
            mnuYellowClick(step.index);
            break;
        case StepKind::DealHarvest:
            dealHarvest();
            break;
        case StepKind::HidePrompt:
            lblSelect->hide();
            break;
        case StepKind::StartPosition:
            PlaceBalls(QString::fromLatin1(kInitialBallPayload));
            state.bGameOn = false; // placing the pieces counts as a game otherwise
            break;
        case StepKind::SeatTaken:
            ShowMySeat();
            seatTaken();
            break;
        }
    }
}

} // namespace omens
