// What the game says, shown: the caption line under the board, the game log beside the hand and
// the line a player types to the table.
#include "client/frmchat.h"

#include "game/commands.h"
#include "game/text.h"

#include <QAccessible>
#include <QAction>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace omens {

namespace {

// How long a phrase stays on the caption line: about as long as the voice takes to say it, and
// never so short that it cannot be read.
int captionMs(const QString &text) {
    return qBound(3000, 1500 + 70 * int(text.size()), 10000);
}

// Said to the table: whatever a player types, the line format stays whole. Brackets end the
// command, angle brackets would open a field, and the wire carries 8-bit text only.
QString tableText(const QString &typed) {
    QString text;
    for (const QChar ch : typed) {
        const char16_t u = ch.unicode();
        if (u == u'[' || u == u'<')
            text += u'(';
        else if (u == u']' || u == u'>')
            text += u')';
        else if (u == u'|')
            text += u'/';
        else if ((u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u <= 0xff))
            text += ch;
        else if (ch.isSpace())
            text += u' ';
    }
    text = text.simplified();
    // Every client clears its temples' news on a sentence with "starting" in it: a new game's.
    text.replace(QStringLiteral("starting"), QStringLiteral("start-ing"), Qt::CaseInsensitive);
    return cutChars(text, TfrmChat::kTableLineMax);
}

} // namespace

void TfrmChat::createCaptions() {
    lblSpoken = new QLabel(this);
    lblSpoken->setObjectName("lblSpoken");
    lblSpoken->setWordWrap(true);
    lblSpoken->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblSpoken->setTextFormat(Qt::PlainText);
    lblSpoken->setAccessibleName(QStringLiteral("Spoken"));
    tmrCaption = new QTimer(this);
    tmrCaption->setSingleShot(true);
    connect(tmrCaption, &QTimer::timeout, this, &TfrmChat::showCaptions);

    pnlLog = new QWidget(pnlCards);
    pnlLog->setObjectName("pnlLog");
    pnlLog->setAttribute(Qt::WA_StyledBackground);
    pnlLog->setAccessibleName(QStringLiteral("Game log and the line to the table"));
    auto *layout = new QVBoxLayout(pnlLog);
    layout->setContentsMargins(5, 4, 5, 4);
    layout->setSpacing(3);
    auto *title = new QLabel(QStringLiteral("Game log"), pnlLog);
    title->setObjectName("lblLog");
    lstLog = new QListWidget(pnlLog);
    lstLog->setObjectName("lstLog");
    lstLog->setAccessibleName(QStringLiteral("Game log"));
    lstLog->viewport()->setAccessibleName(QStringLiteral("Game log"));
    lstLog->setWordWrap(true);
    lstLog->setFocusPolicy(Qt::TabFocus);
    lstLog->setSelectionMode(QAbstractItemView::SingleSelection);
    lstLog->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The newest entry stays in sight unless the player scrolled back to read older ones; the
    // range grows only once the wrapped entries are laid out, so it is followed there.
    QScrollBar *bar = lstLog->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_logFollows = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_logFollows) lstLog->scrollToBottom();
    });
    edtSay = new QLineEdit(pnlLog);
    edtSay->setObjectName("edtSay");
    edtSay->setPlaceholderText(QStringLiteral("Say something to the table"));
    edtSay->setAccessibleName(QStringLiteral("Say to the table"));
    edtSay->setMaxLength(kTableLineMax);
    layout->addWidget(title);
    layout->addWidget(lstLog, 1);
    layout->addWidget(edtSay);
    // Enter sends the line and goes no further: the window would play the selected card.
    edtSay->installEventFilter(this);
}

void TfrmChat::SayItShown(const QString &text) {
    if (text.trimmed().isEmpty()) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 until = now + qint64(captionMs(text) * m_timeScale);
    // The same phrase again stays one line, shown a while longer.
    if (!m_captions.isEmpty() && m_captions.last().first == text)
        m_captions.last().second = until;
    else
        m_captions.append({text, until});
    while (m_captions.size() > kCaptionLines)
        m_captions.removeFirst();
    showCaptions();
    // A screen reader hears the caption line change as it would a status line.
    lblSpoken->setAccessibleDescription(text);
    QAccessibleEvent event(lblSpoken, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void TfrmChat::showCaptions() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QStringList lines;
    qint64 next = 0;
    for (qsizetype i = 0; i < m_captions.size();) {
        if (m_captions[i].second <= now) {
            m_captions.removeAt(i);
            continue;
        }
        lines << m_captions[i].first;
        next = next == 0 ? m_captions[i].second : qMin(next, m_captions[i].second);
        ++i;
    }
    lblSpoken->setText(lines.join(u'\n'));
    lblSpoken->setAccessibleName(lines.isEmpty() ? QStringLiteral("Spoken")
                                                 : QStringLiteral("Spoken: ") + lines.last());
    if (next > 0)
        tmrCaption->start(int(qMax<qint64>(1, next - now)));
    else
        tmrCaption->stop();
}

QString TfrmChat::captionText() const {
    return lblSpoken->text();
}

void TfrmChat::syncLog() {
    const QStringList &entries = model.log().entries();
    // The log grows at its end, rewrites its last entry, drops its oldest or starts again.
    int shown = lstLog->count();
    if (shown > entries.size()) {
        lstLog->clear();
        shown = 0;
    }
    while (shown > 0 && lstLog->item(0)->text() != entries.first()) {
        delete lstLog->takeItem(0);
        --shown;
    }
    QString news;
    if (shown > 0 && lstLog->item(shown - 1)->text() != entries[shown - 1]) {
        lstLog->item(shown - 1)->setText(entries[shown - 1]);
        news = entries[shown - 1];
    }
    for (int i = shown; i < entries.size(); ++i) {
        lstLog->addItem(entries[i]);
        news = entries[i];
    }
    if (m_logFollows) lstLog->scrollToBottom();
    if (!news.isEmpty()) {
        // Each new entry is told to a listening screen reader, as the list's latest news.
        lstLog->setAccessibleDescription(news);
        QAccessibleEvent event(lstLog, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QStringList TfrmChat::logShown() const {
    QStringList list;
    for (int i = 0; i < lstLog->count(); ++i)
        list << lstLog->item(i)->text();
    return list;
}

void TfrmChat::mnuGameLogClick() {
    mnuGameLog->toggle();
}

bool TfrmChat::tableLineKey(QKeyEvent *key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (sayToTable(edtSay->text())) edtSay->clear();
    return true;
}

bool TfrmChat::sayToTable(const QString &typed) {
    const QString text = tableText(typed);
    if (text.isEmpty()) return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A few lines in a row, then one every few seconds: nobody floods the table.
    while (!m_tableLines.isEmpty() && now - m_tableLines.first() > kTableWindowMs)
        m_tableLines.removeFirst();
    if (m_tableLines.size() >= kTableLinesPerWindow) {
        refuse(QStringLiteral("Wait a moment before saying more."));
        return false;
    }
    m_tableLines.append(now);
    const int seat = state.iSeat >= 0 && state.iSeat <= 3 ? state.iSeat : 5;
    QString name = trimControl(state.sNames[size_t(seat)]);
    if (name.isEmpty()) name = QStringLiteral("A player");
    const QString sentence = tableText(name) + QStringLiteral(": ") + text;
    Submit(encode(GameCommand::speak(sentence)));
    // Heard and logged here as at every other table.
    model.logSpoken(sentence);
    SayIt(sentence);
    return true;
}

void TfrmChat::refuse(const QString &text) {
    sLastSayIt.clear(); // a refusal is heard even when it repeats
    SayIt(text);
}

} // namespace omens
