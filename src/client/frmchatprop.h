#pragma once

#include "game/modes.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace omens {

class TfrmChat;

// The setup dialog: the four player names and the shape of the next game. A small tool window
// that stays on top; there is no OK or Cancel: closing it applies everything and broadcasts the
// names and the mode, then the dialog frees itself.
class TfrmChatProp : public QWidget {
    Q_OBJECT
public:
    explicit TfrmChatProp(TfrmChat *frmChat);

    QGroupBox *grpProperties = nullptr;
    std::array<QLineEdit *, 4> edtName{}; // edtName1..edtName4: Yellow, Blue, Red, Green
    // "Computer" beside the Blue, Red and Green names: the computer plays that seat. None for
    // Yellow; a seat nobody plays with the chosen number of players cannot be marked.
    std::array<QCheckBox *, 4> chkComputer{};
    QSlider *trkPlayers = nullptr;
    QSlider *trkOmens = nullptr;
    QSlider *trkGraces = nullptr;
    QCheckBox *chkHeroes = nullptr;
    QRadioButton *radRivalry = nullptr;
    QRadioButton *radCooperation = nullptr;
    // btn4Player, btn3Player, btn2Player, btnCooperation, btnSolitaire
    std::array<QPushButton *, 5> btnPreset{};
    // The computer players' pause before each action, in ms (kept as ComputerPace).
    QSpinBox *spnPace = nullptr;
    // How well the computer players play, one level for all of them: Easy, Normal, Hard (kept
    // as ComputerLevel; the item data is omens-bot's --level).
    QComboBox *cmbLevel = nullptr;
    // Every control in the order Tab walks them: as they stand on screen, row by row.
    QList<QWidget *> tabOrder;

    void FormCreate();
    // A name box changed or lost the focus: its text, cut to 15 characters, is the seat's name.
    void edtName2Exit(int seat);
    void btn4PlayerClick(int preset);
    void FormClose();
    // The choice the controls show, with the names as the boxes hold them (cut to 15).
    GameSetup chosenSetup() const;

    // "Omens & Graces Setup", 28 blanks, "version " and the build date as mm-dd-yy.
    static QString captionFor(const QDate &build);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    // The computer's boxes follow the number of players.
    void enableComputerSeats();
    void showPositionTip(QSlider *bar);
    QPointer<TfrmChat> frmChat;
};

} // namespace omens
