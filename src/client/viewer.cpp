// The rule book over the board: twelve page pictures beside the program.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "game/text.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace omens {

namespace {

constexpr int kLastRulePage = 11;

// What stands in for a page whose picture cannot be read: a plain page that says so.
QPixmap missingPage(int page, const QString &file) {
    QPixmap picture(500, 700);
    picture.fill(QColor(0xf3, 0xe7, 0xc9));
    QPainter p(&picture);
    p.setPen(QPen(QColor(0x7a, 0x5a, 0x2b), 6));
    p.drawRect(picture.rect().adjusted(12, 12, -12, -12));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x3b, 0x2a, 0x14));
    const QRect text = picture.rect().adjusted(50, 60, -50, -60);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Page %1 of the rule book is missing.").arg(page));
    font.setBold(false);
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(text, Qt::AlignCenter | Qt::TextWrapAnywhere, file);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
               QStringLiteral("Click to turn the page.  Double click to close the book."));
    return picture;
}

// A click past the first or the last page closes the book, and is most often the first half of
// a double-click: the rest of it (a second press, the double-click, the release) would reach the
// card or piece under the page. This blank stands where the page stood for one double-click
// interval and takes those events.
const QString kCatcherName = QStringLiteral("imgRuleCloser");

class ClosingClickCatcher : public QWidget {
public:
    explicit ClosingClickCatcher(QWidget *parent) : QWidget(parent) {
        setObjectName(kCatcherName);
        hide();
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    }
    void standIn(QWidget *page) {
        setGeometry(page->geometry());
        stackUnder(page);
        show();
        m_timer.start(QApplication::doubleClickInterval());
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override {
        event->accept();
        hide(); // the double-click is over
    }

private:
    QTimer m_timer;
};

QWidget *findCatcher(QWidget *board) {
    return board->findChild<QWidget *>(kCatcherName, Qt::FindDirectChildrenOnly);
}

ClosingClickCatcher *closingClickCatcher(QWidget *board) {
    // Only this file makes a child of that name.
    if (QWidget *catcher = findCatcher(board)) return static_cast<ClosingClickCatcher *>(catcher);
    return new ClosingClickCatcher(board);
}

} // namespace

void TfrmChat::placeRulePage() {
    const int height = imgBoard->height();
    const int width = roundHalfEven(height * 0.714);
    imgRule->setGeometry((height - width) / 2, 0, width, height);
}

void TfrmChat::mnuRules1Click(int page) {
    if (page < 0 || page > kLastRulePage) return;
    for (QPushButton *button : btnPlayerBoard)
        button->hide(); // they would stand above the page
    SayIt(QStringLiteral("Click on the right side of the page to show the next page.  Click on "
                         "the left side to show the previous page.  Double click on a page to "
                         "close the form."));
    iRulePage = page;
    placeRulePage();
    const QString file = state.sBaseDir + QStringLiteral("Rules/%1.png").arg(page);
    if (!imgRule->loadPicture(file)) {
        LogException(QStringLiteral("TfrmChat.mnuRules1Click Exception: cannot read ") + file);
        imgRule->setPicture(missingPage(page, QFileInfo(file).absoluteFilePath()));
    }
    imgRule->accessibleTextChanged();
    if (QWidget *catcher = findCatcher(pnlTop)) catcher->hide(); // the book is open again
    // The page keeps its place among the board's pictures (above the pieces and cards, below the
    // send-to marker and the prompt); the hand and the seat buttons stand above it anyway.
    imgRule->show();
}

void TfrmChat::imgRuleMouseDown(int x) {
    iX = x;
}

void TfrmChat::imgRuleClick() {
    const int half = imgRule->width() / 2;
    const int page = iX < half ? iRulePage - 1 : iRulePage + 1;
    if (page < 0 || page > kLastRulePage) {
        closingClickCatcher(pnlTop)->standIn(imgRule);
        imgRuleDblClick();
        return;
    }
    mnuRules1Click(page);
}

void TfrmChat::imgRuleDblClick() {
    imgRule->hide();
    for (QPushButton *button : btnPlayerBoard)
        button->show();
}

} // namespace omens
