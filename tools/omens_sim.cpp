// omens_sim: whole games between computer players in one process, for measuring the strategy.
//   omens_sim [--mode rivalry4|rivalry3|rivalry2|coop2|solitaire] [--games N] [--seed S]
//             [--yellow-red LEVEL] [--blue-green LEVEL] [--swap] [--max-turns N]
//             [--deals N] [--candidates N] [--budget-ms MS] [--know-deck]
// LEVEL is greedy, easy, scored, normal or hard. --deals, --candidates and --budget-ms set the hard
// level's search (the choices played out, on how many deals, within what time per choice; 0 ms
// for no time limit, which keeps a seeded run the same on any machine). --know-deck lets the
// searching levels see the order of the dealer's deck: a ceiling for measuring, not a player.
// --swap plays half of the games with the pairs' levels exchanged, so that the seats' own advantage
// cancels out. It prints the games won by the first pair's level with a 95 % interval, the stalls
// and the turns per game.
#include "bot/simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace omens;

namespace {

std::optional<Level> levelNamed(const QString &name) {
    if (name == QLatin1String("greedy")) return Level::Greedy;
    if (name == QLatin1String("easy")) return Level::Easy;
    if (name == QLatin1String("scored")) return Level::Scored;
    if (name == QLatin1String("normal")) return Level::Normal;
    if (name == QLatin1String("hard")) return Level::Hard;
    return std::nullopt;
}

std::optional<GameMode> modeNamed(const QString &name) {
    const QStringList names = {"rivalry4", "rivalry3", "rivalry2", "coop2", "solitaire"};
    const qsizetype i = names.indexOf(name);
    if (i < 0) return std::nullopt;
    return kPresets[size_t(i)];
}

int usage(const char *message) {
    std::fprintf(stderr, "omens_sim: %s\n", message);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    GameMode mode = kPresets[0];
    QString modeName = QStringLiteral("rivalry4");
    int games = 100;
    quint64 seed = 1;
    int maxTurns = 400;
    Level first = Level::Hard, second = Level::Greedy;
    bool swap = false;
    bool knowDeck = false;
    StrategyOptions search;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        if (a == QLatin1String("--mode")) {
            const auto m = modeNamed(value);
            if (!m) return usage("unknown mode");
            mode = *m;
            modeName = value;
            ++i;
        } else if (a == QLatin1String("--games")) {
            games = value.toInt(&ok);
            ++i;
        } else if (a == QLatin1String("--seed")) {
            seed = value.toULongLong(&ok);
            ++i;
        } else if (a == QLatin1String("--max-turns")) {
            maxTurns = value.toInt(&ok);
            ++i;
        } else if (a == QLatin1String("--deals")) {
            search.deals = value.toInt(&ok);
            ok = ok && search.deals >= 1;
            ++i;
        } else if (a == QLatin1String("--candidates")) {
            search.candidates = value.toInt(&ok);
            ok = ok && search.candidates >= 1;
            ++i;
        } else if (a == QLatin1String("--budget-ms")) {
            search.budgetMs = value.toInt(&ok);
            ok = ok && search.budgetMs >= 0;
            ++i;
        } else if (a == QLatin1String("--yellow-red") || a == QLatin1String("--blue-green")) {
            const auto l = levelNamed(value);
            if (!l) return usage("unknown level");
            (a == QLatin1String("--yellow-red") ? first : second) = *l;
            ++i;
        } else if (a == QLatin1String("--help")) {
            std::printf("omens_sim [--mode rivalry4|rivalry3|rivalry2|coop2|solitaire] [--games N] "
                        "[--seed S]\n          [--yellow-red LEVEL] [--blue-green LEVEL] [--swap] "
                        "[--max-turns N]\n          [--deals N] [--candidates N] [--budget-ms MS] "
                        "[--know-deck]\n"
                        "LEVEL: greedy, easy, scored, normal or hard.\n");
            return 0;
        } else if (a == QLatin1String("--swap")) {
            swap = true;
        } else if (a == QLatin1String("--know-deck")) {
            knowDeck = true;
        } else {
            return usage("unknown argument");
        }
        if (!ok || games < 1 || maxTurns < 1) return usage("bad number");
    }

    int firstWins = 0, decided = 0, stalls = 0, deckOuts = 0, disagree = 0;
    long long turns = 0, actions = 0, templeLost = 0;
    int longest = 0;
    std::vector<qint64> actionNs;
    QElapsedTimer clock;
    clock.start();
    for (int g = 0; g < games; ++g) {
        const bool swapped = swap && (g % 2 == 1);
        SimulationSetup setup;
        setup.mode = mode;
        setup.seed = seed + quint64(g);
        setup.maxTurns = maxTurns;
        setup.knowDeck = knowDeck;
        for (int s = 0; s < 4; ++s) {
            const bool yellowRed = s % 2 == 0;
            setup.players[size_t(s)] = search;
            setup.players[size_t(s)].level = (yellowRed != swapped) ? first : second;
        }
        const SimulationResult r = simulateGame(setup);
        turns += r.turns;
        actionNs.insert(actionNs.end(), r.actionNs.begin(), r.actionNs.end());
        actions += r.actions;
        longest = std::max(longest, r.turns);
        if (r.deckOut) ++deckOuts;
        if (!r.tablesAgree) ++disagree;
        if (r.winner < 0) {
            ++stalls;
            templeLost += r.templePieces;
            continue;
        }
        ++decided;
        if ((r.winner == 0) != swapped) ++firstWins;
    }
    const double seconds = double(clock.elapsed()) / 1000.0;
    // Wilson's interval for the first pair's share of the games.
    const double n = games, p = firstWins / n, z = 1.96;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    std::printf("mode %s, %d games, seed %llu, %.1f s (%.2f ms per game)\n", qPrintable(modeName),
                games, static_cast<unsigned long long>(seed), seconds, 1000.0 * seconds / games);
    std::printf("won by the first pair's level: %d of %d (%.1f %%, 95 %% interval %.1f-%.1f %%)\n",
                firstWins, games, 100 * p, 100 * (centre - half), 100 * (centre + half));
    std::printf("games without a victory: %d (deck ran out in %d, %.1f of 16 pieces home on "
                "average); tables disagreeing: %d\n",
                stalls, deckOuts, stalls ? double(templeLost) / stalls : 0.0, disagree);
    std::printf("turns per game: %.1f on average, %d at most; actions per game %.1f\n",
                double(turns) / games, longest, double(actions) / games);
    if (!actionNs.empty()) {
        std::sort(actionNs.begin(), actionNs.end());
        auto at = [&](double q) {
            return double(actionNs[size_t(q * double(actionNs.size() - 1))]) / 1e6;
        };
        std::printf("time per action (decided and carried out): p50 %.3f ms, p99 %.3f ms, max "
                    "%.3f ms over %zu actions\n",
                    at(0.5), at(0.99), at(1.0), actionNs.size());
    }
    return 0;
}
