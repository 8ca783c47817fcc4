// The setup dialog, used through its controls: names, presets, track bars, closing.
#include "client/computerplayers.h"
#include "client/frmchat.h"
#include "client/frmchatprop.h"
#include "client/keyboard.h"
#include "game/inifile.h"
#include "windowclient.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace omens;

namespace {

// Adds dialog helpers to the shared window fixture. frmChatProp is a guarded pointer that goes
// null once the dialog is deleted, which close() waits for.
struct Client : WindowClient {
    TfrmChatProp *open() {
        // Clicking Setup opens the dialog; the returned pointer is null if no dialog was made.
        QTest::mouseClick(w->btnSetup, Qt::LeftButton);
        return w->frmChatProp;
    }
    // Closes the dialog with its close box and waits until it is gone.
    void close() {
        QVERIFY(w->frmChatProp);
        w->frmChatProp->close();
        QTRY_VERIFY(!w->frmChatProp);
    }
    // Reads the "tag" property that tells which seat each button acts for; with two players the
    // expected tags are {0,1,0,1}.
    std::array<int, 4> buttonSeats(const std::array<QPushButton *, 4> &buttons) const {
        std::array<int, 4> seats{};
        for (int i = 0; i < 4; ++i)
            seats[size_t(i)] = buttons[size_t(i)]->property("tag").toInt();
        return seats;
    }
};

} // namespace

class SetupTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnceFilledFromTheState();
    void namesAreStoredWhileTyping();
    void enterMovesToTheNextControl();
    void byKeysAlone();
    void presetsSetTheControlsOnly_data();
    void presetsSetTheControlsOnly();
    void closingSharesSeats_data();
    void closingSharesSeats();
    void cooperationAndEmptyName();
    void aPresetThenATrackBar();
    void controlsStandWhereTheLayoutSays();
};

// State is set before opening because the dialog fills its controls from the state when it opens.
void SetupTest::opensOnceFilledFromTheState() {
    Client c;
    c.w->state.iPlayers = 3;
    c.w->state.iGraces = 0;
    c.w->state.bRivalry = false;
    // Typed names are kept at index 6 plus the seat, so this entry appears in the box for seat 1.
    c.w->state.sNames[7] = QStringLiteral("Bea");
    QVERIFY(c.w->btnSetup->isVisible()); // Yellow sees it
    TfrmChatProp *dialog = c.open();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dialog->windowTitle(),
             QStringLiteral("Omens & Graces Setup                            "
                            "version 10-15-21"));
    QCOMPARE(dialog->grpProperties->title(), QStringLiteral("Properties"));
    QCOMPARE(dialog->edtName[1]->text(), QStringLiteral("Bea"));
    QCOMPARE(dialog->trkPlayers->value(), 3);
    QCOMPARE(dialog->trkGraces->value(), 0);
    QCOMPARE(dialog->trkGraces->minimum(), 0);
    QCOMPARE(dialog->trkOmens->minimum(), 1);
    QVERIFY(dialog->radCooperation->isChecked());
    // All three bars end at the same right edge.
    for (QSlider *bar : {dialog->trkPlayers, dialog->trkOmens, dialog->trkGraces})
        QCOMPARE(bar->geometry().right() + 1, 328);

    QTest::mouseClick(c.w->btnSetup, Qt::LeftButton); // a second press does nothing
    QCOMPARE(c.w->frmChatProp.data(), dialog);
    int dialogs = 0;
    // Counting top-level widgets ensures no second, hidden dialog was made.
    for (QWidget *top : QApplication::topLevelWidgets())
        dialogs += qobject_cast<TfrmChatProp *>(top) != nullptr;
    QCOMPARE(dialogs, 1);
    c.close();
}

void SetupTest::namesAreStoredWhileTyping() {
    Client c;
    TfrmChatProp *dialog = c.open();
    QLineEdit *red = dialog->edtName[2];
    red->clear();
    QTest::keyClicks(red, QStringLiteral("Persephone of Hades"));
    // Stored at every change, cut to 15; the box keeps the whole text.
    QCOMPARE(c.w->state.sNames[8], QStringLiteral("Persephone of H"));
    QCOMPARE(red->text(), QStringLiteral("Persephone of Hades"));
    QCOMPARE(c.w->state.sNames[2], QStringLiteral("Player 3")); // shown only after closing
    c.close();
    QCOMPARE(c.w->state.sNames[2], QStringLiteral("Persephone of H"));
    QCOMPARE(c.w->btnPlayer[2]->text(), QStringLiteral("Persephone of H"));
}

void SetupTest::enterMovesToTheNextControl() {
    Client c;
    TfrmChatProp *dialog = c.open();
    // Makes the dialog the active window so setFocus and key clicks take effect in it.
    QApplication::setActiveWindow(dialog);
    // From each name box, Enter goes where Tab goes: the control to its right, or the next row.
    const QList<QPair<QLineEdit *, QWidget *>> steps = {
        {dialog->edtName[2], dialog->chkComputer[2]},
        {dialog->edtName[1], dialog->edtName[3]},
        {dialog->edtName[3], dialog->chkComputer[1]},
        {dialog->edtName[0], dialog->chkComputer[3]}};
    for (const auto &[box, next] : steps) {
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Return);
        // Focus is checked right after the key, so the move must happen while the key is handled.
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QVERIFY(c.w->frmChatProp); // the key did not close anything
    c.close();
}

// The dialog by keys alone: opened from its button it has the keys; Tab walks every control as
// they stand on screen, row by row; each Computer box answers its own Alt key; the game's keys
// stay out of the window behind; the pace is typed; Escape closes it as its close box does.
void SetupTest::byKeysAlone() {
    Client c;
    TfrmChat *w = c.w.get();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (int i = 0; i < 20 && QApplication::focusWidget() != w->btnSetup; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->btnSetup);
    // Space activates the focused button as a click would.
    QTest::keyClick(w->btnSetup, Qt::Key_Space);
    TfrmChatProp *dialog = w->frmChatProp;
    QVERIFY(dialog);
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QCOMPARE(QApplication::focusWidget(), dialog->edtName[2]); // the top row's first
    // Each key goes to whichever widget holds focus at that moment, so keys follow focus as it
    // moves.
    auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    };
    // Ctrl+A selects the box's text so that the typing replaces it.
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ares"));

    // Tab, once around.
    QList<QWidget *> walked;
    // Stops at the first control seen twice, so walked holds one full cycle, capped at 40 steps.
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == dialog);
        if (walked.contains(focus)) break;
        walked << focus;
        key(Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), dialog->edtName[2]);
    // Every control is reached (of the radio buttons, the one that is set).
    for (QWidget *control : dialog->grpProperties->findChildren<QWidget *>()) {
        // Skipped: controls that Tab cannot reach, controls that pass focus to a proxy, hidden
        // controls, and unchecked radio buttons (Tab stops only at the checked one of a group).
        auto *radio = qobject_cast<QRadioButton *>(control);
        if (!(control->focusPolicy() & Qt::TabFocus) || control->focusProxy() ||
            !control->isVisibleTo(dialog) || (radio && !radio->isChecked()))
            continue;
        QVERIFY2(walked.contains(control), qPrintable(control->objectName()));
    }
    for (int seat = 1; seat < 4; ++seat)
        QVERIFY(walked.contains(dialog->chkComputer[size_t(seat)]));
    QVERIFY(walked.contains(dialog->spnPace));
    // Row by row from the top (controls whose middles are within 10 pixels share a row), left to
    // right within a row.
    QList<QWidget *> onScreen = walked;
    // Maps each middle into dialog coordinates so controls under different parents can be
    // compared.
    auto middle = [&](QWidget *control) {
        return control->mapTo(dialog, control->rect().center());
    };
    std::sort(onScreen.begin(), onScreen.end(),
              [&](QWidget *a, QWidget *b) { return middle(a).y() < middle(b).y(); });
    // A row runs from start while middles lie less than 10 pixels below the row's first middle,
    // measured from that first one, not from the previous one. Middles at 100, 106 and 112 make
    // two rows, because 112 - 100 = 12.
    for (qsizetype start = 0; start < onScreen.size();) {
        qsizetype end = start + 1;
        while (end < onScreen.size() &&
               middle(onScreen[end]).y() - middle(onScreen[start]).y() < 10)
            ++end;
        std::sort(onScreen.begin() + start, onScreen.begin() + end,
                  [&](QWidget *a, QWidget *b) { return middle(a).x() < middle(b).x(); });
        start = end;
    }
    QStringList walkedNames, screenNames;
    for (QWidget *control : walked)
        walkedNames << control->objectName();
    for (QWidget *control : onScreen)
        screenNames << control->objectName();
    // Comparing names rather than pointers makes a failure print both orders readably.
    QCOMPARE(walkedNames, screenNames);

    // The Computer boxes, each by its seat's initial: Alt+G marks Green's, again unmarks it.
    const QList<QPair<Qt::Key, int>> mnemonics = {{Qt::Key_G, 3}, {Qt::Key_R, 2}, {Qt::Key_B, 1}};
    for (const auto &[letter, seat] : mnemonics) {
        QCheckBox *box = dialog->chkComputer[size_t(seat)];
        QVERIFY(!box->isChecked());
        key(letter, Qt::AltModifier);
        QTRY_VERIFY2(box->isChecked(), qPrintable(box->text())); // a click shown, then made
        // The mnemonic also moves focus to the box it toggles.
        QCOMPARE(QApplication::focusWidget(), box);
        key(letter, Qt::AltModifier);
        QTRY_VERIFY(!box->isChecked());
    }
    // The game's own keys do nothing behind the dialog.
    key(Qt::Key_3);
    key(Qt::Key_C);
    // The keyboard area stays None, so the digit and letter never reached the game's key handling.
    QCOMPARE(w->keyboard->area(), KeyboardPlay::Area::None);

    // The pace: Alt+P, typed.
    QCOMPARE(dialog->spnPace->value(), 1200);
    key(Qt::Key_P, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), dialog->spnPace);
    // Typing after Alt+P replaces the whole value, turning 1200 into 800 rather than appending to
    // it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("800"));
    QCOMPARE(dialog->spnPace->value(), 800);

    // Escape: closed and applied.
    key(Qt::Key_Escape);
    QTRY_VERIFY(!w->frmChatProp);
    QCOMPARE(w->state.sNames[2], QStringLiteral("Ares"));
    QCOMPARE(w->computerPlayers->pace, 800);
    // All marks are false because each box was toggled on and off again.
    QCOMPARE(w->computerPlayers->marks, (std::array<bool, 4>{}));
    // Writing explicitly and reading back checks that the new pace is saved, not just held in
    // memory.
    w->WriteIniFile();
    QCOMPARE(readClientSettings(w->settingsPath()).computerPace, 800);
    // Opened again, it shows the pace.
    TfrmChatProp *again = c.open();
    QCOMPARE(again->spnPace->value(), 800);
    c.close();
}

void SetupTest::presetsSetTheControlsOnly_data() {
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("omens");
    QTest::addColumn<int>("graces");
    QTest::addColumn<bool>("rivalry");
    QTest::newRow("4 rivalry") << 0 << "4 Player Rivalry" << 4 << 2 << 1 << true;
    QTest::newRow("3 rivalry") << 1 << "3 Player Rivalry" << 3 << 2 << 1 << true;
    QTest::newRow("2 rivalry") << 2 << "2 Player Rivalry" << 2 << 2 << 1 << true;
    QTest::newRow("cooperation") << 3 << "2 Player Cooperation" << 2 << 1 << 0 << false;
    QTest::newRow("solitaire") << 4 << "Solitaire" << 1 << 1 << 0 << false;
}

void SetupTest::presetsSetTheControlsOnly() {
    QFETCH(int, preset);
    QFETCH(QString, caption);
    QFETCH(int, players);
    QFETCH(int, omens);
    QFETCH(int, graces);
    QFETCH(bool, rivalry);
    // Four and three decks match no preset row, heroes off differs from every row, and rivalry is
    // inverted, so each of these checks shows the preset changed it.
    Client c;
    c.w->state.iPlayers = 2;
    c.w->state.iOmens = 4;
    c.w->state.iGraces = 3;
    c.w->state.bHeroes = false;
    c.w->state.bRivalry = !rivalry;
    TfrmChatProp *dialog = c.open();
    QPushButton *button = dialog->btnPreset[size_t(preset)];
    QCOMPARE(button->text(), caption);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(c.w->state.iOmens, 4); // nothing applied before closing
    QCOMPARE(dialog->radRivalry->isChecked(), rivalry);
    QCOMPARE(dialog->radCooperation->isChecked(), !rivalry);
    // The dialog's answer is the choice; the window applies it when the dialog closes.
    const GameSetup chosen = dialog->chosenSetup();
    QCOMPARE(chosen.players, players);
    QCOMPARE(chosen.omens, omens);
    QCOMPARE(chosen.graces, graces);
    QVERIFY(chosen.heroes);
    QCOMPARE(chosen.rivalry, rivalry);
    c.close();
    QCOMPARE(c.w->state.iPlayers, players);
    QCOMPARE(c.w->state.iOmens, omens);
    QCOMPARE(c.w->state.iGraces, graces);
    QCOMPARE(c.w->state.bHeroes, true);
    QCOMPARE(c.w->state.bRivalry, rivalry);
}

// shown is the name each seat's button must carry after closing, and seats the seat each button
// acts for. With three players, the third button shows and acts for seat 0.
void SetupTest::closingSharesSeats_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<int>>("seats");
    QTest::newRow("4") << 4 << QStringList{"Ann", "Bea", "Cy", "Di"} << QList<int>{0, 1, 2, 3};
    QTest::newRow("3") << 3 << QStringList{"Ann", "Bea", "Ann", "Di"} << QList<int>{0, 1, 0, 3};
    QTest::newRow("2") << 2 << QStringList{"Ann", "Bea", "Ann", "Bea"} << QList<int>{0, 1, 0, 1};
    QTest::newRow("1") << 1 << QStringList{"Ann", "Ann", "Ann", "Ann"} << QList<int>{0, 0, 0, 1};
}

void SetupTest::closingSharesSeats() {
    QFETCH(int, players);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, seats);
    Client c;
    TfrmChatProp *dialog = c.open();
    const QStringList typed{"Ann", "Bea", "Cy", "Di"};
    for (int i = 0; i < 4; ++i) {
        dialog->edtName[size_t(i)]->clear();
        QTest::keyClicks(dialog->edtName[size_t(i)], typed[i]);
    }
    // Sets the bar directly rather than by keys; only the value on closing matters.
    dialog->trkPlayers->setValue(players);
    // Dropping the queue first leaves only the commands that closing sends.
    c.w->link.dropQueued();
    c.close();
    QStringList commands;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(c.w->state.sNames[size_t(i)], shown[i]);
        QCOMPARE(c.w->btnPlayer[size_t(i)]->text(), shown[i]);
        QCOMPARE(c.w->btnPlayerBoard[size_t(i)]->text(), shown[i]);
        QCOMPARE(c.w->state.sNames[size_t(6 + i)], typed[i]); // what was typed is kept
        commands << QStringLiteral("[name=%1,%2]").arg(i).arg(shown[i]);
    }
    // Closing queues one name command per seat, then the player count in slot 42 and the rivalry
    // flag in slot 43; with cooperation, slot 43 carries 0 instead.
    commands << QStringLiteral("[cards=42=%1,]").arg(players) << "[cards=43=1,]";
    QCOMPARE(c.commands(), commands);
    // Converted to std::array so it compares directly with buttonSeats().
    const std::array<int, 4> expected{seats[0], seats[1], seats[2], seats[3]};
    QCOMPARE(c.buttonSeats(c.w->btnPlayer), expected);
    QCOMPARE(c.buttonSeats(c.w->btnPlayerBoard), expected);
    QCOMPARE(c.w->hands[42], players);

    // The redirected buttons act for their seat: Green picks seat 1 when only two play.
    if (players == 2) {
        QTest::mouseClick(c.w->btnPlayerBoard[3], Qt::LeftButton);
        // With two players, the fourth board button acts for seat 1.
        QCOMPARE(c.w->state.iSeat, 1);
    }
}

void SetupTest::cooperationAndEmptyName() {
    Client c;
    TfrmChatProp *dialog = c.open();
    dialog->edtName[2]->clear();
    QTest::mouseClick(dialog->radCooperation, Qt::LeftButton);
    c.w->link.dropQueued();
    c.close();
    QVERIFY(!c.w->state.bRivalry);
    QCOMPARE(c.w->hands[43], 0);
    const QStringList commands = c.commands();
    // An empty name is sent empty, not replaced by a default.
    QVERIFY(commands.contains("[name=2,]"));
    QCOMPARE(commands.last(), QStringLiteral("[cards=43=0,]"));
}

void SetupTest::aPresetThenATrackBar() {
    Client c;
    TfrmChatProp *dialog = c.open();
    // Preset 3 leaves a single Omen deck, so two Right keys bring the bar to 3.
    QTest::mouseClick(dialog->btnPreset[3], Qt::LeftButton); // cooperation: 1 Omen deck
    dialog->trkOmens->setFocus();
    QTest::keyClick(dialog->trkOmens, Qt::Key_Right);
    QTest::keyClick(dialog->trkOmens, Qt::Key_Right);
    QCOMPARE(dialog->trkOmens->value(), 3);
    dialog->chkHeroes->setChecked(false);
    c.close();
    // The bar and check box changed after the preset win, while the preset's player count stays.
    QCOMPARE(c.w->state.iOmens, 3);
    QCOMPARE(c.w->state.iPlayers, 2);
    QVERIFY(!c.w->state.bHeroes);
}

void SetupTest::controlsStandWhereTheLayoutSays() {
    Client c;
    TfrmChatProp *dialog = c.open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->chkHeroes->geometry(), QRect(52, 213, 87, 17));
    QCOMPARE(dialog->radRivalry->geometry(), QRect(183, 213, 53, 17));
    QCOMPARE(dialog->radCooperation->geometry(), QRect(247, 213, 77, 17));
    // Their captions are not cut off.
    auto fits = [](QAbstractButton *button, QStyle::SubElement contents) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(contents, &option, button);
        return button->fontMetrics().horizontalAdvance(button->text()) <= room.width();
    };
    QVERIFY(fits(dialog->chkHeroes, QStyle::SE_CheckBoxContents));
    QVERIFY(fits(dialog->radRivalry, QStyle::SE_RadioButtonContents));
    QVERIFY(fits(dialog->radCooperation, QStyle::SE_RadioButtonContents));
    auto *ruler = dialog->grpProperties->findChild<QWidget *>(QStringLiteral("lblRuler"));
    QVERIFY(ruler);
    QCOMPARE(ruler->pos(), QPoint(147, 108));
    // Each bar's caption ends clear of its bar.
    const QList<QPair<QString, QSlider *>> captions{{"# of Players", dialog->trkPlayers},
                                                    {"# of Omen Decks", dialog->trkOmens},
                                                    {"# of Graces Sets", dialog->trkGraces}};
    for (const auto &[text, bar] : captions) {
        QLabel *caption = nullptr;
        // Finds the caption by exact text; if several labels match, the last one found is used.
        for (QLabel *label : dialog->grpProperties->findChildren<QLabel *>())
            if (label->text() == text) caption = label;
        QVERIFY2(caption, qPrintable(text));
        // inked is where the drawn text ends, measured from the label's left edge. It must end at
        // least 4 pixels before the bar, and the label's own rectangle must end before the bar
        // too.
        const int inked = caption->x() + caption->fontMetrics().horizontalAdvance(text);
        QVERIFY2(inked + 4 <= bar->x(), qPrintable(text));
        QVERIFY2(caption->geometry().right() < bar->x(), qPrintable(text));
    }
    c.close();
}

QTEST_MAIN(SetupTest)
#include "tst_setup.moc"
