// Completed temples and victories: the announcement, the fanfare and the awards.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "game/awards.h"
#include "game/catalogue.h"
#include "game/text.h"

#include <QAudioOutput>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QUrl>

namespace omens {

// The model decided the victory and will not decide it again this game; the announcement's
// pauses let the game go on meanwhile.
void TfrmChat::announceVictory(const VictoryNews &news) {
    const int pos = news.pos;
    const int bonus = news.bonus;
    // Due until the award step below; a window closed before it counts the victory itself.
    m_awardPos = pos;
    m_awardBonus = bonus;
    if (m_closing) {
        WriteAward();
        return;
    }

    Delay(1);
    if (m_closing) return;
    playFanfare();
    Delay(5);
    if (m_closing) return;
    const std::array<QString, 4> seatNames{state.sNames[0], state.sNames[1], state.sNames[2],
                                           state.sNames[3]};
    const Winners winners = winnersOf(pos, state.bRivalry, state.iPlayers, seatNames);
    SayIt(QStringLiteral("Congratulations ") + winners.names);
    btnNewGame->show();
    btnChangeTo->hide();
    lblCaption->setText(winners.names + (winners.verb == QStringLiteral(" is")
                                             ? QStringLiteral(" is a decorated Hero")
                                             : QStringLiteral(" are decorated Heroes")));
    lblCaption->adjustSize();
    Delay(2);
    if (m_closing) return;

    const AwardCounts awards = WriteAward();
    auto counter = [&](int index) {
        return QStringLiteral("V=%1 B=%2").arg(awards.victory[index]).arg(awards.bonus[index]);
    };
    for (int seat = 0; seat < 4; ++seat)
        btnPlayer[seat]->setText(counter(seat));
    btnPlayerBoard[0]->setText(counter(4));
    btnPlayerBoard[2]->setText(counter(4));
    btnPlayerBoard[1]->setText(counter(5));
    btnPlayerBoard[3]->setText(counter(5));

    SayIt(QStringLiteral("In addition to receiving the Gods grace, ") + winners.names +
          winners.verb + QStringLiteral(" awarded a victory coin."));
    Delay(4);
    if (m_closing) return;
    Loadcard(1, kVictoryCoin);
    Delay(2);
    if (m_closing) return;
    if (bonus == 1)
        SayIt(QStringLiteral("And one bonus coin for completing the temple quickly."));
    else if (bonus > 1)
        SayIt(QStringLiteral("And %1 bonus coins for completing the temple quickly.").arg(bonus));
    Delay(2);
    if (m_closing) return;
    for (int place = 2; place <= 6; ++place)
        Loadcard(place, place <= bonus + 1 ? kBonusCoin : kCardBack);
}

AwardCounts TfrmChat::WriteAward() {
    const std::array<QString, 4> seatNames{state.sNames[0], state.sNames[1], state.sNames[2],
                                           state.sNames[3]};
    const QString awardsPath = state.sDataDir + QStringLiteral("Awards.ini");
    AwardCounts awards = readAwards(awardsPath, seatNames);
    const int pos = m_awardPos;
    m_awardPos = -1;
    // Only the client that started the game counts it, and only under names of the players.
    if (pos < 0 || !bAwardPending || state.sNames[0] == QStringLiteral("Yellow")) return awards;
    bAwardPending = false;
    if (session.keeper()) session.keeper()->changed();
    for (int index : {pos, pos + 2, pos + 4}) {
        awards.victory[index] += 1;
        awards.bonus[index] += m_awardBonus;
    }
    if (!writeAwards(awardsPath, seatNames, awards))
        LogException(QStringLiteral("TfrmChat.CheckWinner Exception: cannot write ") + awardsPath);
    return awards;
}

void TfrmChat::playFanfare() {
    // The file name is held in 80 characters; a longer path is not found.
    const QString file = cutChars(state.sBaseDir + QStringLiteral("Wav/fanfare.wav"), 80);
    if (!QFile::exists(file)) return;
    if (!medPlay) {
        medPlay = new QMediaPlayer(this);
        medPlay->setAudioOutput(new QAudioOutput(medPlay));
    }
    // A machine without sound simply stays quiet: the player's errors are not reported.
    medPlay->setSource(QUrl::fromLocalFile(file));
    medPlay->play();
    ++fanfareCount;
}

} // namespace omens
