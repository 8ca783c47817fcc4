// The marks of whose turn it is and whose hand is shown, as the model has them.
#include "client/frmchat.h"

#include "client/chrome.h"
#include "game/prompts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <utility>

namespace omens {

namespace {

// Dark text on the light Yellow, light text on the others.
QColor textOn(int seat) {
    return seat == 0 ? QColor(0x2a, 0x20, 0x00) : QColor(Qt::white);
}

} // namespace

void TfrmChat::showTurnMarks() {
    TurnMarks marks;
    marks.toAct = model.seatToAct();
    marks.own = model.ownTurn();
    marks.owner = model.shownHandOwner();
    if (marks.owner >= 0) marks.ownerName = state.sNames[size_t(marks.owner)];
    if (marks == m_turnMarks) return;
    const TurnMarks before = std::exchange(m_turnMarks, marks);

    if (marks.toAct != before.toAct) {
        for (int seat = 0; seat < 4; ++seat) {
            const bool acts = seat == marks.toAct;
            const QString colour = seatColour(seat).name();
            // The seat to act: its strip button in its colour, its board button ringed.
            btnPlayer[size_t(seat)]->setStyleSheet(
                acts ? QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid "
                                      "#fff3cf; border-radius: 3px; }"
                                      "QPushButton:focus { border: 2px solid #38d6ff; }")
                           .arg(colour, textOn(seat).name())
                     : QString());
            btnPlayer[size_t(seat)]->setProperty("toAct", acts);
            // On the board the others fade while a seat acts, and the seat to act is ringed.
            const QColor full = seatColour(seat);
            const QString face = QStringLiteral("rgba(%1,%2,%3,%4)")
                                     .arg(full.red())
                                     .arg(full.green())
                                     .arg(full.blue())
                                     .arg(marks.toAct >= 0 && !acts ? 140 : 255);
            btnPlayerBoard[size_t(seat)]->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; color: %2; border: %3; "
                               "border-radius: 5px; }"
                               "QPushButton:hover { border-color: #fff3cf; }")
                    .arg(face, textOn(seat).name(),
                         acts ? QStringLiteral("3px solid #2a1c10")
                              : QStringLiteral("2px solid rgba(0,0,0,90)")));
            btnPlayerBoard[size_t(seat)]->setProperty("toAct", acts);
            if (marks.toAct < 0) continue; // the fonts stay as the seat buttons left them
            QFont font = btnPlayer[size_t(seat)]->font();
            font.setBold(acts);
            btnPlayer[size_t(seat)]->setFont(font);
            btnPlayerBoard[size_t(seat)]->setFont(font);
            btnPlayerBoard[size_t(seat)]->setIcon(acts ? btnPlayer[size_t(seat)]->icon() : QIcon());
        }
    }

    // Another seat's hand: its colour frames it and its name heads it. Otherwise at the user's
    // own turn the hand is framed in the user's colour.
    const QColor frame = marks.owner >= 0 ? seatColour(marks.owner)
                         : marks.own      ? seatColour(model.userSeat())
                                          : QColor();
    pnlWeb->setTurnColour(marks.own ? seatColour(model.userSeat()) : QColor());
    pnlSplit->setAccent(frame);
    if (frame != m_handFrameColour) {
        m_handFrameColour = frame;
        updateCardPanelStyle();
    }
    if (marks.owner != before.owner || marks.ownerName != before.ownerName) {
        const bool band = marks.owner >= 0;
        if (band) {
            lblHandOwner->setText(handOwnerCaption(marks.ownerName));
            lblHandOwner->setAccessibleName(lblHandOwner->text());
            lblHandOwner->setStyleSheet(
                QStringLiteral("#lblHandOwner { background: %1; color: %2; font-weight: bold; "
                               "font-size: 10pt; }")
                    .arg(seatColour(marks.owner).name(), textOn(marks.owner).name()));
        }
        lblHandOwner->setVisible(band);
        lblHandOwner->raise();
        // The places make room for the band, and what follows them (the keyboard's ring) too.
        QResizeEvent resized(pnlCards->size(), pnlCards->size());
        QCoreApplication::sendEvent(pnlCards, &resized);
    }
}

} // namespace omens
