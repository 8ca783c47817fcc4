/*
 * Builds a shown client window whose speech and sound go to recorders, and reads back its queued
 * commands and last phrase.
 */
#include "windowclient.h"

#include "queue.h"

#include <QTest>

namespace omens {

WindowClient::WindowClient(const std::function<void(const QTemporaryDir &)> &prepare) {
    // prepare runs before the window is built, so files it writes into dir are already there when
    // TfrmChat is given that directory.
    if (prepare) prepare(dir);
    ClientServices services;
    services.speech = std::make_unique<RecordingSpeech>(speech);
    services.sound = std::make_unique<RecordingSoundPlayer>(sounds);
    w = std::make_unique<TfrmChat>(dir.path(), std::move(services));
    w->setTimeScale(0.02);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("the client window was never shown");
}

QStringList WindowClient::commands() const {
    return queuedCommands(w->link.queued());
}

QString WindowClient::lastSaid() const {
    const QStringList said = speech->entries();
    return said.isEmpty() ? QString() : said.last();
}

} // namespace omens
