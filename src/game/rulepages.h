#pragma once

#include <QString>

// Where the rule book explains what: the page for a refusal the game speaks and the page for
// each card. Pure: text or card number in, page number out.
namespace omens {

// The rule book's twelve pages, in the order of the card menu's Rules entries.
enum RulePage : int {
    FrontCoverPage = 0,
    ObjectivePage = 1,
    CardsPage = 2,
    TurnsPage = 3,
    MovingPage = 4,
    InteractionsPage = 5,
    TipsPage = 6,
    ModesPage = 7,
    FaqPage = 8,
    ZeusHephaestusPage = 9,
    AthenaDemeterPage = 10,
    HermesDionysusPage = 11,
};
inline constexpr int kRulePages = 12;

// A page's title as its heading and the Rules entry show it ("Moving - Bridges"); empty outside
// 0..11.
QString rulePageTitle(int page);

// How the voice and a screen reader name a page: "Rule book, page 4: Moving - Bridges".
QString rulePageHeading(int page);

// The page that explains why a spoken phrase refused something, or -1 when the phrase refuses
// nothing ("Take another turn.").
int rulePageOfRefusal(const QString &spoken);

// The page that explains a card (an Omen, a Grace, a hero, a coin), or -1 for a picture with no
// rule of its own (an empty place, a card back, a send-to marker).
int rulePageOfCard(int card);

// A page's words as the art generator keeps them beside its picture (Rules/N.txt in the
// picture folder), for a screen reader or the voice; empty when the file is missing, unreadable
// or larger than a page could be.
QString rulePageWords(const QString &pictureFolder, int page);

} // namespace omens
