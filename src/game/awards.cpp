#include "awards.h"

#include "game/cells.h"
#include "game/inifile.h"

#include <algorithm>

namespace omens {

namespace {
const QString kIndividualVictory = QStringLiteral("Individual Victory");
const QString kIndividualBonus = QStringLiteral("Individual Bonus");
const QString kPartnerVictory = QStringLiteral("Partner Victory");
const QString kPartnerBonus = QStringLiteral("Partner Bonus");

// A name is its own key in the file, but for what a "key=value" line cannot carry: "=" (it ends
// the key), line breaks and other control characters, blanks at either end (cut off when the
// file is read) and ";", "#" or "[" in first place (a comment or a section). Those are written as
// %XX, the hex of their UTF-8 bytes, so such a name still finds its own count. "%" itself stays
// as it is: the keys of every name that could be stored before are unchanged.
QString awardKey(const QString &name) {
    const QByteArray bytes = name.toUtf8();
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    qsizetype first = 0, last = bytes.size();
    while (first < last && blank(bytes[first]))
        ++first;
    while (last > first && blank(bytes[last - 1]))
        --last;
    QByteArray key;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool leading = i == first && (c == ';' || c == '#' || c == '[');
        if (i < first || i >= last || leading || c == '=' || uchar(c) < 0x20 || c == 0x7f)
            key += '%' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
        else
            key += c;
    }
    return QString::fromUtf8(key);
}
} // namespace

TempleCounts countTemples(const std::array<int, 17> &balls) {
    TempleCounts counts;
    for (int k = 1; k <= kBallCount; ++k) {
        const int cell = balls[k];
        for (int seat = 0; seat < 4; ++seat)
            if (cell >= firstTempleCell(seat) && cell <= lastTempleCell(seat))
                ++counts.temple[seat];
        if ((cell >= 69 && cell <= 74) || (cell >= 89 && cell <= 94)) ++counts.laneYR;
        if ((cell >= 79 && cell <= 84) || (cell >= 99 && cell <= 104)) ++counts.laneBG;
    }
    return counts;
}

Victory decideVictory(const TempleCounts &counts, bool rivalry, int players, int cardsRemaining) {
    Victory v;
    v.yellowRed = counts.temple[0] + counts.temple[2] == 8;
    v.blueGreen = counts.temple[1] + counts.temple[3] == 8;
    if (!rivalry || players == 1) {
        v.yellowRed = v.yellowRed && v.blueGreen;
        v.blueGreen = false;
    }
    if (v.yellowRed) {
        v.pos = 0;
        v.bonus = rivalry && players != 1 ? 8 - counts.laneBG : cardsRemaining;
    }
    if (v.blueGreen) {
        v.pos = 1;
        v.bonus = 8 - counts.laneYR;
    }
    return v;
}

Winners winnersOf(int pos, bool rivalry, int players, const std::array<QString, 4> &names) {
    const QString is = QStringLiteral(" is");
    const QString areEach = QStringLiteral(" are each");
    const QString andJoin = QStringLiteral(" and ");
    if (rivalry) {
        if (players <= 2) return {names[pos == 1 ? 1 : 0], is};
        if (players == 3)
            return pos == 1 ? Winners{names[1] + andJoin + names[3], areEach}
                            : Winners{names[0], is};
        return pos == 1 ? Winners{names[1] + andJoin + names[3], areEach}
                        : Winners{names[0] + andJoin + names[2], areEach};
    }
    switch (players) {
    case 1:
        return {names[0], is};
    case 2:
        return {names[0] + andJoin + names[1], areEach};
    case 3:
        return {names[0] + andJoin + names[1] + andJoin + names[2], areEach};
    default:
        return {QStringLiteral("You"), areEach};
    }
}

QString pairKey(const QString &first, const QString &second) {
    // Byte order of the names as stored, so the key is the same on every machine.
    const bool swap = second.toUtf8() < first.toUtf8();
    return swap ? second + QStringLiteral(" and ") + first
                : first + QStringLiteral(" and ") + second;
}

AwardCounts readAwards(const QString &path, const std::array<QString, 4> &names) {
    AwardCounts counts;
    IniFile ini(path);
    ini.load();
    for (int s = 0; s < 4; ++s) {
        const QString key = awardKey(names[s]);
        counts.victory[s] = ini.readInteger(kIndividualVictory, key, 0);
        counts.bonus[s] = ini.readInteger(kIndividualBonus, key, 0);
    }
    for (int i = 0; i < 2; ++i) {
        const QString key = awardKey(pairKey(names[i], names[i + 2]));
        counts.victory[4 + i] = ini.readInteger(kPartnerVictory, key, 0);
        counts.bonus[4 + i] = ini.readInteger(kPartnerBonus, key, 0);
    }
    return counts;
}

bool writeAwards(const QString &path, const std::array<QString, 4> &names,
                 const AwardCounts &counts) {
    IniFile ini(path);
    // A file that is there but cannot be read keeps its counts: nothing is written over it.
    if (!ini.load()) return false;
    // Seats whose names make one key of the file (the same name, or names that differ only in
    // the case of their letters) share that key: it keeps the highest count any of them has, so
    // an award given to one of them is not overwritten by another's old count. The keys written
    // so far are kept in a file of their own, never saved, which matches keys as the file does.
    IniFile written{QString()};
    auto write = [&ini, &written](const QString &section, const QString &name, int count) {
        const QString key = awardKey(name);
        if (written.hasKey(section, key))
            count = std::max(count, written.readInteger(section, key, count));
        written.writeInteger(section, key, count);
        ini.writeInteger(section, key, count);
    };
    for (int s = 0; s < 4; ++s) {
        write(kIndividualVictory, names[s], counts.victory[s]);
        write(kIndividualBonus, names[s], counts.bonus[s]);
    }
    for (int i = 0; i < 2; ++i) {
        const QString key = pairKey(names[i], names[i + 2]);
        write(kPartnerVictory, key, counts.victory[4 + i]);
        write(kPartnerBonus, key, counts.bonus[4 + i]);
    }
    return ini.save();
}

} // namespace omens
