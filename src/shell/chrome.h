#pragma once

#include <QWidget>

namespace omens {

// The window's own title strip: a press starts moving the window, a double-click maximises.
class TitleStrip : public QWidget {
    Q_OBJECT
public:
    explicit TitleStrip(QWidget *parent = nullptr);

signals:
    void pressed();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The bar between the board and the card panel. While it is dragged a line shows where it
// will go; releasing it reports the whole move once.
class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget *parent = nullptr);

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
};

} // namespace omens
