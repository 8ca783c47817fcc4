#include "game/rulepages.h"

#include "game/boardspeech.h"
#include "game/cardrules.h"
#include "game/catalogue.h"
#include "game/moves.h"
#include "game/pilerules.h"
#include "game/prompts.h"

#include <QFile>

#include <array>

namespace omens {

namespace {

// Refusals by their exact words, or by the words they begin with when a name follows.
struct Refusal {
    const QString &words;
    bool prefix;
    int page;
};

} // namespace

QString rulePageTitle(int page) {
    static const std::array<const char *, kRulePages> titles{"Front Cover",
                                                             "Objective - Setup",
                                                             "Cards",
                                                             "Turns",
                                                             "Moving - Bridges",
                                                             "Interactions",
                                                             "Tips & Tricks",
                                                             "2 - 4 Co-op Modes",
                                                             "FAQ",
                                                             "Zeus - Hephaestus",
                                                             "Athena - Demeter",
                                                             "Hermes - Dionysus"};
    if (page < 0 || page >= kRulePages) return {};
    return QString::fromLatin1(titles[size_t(page)]);
}

QString rulePageHeading(int page) {
    return QStringLiteral("Rule book, page %1: ").arg(page) + rulePageTitle(page);
}

int rulePageOfRefusal(const QString &spoken) {
    const std::array<Refusal, 9> refusals{{
        // Own colours never pass or land on each other: "Moving".
        {kSameColourMessage, false, MovingPage},
        {kForgeMessage, false, ZeusHephaestusPage},
        // Each seat plays its own hero: "Hero cards" on the cards page.
        {kHeroBelongsMessage, true, CardsPage},
        {kMustSkipMessage, false, TurnsPage},
        // The keys' answers where the book has one: "Nothing to move?", coming out and going
        // home, the hero, skipping a turn.
        {kNoColumnMovesMessage, false, TurnsPage},
        {kColumnCannotMoveMessage, false, InteractionsPage},
        {kHeroNotAtEdgeMessage, false, CardsPage},
        {kNoSkipCardMessage, false, TurnsPage},
        // An Omen no column can use: "Nothing to move?".
        {kWastedOmenPrefix, true, TurnsPage},
    }};
    const QString said = spoken.trimmed();
    for (const Refusal &refusal : refusals) {
        if (refusal.prefix ? said.startsWith(refusal.words) && said.size() > refusal.words.size()
                           : said == refusal.words)
            return refusal.page;
    }
    return -1;
}

int rulePageOfCard(int card) {
    if (isOmen(card) || isHero(card)) return CardsPage;
    switch (card) {
    case ZeusStrike:
    case PoseidonsTrident:
    case AresAttack:
    case HestiasHearth:
    case HephaestusForge:
        return ZeusHephaestusPage;
    case AthenasDefense:
    case DemetersHarvest:
    case ArtemisHunt:
    case ApollosChariot:
    case HerasSpite:
        return AthenaDemeterPage;
    case HermesExchange:
    case HadesUnderworld:
    case AphroditesKiss:
    case DionysusStumble:
        return HermesDionysusPage;
    case kVictoryCoin:
    case kBonusCoin:
        return ModesPage; // "Deck and coins"
    default:
        return -1;
    }
}

QString rulePageWords(const QString &pictureFolder, int page) {
    if (page < 0 || page >= kRulePages) return {};
    constexpr qint64 kMostBytes = 64 * 1024;
    QFile file(pictureFolder + QStringLiteral("Rules/%1.txt").arg(page));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostBytes) return {};
    return QString::fromUtf8(file.read(kMostBytes)).trimmed();
}

} // namespace omens
