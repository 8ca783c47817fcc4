#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

namespace omens {

// A picture on the window: the picture itself (stretched to the control, or drawn in
// proportion from the top-left corner), an integer tag and a help-context number that the game
// code keeps its own small state in, and mouse signals for clicks, double-clicks and drags.
class ImageControl : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Stretch, Proportional };

    explicit ImageControl(const QString &name, QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    // Loads a picture file; false (and an empty picture) when it cannot be read.
    bool loadPicture(const QString &file);
    void clearPicture();
    const QPixmap &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }

    void setFit(Fit fit);
    Fit fit() const { return m_fit; }
    // Pixels of pure magenta are see-through, as the piece pictures are drawn.
    void setMagentaTransparent(bool on);

    // Whether a piece may be picked up by the mouse (off while a picture glides).
    bool draggable() const { return m_draggable; }
    void setDraggable(bool on) { m_draggable = on; }

    int tag() const { return m_tag; }
    void setTag(int tag);
    int helpContext() const { return m_helpContext; }
    void setHelpContext(int value);

    // What a screen reader is told about the picture: asked for at the moment it asks, so the
    // words follow the game (a card place names the card it shows, a piece the cell it stands
    // on). Without them the accessible name and description set on the widget are used.
    using TextSource = std::function<QString()>;
    void setAccessibleText(TextSource name, TextSource description = {});
    QString spokenName() const;
    QString spokenDescription() const;
    // Tells a listening screen reader that the name may have changed (a change of tag or help
    // context does so by itself).
    void accessibleTextChanged();

    // Positions in the parent's coordinates, as the layout code speaks of them.
    int left() const { return x(); }
    int top() const { return y(); }
    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }

signals:
    void clicked();
    void doubleClicked();
    void pressed(QPoint pos, Qt::MouseButton button);
    void moved(QPoint pos);
    void released(QPoint pos, Qt::MouseButton button);
    void contextMenuAt(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPixmap m_picture;
    QPixmap m_scaled; // the picture at the size last painted
    Fit m_fit = Fit::Stretch;
    bool m_magenta = false;
    int m_tag = 0;
    int m_helpContext = 0;
    bool m_pressInside = false;
    bool m_draggable = true;
    TextSource m_name;
    TextSource m_description;
};

} // namespace omens
