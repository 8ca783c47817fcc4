#include "game/gamekeeper.h"

#include "game/commands.h"
#include "game/logging.h"
#include "game/tagged.h"

namespace omens {

namespace {
// The identity of the Yellow seat's client, which deals.
const QString kYellowIdent = QStringLiteral("Omens0");
} // namespace

GameKeeper::GameKeeper(GameModel &model, QString stateDir, Hooks hooks)
    : m_model(model), m_stateDir(std::move(stateDir)), m_hooks(std::move(hooks)) {
    m_write.setSingleShot(true);
    m_write.setInterval(0);
    QObject::connect(&m_write, &QTimer::timeout, [this] { flush(); });
    m_takeUp.setSingleShot(true);
    m_takeUp.setInterval(kTakeUpMs);
    QObject::connect(&m_takeUp, &QTimer::timeout, [this] { takeUpDeal(); });
    m_answer.setSingleShot(true);
    QObject::connect(&m_answer, &QTimer::timeout, [this] {
        const ApplyOutcome outcome = m_model.answerDealerBack();
        if (m_hooks.submit) m_hooks.submit(outcome);
    });
}

GameKeeper::~GameKeeper() {
    // What changed last is kept.
    if (m_write.isActive()) flush();
}

QString GameKeeper::path() const {
    const int seat = m_model.userSeat();
    if (m_stateDir.isEmpty() || seat < 0 || !m_hooks.room) return {};
    return savedGamePath(m_stateDir, m_hooks.room(), seat);
}

std::optional<SavedGame> GameKeeper::resumeSaved() {
    const QString file = path();
    if (file.isEmpty()) return std::nullopt;
    QString error;
    std::optional<SavedGame> saved = readSavedGame(file, &error);
    if (!saved) {
        if (!error.isEmpty() && m_hooks.log)
            m_hooks.log(QStringLiteral("the saved game %1 is not read: %2").arg(file, error));
        return std::nullopt;
    }
    if (saved->hands[GameOn] != 1 || saved->seat != m_model.userSeat() ||
        saved->room != m_hooks.room())
        return std::nullopt;
    m_model.resume(*saved);
    if (saved->dealer) m_savedDeck = saved->deck;
    m_sawGame = true;
    m_lastPath = file;
    m_lastWritten = encodeSavedGame(*saved);
    return saved;
}

void GameKeeper::changed() {
    if (!m_write.isActive()) m_write.start();
}

void GameKeeper::flush() {
    m_write.stop();
    const QString file = path();
    if (file.isEmpty()) return;
    if (file != m_lastPath) {
        // Another seat or room: the copy kept under the old name is no longer this client's.
        if (!m_lastPath.isEmpty() && m_sawGame) removeSavedGame(m_lastPath);
        m_lastPath = file;
        m_lastWritten.clear();
    }
    if (m_model.hands[GameOn] == 1) {
        m_sawGame = true;
        SavedGame game = m_model.savedGame(m_hooks.room());
        game.awardPending = m_hooks.awardPending && m_hooks.awardPending();
        const QByteArray text = encodeSavedGame(game);
        if (text == m_lastWritten) return;
        QString error;
        if (writeSavedGame(file, game, &error)) {
            m_lastWritten = text;
        } else if (m_hooks.log) {
            m_hooks.log(
                QStringLiteral("the running game cannot be kept in %1: %2").arg(file, error));
        }
    } else if (m_sawGame && !m_lastWritten.isEmpty()) {
        // The game ended: nothing to take up any more.
        removeSavedGame(file);
        m_lastWritten.clear();
    }
}

bool GameKeeper::rejoined() {
    if (m_model.userSeat() != 0 || m_model.state.bDealer) return false;
    const ApplyOutcome outcome = m_model.askForBoard();
    if (m_hooks.submit) m_hooks.submit(outcome);
    m_candidate = true;
    m_takeUp.start(kTakeUpMs);
    return true;
}

void GameKeeper::lineApplied(const QString &line) {
    // Only this room's lines are the room's answer.
    if (!m_hooks.room || GetS(line, u'#').isEmpty() || GetI(line, u'#') != m_hooks.room()) return;
    const std::optional<GameCommand> command = decode(GetS(line, u'M'));
    if (!command) return;
    const QString sender = GetS(line, u'E');
    auto gameRuns = [&] {
        for (const ListEntry &entry : command->entries)
            if (entry.key == GameOn) return entry.value == 1;
        return false;
    };
    // The board and cards of a game under way, whole: an answer to the Yellow seat's question
    // (a new game's first table, which a relay may still hand to those who join early, is none).
    if (command->kind == CommandKind::Cards && command->entries.size() >= kLastSlot && gameRuns()) {
        // Nobody else needs to send them.
        m_answer.stop();
        if (m_candidate) {
            // Another Yellow client deals; otherwise the room's tables are in and we deal.
            if (sender == kYellowIdent) {
                m_candidate = false;
                m_takeUp.stop();
            } else {
                // Unless a client that took the deal over says so meanwhile.
                m_takeUp.start(kDealerNewsMs);
            }
        }
    } else if (command->kind == CommandKind::Ask && sender == kYellowIdent &&
               !m_model.state.bDealer && m_model.hands[GameOn] == 1) {
        // The Yellow seat came back without the board and cards, perhaps without a dealer: the
        // lowest seat answers first, the others only when no answer came.
        const int seat = m_model.userSeat();
        if (seat >= 1 && seat <= 3 && !m_answer.isActive()) m_answer.start(kAnswerStepMs * seat);
    }
}

void GameKeeper::takeUpDeal() {
    m_takeUp.stop();
    if (m_model.state.bDealer || m_model.userSeat() != 0) {
        m_candidate = false;
        return;
    }
    if (m_hooks.dealtElsewhere && m_hooks.dealtElsewhere()) {
        qCInfo(lcGame) << "another client deals now; the deal is left to it";
        m_candidate = false;
        return;
    }
    bool kept = false;
    // No game yet: a whole table that shows one later still makes this client deal.
    if (!m_model.takeUpDeal(m_savedDeck, &kept)) return;
    m_candidate = false;
    qCInfo(lcGame) << "took up the deal; the deck" << (kept ? "was kept" : "was rebuilt");
    m_savedDeck.reset();
    if (m_hooks.dealt) m_hooks.dealt(kept);
    if (m_hooks.submit) m_hooks.submit(m_model.answerCatchUp());
    changed();
}

} // namespace omens
