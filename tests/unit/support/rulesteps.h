/*
 * Test helpers that turn one-line texts into the inputs of the card and turn rules, and turn the
 * rules' outputs back into text, so data-driven rows compare plain strings. slotTable and turnOf
 * build a HandTable and a TurnState, and seatNames supplies the names. After the rule runs,
 * turnChanges and describe render what it did. turnChanges writes only in the key=value syntax
 * that turnOf parses, so an expected-changes column uses the same words as an input turn column.
 */
#pragma once

// Reading and writing the card and turn rules' inputs and outputs as short texts, so a table
// row shows a whole case on one line.
#include "game/commands.h"
#include "game/slots.h"
#include "game/steps.h"

#include <QString>
#include <QStringList>
#include <array>

namespace omens::testing {

// Seats 0 to 3 are the players and index 5 is the spectator; index 4 and indexes 6 to 9 stay empty
// strings.
inline std::array<QString, 10> seatNames() {
    std::array<QString, 10> names;
    names[0] = QStringLiteral("Ann");
    names[1] = QStringLiteral("Bob");
    names[2] = QStringLiteral("Cat");
    names[3] = QStringLiteral("Dan");
    names[5] = QStringLiteral("a Spectator");
    return names;
}

// "31=22,41=1": the listed slots set, all others 0.
inline HandTable slotTable(const QString &entries) {
    // Value-initialised, so every slot not listed reads 0. "31=22,41=1" sets hands[31] to 22 and
    // hands[41] to 1, and a later pair for the same slot overwrites an earlier one.
    HandTable hands{};
    for (const QString &pair : entries.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(u'=');
        hands[size_t(parts[0].toInt())] = parts[1].toInt();
    }
    return hands;
}

// "mode=32 harvest=1 skip discard=14.0.0.0": the fields named, the others as a fresh client
// has them.
inline TurnState turnOf(const QString &fields) {
    // Default construction gives the fresh-client values to every field the text does not name.
    TurnState turn;
    for (const QString &field : fields.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = field.section(u'=', 0, 0);
        const QString value = field.section(u'=', 1);
        // section(0,0) takes the text before the first '=' and section(1) takes everything after
        // it. So a bare key such as "skip" has an empty value and counts as 1, the same as
        // "skip=1"; a value that is not a number reads as 0.
        const int n = value.isEmpty() ? 1 : value.toInt();
        // The booleans are set from n != 0. A key outside this chain reaches qFatal, which stops
        // the run rather than letting a mistyped field go unnoticed.
        if (key == u"mode")
            turn.mode = n;
        else if (key == u"exchange")
            turn.exchange = n;
        else if (key == u"underworld")
            turn.underworld = n != 0;
        else if (key == u"skip")
            turn.skip = n != 0;
        else if (key == u"draw4")
            turn.draw4 = n != 0;
        else if (key == u"harvest")
            turn.harvest = n;
        else if (key == u"viewAccept")
            turn.viewAccept = n;
        else if (key == u"discard") {
            // The value is split on dots and fills seats up to the shorter of the array and the
            // parts given. So "6.2" sets seats 0 and 1 and leaves the other seats as they were.
            const QStringList seats = value.split(u'.');
            for (size_t s = 0; s < turn.discard.size() && s < size_t(seats.size()); ++s)
                turn.discard[s] = seats[qsizetype(s)].toInt();
        } else
            qFatal("unknown turn field %s", qPrintable(key));
    }
    return turn;
}

// The fields that differ, written as turnOf reads them.
inline QString turnChanges(const TurnState &before, const TurnState &after) {
    // Fields are checked in a fixed order, so the same pair of turns always gives the same text.
    // Booleans print as 0 or 1, and equal turns give an empty string.
    QStringList out;
    if (before.mode != after.mode) out << QStringLiteral("mode=%1").arg(after.mode);
    if (before.exchange != after.exchange) out << QStringLiteral("exchange=%1").arg(after.exchange);
    if (before.underworld != after.underworld)
        out << QStringLiteral("underworld=%1").arg(int(after.underworld));
    if (before.skip != after.skip) out << QStringLiteral("skip=%1").arg(int(after.skip));
    if (before.draw4 != after.draw4) out << QStringLiteral("draw4=%1").arg(int(after.draw4));
    if (before.harvest != after.harvest) out << QStringLiteral("harvest=%1").arg(after.harvest);
    if (before.viewAccept != after.viewAccept)
        out << QStringLiteral("viewAccept=%1").arg(after.viewAccept);
    if (before.discard != after.discard)
        out << QStringLiteral("discard=%1.%2.%3.%4")
                   .arg(after.discard[0])
                   .arg(after.discard[1])
                   .arg(after.discard[2])
                   .arg(after.discard[3]);
    return out.join(u' ');
}

// The steps in order, " | " between them: "31=-22" a slot written, "publish 31", "hand 1 out",
// the command as it travels, "say:..." a phrase, "refill", "seat 2" the seat shown, "show 2",
// "place 0:7", "marker 38", "hide marker", "end mode", "send to 2", "deal harvest",
// "prompt off", "start position", "seat taken".
inline QString describe(const Steps &steps) {
    QStringList out;
    for (const Step &s : steps) {
        // Each step becomes one token. A kind reads only the fields its text needs: index, value,
        // text or, for Submit, the command passed through encode.
        switch (s.kind) {
        case StepKind::SetSlot:
            out << QStringLiteral("%1=%2").arg(s.index).arg(s.value);
            break;
        case StepKind::PublishSlot:
            out << QStringLiteral("publish %1").arg(s.index);
            break;
        case StepKind::PublishHand:
            out << QStringLiteral("hand %1 out").arg(s.index);
            break;
        case StepKind::Submit:
            out << encode(s.command);
            break;
        case StepKind::Speak:
            out << QStringLiteral("say:") + s.text;
            break;
        case StepKind::RefreshHand:
            out << QStringLiteral("refill");
            break;
        case StepKind::SetSeat:
            out << QStringLiteral("seat %1").arg(s.index);
            break;
        case StepKind::ShowHand:
            out << QStringLiteral("show %1").arg(s.index);
            break;
        case StepKind::LoadPlace:
            out << QStringLiteral("place %1:%2").arg(s.index).arg(s.value);
            break;
        case StepKind::ShowMarker:
            out << QStringLiteral("marker %1").arg(s.index);
            break;
        case StepKind::HideMarker:
            out << QStringLiteral("hide marker");
            break;
        case StepKind::EndMode:
            out << QStringLiteral("end mode");
            break;
        case StepKind::SendCard:
            out << QStringLiteral("send to %1").arg(s.index);
            break;
        case StepKind::DealHarvest:
            out << QStringLiteral("deal harvest");
            break;
        case StepKind::HidePrompt:
            out << QStringLiteral("prompt off");
            break;
        case StepKind::StartPosition:
            out << QStringLiteral("start position");
            break;
        case StepKind::SeatTaken:
            out << QStringLiteral("seat taken");
            break;
        }
    }
    // An empty Steps gives an empty string, which the rule tables use for a click that does
    // nothing.
    return out.join(QStringLiteral(" | "));
}

} // namespace omens::testing
