#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace omens {

// The window's own title strip: a press starts moving the window, a double-click maximises.
class TitleStrip : public QWidget {
    Q_OBJECT
public:
    explicit TitleStrip(QWidget *parent = nullptr);
    // The strip's lower edge turns red while the relay is away.
    void setAlert(bool alert);
    bool alert() const { return m_alert; }
    // At the user's own turn the strip takes the seat's colour; invalid for the ordinary one.
    void setTurnColour(const QColor &colour);
    QColor turnColour() const { return m_turnColour; }

signals:
    void pressed();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_alert = false;
    QColor m_turnColour;
};

// The relay's state on the title strip: a small two-line plate, red while the relay cannot be
// reached, green for a while once it answers again. Texts that do not fit are shortened; the
// tip says it all. A click asks to change the relay.
class RelayBadge : public QWidget {
    Q_OBJECT
public:
    explicit RelayBadge(QWidget *parent = nullptr);

    void showAway(const QString &address, const QString &why);
    // Hides itself after hideAfterMs.
    void showBack(const QString &address, int hideAfterMs);
    bool away() const { return m_away; }
    QString heading() const;
    QString address() const { return m_address; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFont headingFont() const;
    QTimer *m_hide = nullptr;
    bool m_away = false;
    QString m_address;
};

// The bar between the board and the card panel. While it is dragged a line shows where it
// will go; releasing it reports the whole move once.
class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget *parent = nullptr);

    // The bar beside the hand takes the colour of the hand's frame; invalid for its own.
    void setAccent(const QColor &colour);
    QColor accent() const { return m_accent; }

signals:
    void moved(int dx); // released dx pixels right of where it was pressed

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_pressX = 0;
    int m_dx = 0;
    bool m_dragging = false;
    QColor m_accent;
};

} // namespace omens
