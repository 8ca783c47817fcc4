#pragma once

#include "client/frmchat.h"
#include "recorders.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace omens {

// One client window in a base folder of its own, its speech and sounds recorded (apart, so the
// tests do not depend on the machine's audio), shown; its waits run at a fiftieth of their length.
struct WindowClient {
    // prepare runs on the empty base folder before the window is made (settings, pictures).
    explicit WindowClient(const std::function<void(const QTemporaryDir &)> &prepare = {});
    QTemporaryDir dir;
    std::shared_ptr<RecordLog> speech = std::make_shared<RecordLog>();
    std::shared_ptr<RecordLog> sounds = std::make_shared<RecordLog>();
    std::unique_ptr<TfrmChat> w;
    // The game commands queued for the relay, oldest first.
    QStringList commands() const;
    // The last phrase spoken, or nothing.
    QString lastSaid() const;
};

} // namespace omens
