// The setup dialog: names and the shape of the next game, applied when the dialog closes.
#include "client/frmchatprop.h"

#include "client/computerplayers.h"
#include "client/frmchat.h"
#include "game/catalogue.h"
#include "game/commands.h"
#include "game/inifile.h"
#include "game/modes.h"
#include "game/text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <algorithm>

namespace omens {

namespace {

// Where the seats sit around the board, inside the group box: Yellow at the foot, Blue on the
// left, Red at the top, Green on the right.
struct NamePlace {
    // Top-left corner of the seat's 17-by-17 colour square, in the group box's coordinates.
    QPoint square;
    // Top-left corner of the seat's 75-by-19 name box: 20 pixels right of its square and one pixel
    // higher, as (145, 70) and (165, 69) for seat 0.
    QPoint box;
    const char *colour;
};
// Indexed by seat 0 to 3, the same order as edtName, sNames[6] to sNames[9] and seatColourName.
constexpr NamePlace kNamePlaces[4] = {
    {{145, 70}, {165, 69}, "#ffff00"},
    {{42, 45}, {64, 44}, "#0000ff"},
    {{145, 20}, {165, 19}, "#ff0000"},
    {{250, 45}, {270, 44}, "#00ff00"},
};

// The computer's boxes: Red's beside its name (Green's name is below it), Blue's and Green's
// under theirs. Each has its seat's initial as its mnemonic.
constexpr QPoint kComputerPlaces[4] = {{}, {42, 65}, {245, 20}, {270, 65}};
// Entry 0 is empty because seat 0 gets no computer box; each loop over these arrays starts at seat
// 1. The "&" marks the mnemonic letter.
const char *const kComputerCaptions[4] = {nullptr, "&Blue computer", "&Red computer",
                                          "&Green computer"};

} // namespace

// Opens the setup dialog from the main window and hands it the keyboard.
void TfrmChat::btnSetUpClick() {
    if (frmChatProp) return; // one dialog at a time
    // A child of this window that deletes itself when closed (WA_DeleteOnClose in its
    // constructor).
    frmChatProp = new TfrmChatProp(this);
    frmChatProp->show();
    // The keys go to the dialog at once, beginning at its first control.
    frmChatProp->raise();
    frmChatProp->activateWindow();
    // The first entry of tabOrder is Red's name box, the top row, so typing starts there.
    frmChatProp->tabOrder.constFirst()->setFocus(Qt::ActiveWindowFocusReason);
}

QString TfrmChatProp::captionFor(const QDate &build) {
    return QStringLiteral("Omens & Graces Setup") + QString(28, u' ') + QStringLiteral("version ") +
           build.toString(QStringLiteral("MM-dd-yy"));
}

// A tool window kept on top; CustomizeWindowHint leaves only the title and close box. frmChat is a
// QPointer, so it reads null once the main window is gone.
TfrmChatProp::TfrmChatProp(TfrmChat *main)
    : QWidget(main, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      frmChat(main) {
    setObjectName(QStringLiteral("frmChatProp"));
    // Qt deletes the dialog once closeEvent accepts, so each opening builds the controls afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    // 402 by 501: the group box at (8, 8) is 386 by 485, leaving 8 pixels on every side.
    resize(402, 501);
    // Where the dialog first stands, relative to the main window's corner.
    if (main) move(main->mapToGlobal(QPoint(513, 273)));
    // The dialog's small fixed layout needs a small face: labels stop short of their bars.
    // (Set on every control: the desktop theme may give some classes fonts of their own.)
    QFont face(QStringLiteral("DejaVu Sans Condensed"));
    // A pixel size, unlike a point size, does not follow the screen's dots-per-inch setting,
    // matching the pixel positions used for every control.
    face.setPixelSize(11);
    // Asked for by name alone, the condensed face is stretched back out to the normal width.
    face.setStretch(QFont::Condensed);
    setFont(face);
    // The controls must exist before the font loop below can reach them as children.
    createControls();
    // The credit label is skipped and keeps the 10-pixel face createControls gave it.
    for (QWidget *control : findChildren<QWidget *>())
        if (!control->property("credit").toBool()) control->setFont(face);
    // Sized once their face is known: a caption measured in another face runs over its bar.
    for (QLabel *caption : findChildren<QLabel *>())
        if (caption->property("fit").toBool()) caption->adjustSize();
    // The computer boxes are sized to their captions too; entry 0 is null because Yellow has none.
    for (QCheckBox *box : chkComputer)
        if (box) box->adjustSize();
    // Filled from the main window only after every control exists and is sized.
    FormCreate();
}

// Builds every control at fixed pixel places inside grpProperties and sets the Tab order;
// FormCreate, FormClose and chosenSetup read the fields it fills, so it must run first.
void TfrmChatProp::createControls() {
    grpProperties = new QGroupBox(QStringLiteral("Properties"), this);
    grpProperties->setObjectName(QStringLiteral("grpProperties"));
    grpProperties->setGeometry(8, 8, 386, 485);

    // Makes a caption at (x, y) flagged "fit", so the constructor sizes it to its text once the
    // final font is set.
    auto label = [this](const QString &text, int x, int y) {
        auto *l = new QLabel(text, grpProperties);
        l->move(x, y);
        l->setProperty("fit", true);
        return l;
    };

    // Object names run 1 to 4 while seats run 0 to 3: seat 0 is edtName1.
    const char *const names[4] = {"edtName1", "edtName2", "edtName3", "edtName4"};
    for (int seat = 0; seat < 4; ++seat) {
        const NamePlace &place = kNamePlaces[seat];
        auto *square = new QLabel(grpProperties);
        square->setAccessibleName(seatColourName(seat));
        square->setGeometry(QRect(place.square, QSize(17, 17)));
        // The square is a plain label painted by a style sheet in the seat's colour from
        // kNamePlaces.
        square->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #404040;")
                                  .arg(QLatin1String(place.colour)));
        auto *box = new QLineEdit(grpProperties);
        box->setObjectName(QLatin1String(names[seat]));
        box->setAccessibleName(seatColourName(seat) + QStringLiteral(" player's name"));
        box->setGeometry(QRect(place.box, QSize(75, 19)));
        // The dialog watches each name box so eventFilter can turn Return into a move to the next
        // control.
        box->installEventFilter(this);
        // Both signals store the name, so the state follows every keystroke and paste as well as
        // the moment the box loses focus.
        connect(box, &QLineEdit::textChanged, this, [this, seat] { edtName2Exit(seat); });
        connect(box, &QLineEdit::editingFinished, this, [this, seat] { edtName2Exit(seat); });
        edtName[seat] = box;
    }
    const char *const computerNames[4] = {nullptr, "chkComputer2", "chkComputer3", "chkComputer4"};
    // Seat 0 gets no computer box.
    for (int seat = 1; seat < 4; ++seat) {
        auto *box = new QCheckBox(QLatin1String(kComputerCaptions[seat]), grpProperties);
        box->setObjectName(QLatin1String(computerNames[seat]));
        box->setToolTip(QStringLiteral("Played by the computer"));
        box->setAccessibleName(seatColourName(seat) + QStringLiteral(" played by the computer"));
        box->move(kComputerPlaces[seat]);
        chkComputer[size_t(seat)] = box;
    }
    // The heading keeps a fixed 76-by-14 size: its "fit" flag is turned off right after the lambda
    // sets it.
    QLabel *heading = label(QStringLiteral("Player Names"), 168, 48);
    heading->setProperty("fit", false);
    heading->resize(76, 14);

    label(QStringLiteral("Game Setup"), 55, 108);

    // Makes a horizontal bar with one tick per value; a page step of 1 makes a click in the groove
    // move one position.
    auto bar = [this](const char *name, int min, int max, QRect at) {
        auto *b = new QSlider(Qt::Horizontal, grpProperties);
        b->setObjectName(QLatin1String(name));
        b->setRange(min, max);
        b->setPageStep(1);
        b->setTickPosition(QSlider::TicksBelow);
        b->setTickInterval(1);
        b->setGeometry(at);
        // While the thumb is pressed or dragged, a tooltip shows the position under it.
        connect(b, &QSlider::sliderMoved, this, [this, b] { showPositionTip(b); });
        connect(b, &QSlider::sliderPressed, this, [this, b] { showPositionTip(b); });
        return b;
    };
    // Each bar is named by its label, for a screen reader.
    label(QStringLiteral("# of Players"), 55, 128)
        ->setBuddy(trkPlayers = bar("trkPlayers", 1, 4, QRect(178, 124, 150, 27)));
    label(QStringLiteral("# of Omen Decks"), 55, 155)
        ->setBuddy(trkOmens = bar("trkOmens", 1, 4, QRect(178, 151, 150, 27)));
    label(QStringLiteral("# of Graces Sets"), 55, 182)
        ->setBuddy(trkGraces = bar("trkGraces", 0, 4, QRect(136, 178, 192, 27)));
    trkPlayers->setAccessibleName(QStringLiteral("Number of players"));
    trkOmens->setAccessibleName(QStringLiteral("Number of Omen decks"));
    trkGraces->setAccessibleName(QStringLiteral("Number of Grace sets"));
    // Changing the number of players re-enables or clears the computer boxes; a setValue from
    // FormCreate or a preset fires this too, though only when the value really changes.
    connect(trkPlayers, &QSlider::valueChanged, this, [this] { enableComputerSeats(); });

    // The ruler: the digits 0 to 4, spaced as the Graces bar's positions (its 0 stands 42 pixels
    // left of the other bars' 1).
    auto *ruler = new QWidget(grpProperties);
    // A plain widget holding five digit labels.
    ruler->setObjectName(QStringLiteral("lblRuler"));
    ruler->setGeometry(147, 108, 192, 16);
    ruler->setAccessibleName(QStringLiteral("The bars' positions"));
    // The style is asked where the Graces thumb would stand at each value, so the digits follow
    // the current style's geometry rather than a fixed spacing.
    QStyleOptionSlider option;
    // initFrom copies the bar's rectangle, already set to 192 by 27, on which the handle positions
    // depend.
    option.initFrom(trkGraces);
    option.orientation = Qt::Horizontal;
    option.minimum = trkGraces->minimum();
    option.maximum = trkGraces->maximum();
    // Gives the x of the thumb's centre with the bar at position; option is captured by reference
    // and changed on each call.
    auto thumbCentre = [&](int position) {
        option.sliderPosition = option.sliderValue = position;
        return trkGraces->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, trkGraces)
            .center()
            .x();
    };
    for (int digit = 0; digit <= 4; ++digit) {
        auto *d = new QLabel(QString::number(digit), ruler);
        d->setProperty("fit", true);
        // Each digit goes at its thumb's offset from the thumb at 0, so 0 sits at the ruler's left
        // edge and each later digit as far right as its thumb moves.
        d->move(thumbCentre(digit) - thumbCentre(0), 0);
    }

    // The Heroes box and the two mode buttons share the row at y 213; the two radio buttons share
    // a parent, so checking one clears the other.
    chkHeroes = new QCheckBox(QStringLiteral("Heroes Cards"), grpProperties);
    chkHeroes->setObjectName(QStringLiteral("chkHeroes"));
    chkHeroes->setToolTip(QStringLiteral("Add Hero Cards"));
    chkHeroes->setGeometry(52, 213, 87, 17);
    radRivalry = new QRadioButton(QStringLiteral("Rivalry"), grpProperties);
    radRivalry->setObjectName(QStringLiteral("radRivalry"));
    radRivalry->setToolTip(QStringLiteral("Play with Rivals"));
    radRivalry->setGeometry(183, 213, 53, 17);
    radCooperation = new QRadioButton(QStringLiteral("Cooperation"), grpProperties);
    radCooperation->setObjectName(QStringLiteral("radCooperation"));
    radCooperation->setToolTip(QStringLiteral("All Players on 1 Team"));
    radCooperation->setGeometry(247, 213, 77, 17);

    const char *const presetNames[5] = {"btn4Player", "btn3Player", "btn2Player", "btnCooperation",
                                        "btnSolitaire"};
    // Five buttons stacked 31 pixels apart: the last, preset 4, stands at y 371 and ends at 396,
    // above the pace box at 406.
    for (int preset = 0; preset < 5; ++preset) {
        auto *b = new QPushButton(QLatin1String(kPresets[size_t(preset)].caption), grpProperties);
        b->setObjectName(QLatin1String(presetNames[preset]));
        b->setGeometry(52, 247 + 31 * preset, 272, 25);
        // With autoDefault off, none of the presets becomes a default button when it takes focus.
        b->setAutoDefault(false);
        // The button's index is passed on, and btn4PlayerClick looks the mode up in kPresets by
        // it.
        connect(b, &QPushButton::clicked, this, [this, preset] { btn4PlayerClick(preset); });
        btnPreset[size_t(preset)] = b;
    }

    spnPace = new QSpinBox(grpProperties);
    spnPace->setObjectName(QStringLiteral("spnPace"));
    // From 0 to kLongestComputerPace milliseconds, in steps of 100 for the arrows.
    spnPace->setRange(0, kLongestComputerPace);
    spnPace->setSingleStep(100);
    spnPace->setSuffix(QStringLiteral(" ms"));
    spnPace->setToolTip(QStringLiteral("The computer's pause before each move"));
    spnPace->setAccessibleName(QStringLiteral("Computer pace, milliseconds"));
    // The spin box's inner text field gets the same accessible name, for a screen reader that
    // lands on it directly.
    for (QLineEdit *text : spnPace->findChildren<QLineEdit *>())
        text->setAccessibleName(spnPace->accessibleName());
    spnPace->setGeometry(178, 406, 90, 21);
    label(QStringLiteral("Computer &pace"), 55, 410)->setBuddy(spnPace);

    cmbLevel = new QComboBox(grpProperties);
    cmbLevel->setObjectName(QStringLiteral("cmbLevel"));
    // The item data is the stored level word: FormCreate finds it with findData and FormClose
    // saves it from currentData.
    cmbLevel->addItem(QStringLiteral("Easy"), QStringLiteral("easy"));
    cmbLevel->addItem(QStringLiteral("Normal"), QStringLiteral("normal"));
    cmbLevel->addItem(QStringLiteral("Hard"), QStringLiteral("hard"));
    cmbLevel->setItemData(0, QStringLiteral("A fair first opponent"), Qt::ToolTipRole);
    cmbLevel->setItemData(1, QStringLiteral("Plays its best moves out to its next turn"),
                          Qt::ToolTipRole);
    cmbLevel->setItemData(2, QStringLiteral("Plays its best moves out two rounds ahead"),
                          Qt::ToolTipRole);
    cmbLevel->setToolTip(QStringLiteral("How well the computer plays"));
    cmbLevel->setAccessibleName(QStringLiteral("Computer level"));
    cmbLevel->setGeometry(178, 434, 90, 21);
    label(QStringLiteral("Computer &level"), 55, 438)->setBuddy(cmbLevel);

    // The dialog's face at 10 pixels, one smaller than the rest; the "credit" flag keeps the
    // constructor's font loop from replacing it.
    QFont small = font();
    small.setPixelSize(10);
    QLabel *credit =
        label(QStringLiteral("Drawn in code.  Voice by espeak-ng.  Built with Qt 6."), 58, 465);
    credit->setProperty("credit", true);
    credit->setFont(small);
    credit->adjustSize();

    // Tab order: as the controls stand, row by row from the top, left to right in a row.
    tabOrder = {edtName[2],   chkComputer[2], edtName[1],     edtName[3],   chkComputer[1],
                edtName[0],   chkComputer[3], trkPlayers,     trkOmens,     trkGraces,
                chkHeroes,    radRivalry,     radCooperation, btnPreset[0], btnPreset[1],
                btnPreset[2], btnPreset[3],   btnPreset[4],   spnPace,      cmbLevel};
    // StrongFocus lets every listed control take focus by Tab and by click, the bars and buttons
    // included.
    for (QWidget *w : tabOrder)
        w->setFocusPolicy(Qt::StrongFocus);
    // Chains each control to the next; the list holds 20 controls, from Red's name box to the
    // level list.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

// Loads the controls from the main window's AppState and computer players; with no main window the
// built defaults stay.
void TfrmChatProp::FormCreate() {
    if (!frmChat) return;
    const AppState &state = frmChat->state;
    setWindowTitle(captionFor(state.dtBuild));
    for (int seat = 0; seat < 4; ++seat)
        edtName[seat]->setText(state.sNames[6 + seat]);
    // QSlider clamps a value outside the bar's range. Setting trkPlayers here may run
    // enableComputerSeats before the computer boxes are loaded below.
    trkPlayers->setValue(state.iPlayers);
    trkOmens->setValue(state.iOmens);
    trkGraces->setValue(state.iGraces);
    chkHeroes->setChecked(state.bHeroes);
    radRivalry->setChecked(state.bRivalry);
    // Both buttons are set explicitly, so exactly one is checked whatever bRivalry holds.
    radCooperation->setChecked(!state.bRivalry);
    // A box is checked only when computer players exist and mark that seat.
    for (int seat = 1; seat < 4; ++seat)
        chkComputer[size_t(seat)]->setChecked(frmChat->computerPlayers &&
                                              frmChat->computerPlayers->marks[size_t(seat)]);
    if (frmChat->computerPlayers) {
        spnPace->setValue(frmChat->computerPlayers->pace);
        // A level word not found in the list falls back to index 1, Normal.
        const int level = cmbLevel->findData(frmChat->computerPlayers->level);
        cmbLevel->setCurrentIndex(level >= 0 ? level : 1);
    }
    // Run again now the boxes are loaded: a seat marked as computer but outside the chosen number
    // of players is disabled and unchecked.
    enableComputerSeats();
}

// Enables the Blue, Red and Green boxes by seatPlayed for the number of players shown; a box for
// an unplayed seat is also unchecked, so it shows clear if that seat is played again.
void TfrmChatProp::enableComputerSeats() {
    for (int seat = 1; seat < 4; ++seat) {
        QCheckBox *box = chkComputer[size_t(seat)];
        const bool played = seatPlayed(seat, trkPlayers->value());
        box->setEnabled(played);
        if (!played) box->setChecked(false);
    }
}

// Writes straight into the main window's state, so each name is kept as it is typed; a missing
// main window or a seat outside 0 to 3 is ignored.
void TfrmChatProp::edtName2Exit(int seat) {
    if (!frmChat || seat < 0 || seat > 3) return;
    // The box keeps showing what was typed; the name is its first 15 characters.
    frmChat->state.sNames[6 + seat] = cutChars(edtName[seat]->text(), kNameLength);
}

bool TfrmChatProp::event(QEvent *event) {
    // The game's single keys (1 to 6, N, C, ...) belong to the window behind: here they reach
    // the focused control, and go no further. Alt and Ctrl keys stay shortcuts (the mnemonics).
    if (event->type() == QEvent::ShortcutOverride) {
        // A ShortcutOverride event is a QKeyEvent, so the cast holds.
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers chord =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        // Shift alone is not in the chord, so a shifted letter stays in the dialog too.
        if (!(key->modifiers() & chord)) {
            // An accepted override sends the key to the focused control as a normal key press
            // instead of trying it as a shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TfrmChatProp::keyPressEvent(QKeyEvent *event) {
    // Escape closes the dialog as its close box does: what it shows is applied.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // close() runs closeEvent, which applies the setup before the dialog deletes itself.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmChatProp::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            std::find(edtName.begin(), edtName.end(), watched) != edtName.end()) {
            // Moves along the Tab chain set in createControls.
            focusNextChild();
            return true; // the key goes no further
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Fills the game-shape controls from kPresets[preset]; names, computer boxes, pace and level are
// left alone, and nothing is applied until the dialog closes.
void TfrmChatProp::btn4PlayerClick(int preset) {
    if (preset < 0 || preset >= int(kPresets.size())) return;
    const GameMode &mode = kPresets[size_t(preset)];
    // If the number of players changes, valueChanged makes enableComputerSeats clear the boxes of
    // seats the preset leaves out.
    trkPlayers->setValue(mode.players);
    trkOmens->setValue(mode.omens);
    trkGraces->setValue(mode.graces);
    chkHeroes->setChecked(mode.heroes);
    radRivalry->setChecked(mode.rivalry);
    radCooperation->setChecked(!mode.rivalry);
}

// Shows the bar's current position as a tooltip just below its thumb.
void TfrmChatProp::showPositionTip(QSlider *bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    // sliderPosition follows the drag, so the tip tracks the thumb even while the value may lag
    // behind.
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->sliderPosition();
    option.tickPosition = bar->tickPosition();
    // The style reports where it draws the handle for that position; its centre x places the tip.
    const QRect thumb =
        bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
    // The tip stands at the bar's bottom edge under the thumb's centre, mapped to screen
    // coordinates.
    QToolTip::showText(bar->mapToGlobal(QPoint(thumb.center().x(), bar->height())),
                       QString::number(bar->sliderPosition()), bar);
}

// Reads the setup straight from the controls and changes nothing.
GameSetup TfrmChatProp::chosenSetup() const {
    GameSetup setup;
    setup.players = trkPlayers->value();
    setup.omens = trkOmens->value();
    setup.graces = trkGraces->value();
    setup.heroes = chkHeroes->isChecked();
    setup.rivalry = radRivalry->isChecked();
    for (int seat = 0; seat < 4; ++seat)
        setup.names[size_t(seat)] = cutChars(edtName[size_t(seat)]->text(), kNameLength);
    for (int seat = 1; seat < 4; ++seat)
        setup.computer[size_t(seat)] =
            chkComputer[size_t(seat)]->isEnabled() && chkComputer[size_t(seat)]->isChecked();
    return setup;
}

// Applies the dialog: pace and level onto the computer players, then the whole setup through
// applySetup; with no main window it does nothing.
void TfrmChatProp::FormClose() {
    if (!frmChat) return;
    // The pace first: players the setup keeps are restarted with it.
    if (frmChat->computerPlayers) {
        frmChat->computerPlayers->pace = spnPace->value();
        frmChat->computerPlayers->level = cmbLevel->currentData().toString();
    }
    frmChat->applySetup(chosenSetup());
}

// The close box and Escape both arrive here, so either one applies the setup.
void TfrmChatProp::closeEvent(QCloseEvent *event) {
    FormClose();
    event->accept(); // the dialog then frees itself
}

} // namespace omens
