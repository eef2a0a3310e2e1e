// The main window's menu keys run their entries wherever the focus is in the window: a text box with the focus
// does not take Ctrl+V for a paste of text or Ctrl+A for "select all" while the menus offer those entries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QWindow>
#include <functional>

#include "support/graded_main_window.h"

namespace orv::testing {
namespace {

struct MenuKey {
    Qt::Key key;
    const char* entry;
};

// Every key of the main window's menus.
const MenuKey kMenuKeys[] = {
    {Qt::Key_O, "mnuOpenImageFile"},
    {Qt::Key_I, "mnuReloadImage"},
    {Qt::Key_S, "mnuSaveSourceImage"},
    {Qt::Key_M, "mnuSaveMeasuredImage"},
    {Qt::Key_P, "mnuPreferences"},
    {Qt::Key_R, "mnuReCalculateMeasurement"},
    {Qt::Key_V, "mnuPasteImageFromClipboard"},
    {Qt::Key_E, "mnuEditResolution"},
    {Qt::Key_A, "mnuOpenGradeAdjustemts"},
    {Qt::Key_W, "mnuSwitchMainWindow"},
    {Qt::Key_Q, "mnuSwitchMarkupWindow"},
};

std::vector<platform::MonitorInfo> TwoScreens() {
    return {platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
            platform::FakeScreenProvider::Monitor(1920, 0, 1920, 1080, false)};
}

// A dialog the entry opened (Preferences, the grade adjustments), closed again.
void CloseOpenedDialogs() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(top) && top->isVisible()) top->close();
    QApplication::processEvents();
}

class MenuKeys : public ::testing::TestWithParam<const char*> {
protected:
    // The control that has the focus: the notes box or the resolution box.
    QWidget* focusIn(GradedMainWindow& run) {
        const QString name = QString::fromLatin1(GetParam());
        auto* box = run.window->findChild<QWidget*>(name);
        if (name == QLatin1String("txtResolution")) run.act("mnuEditResolution")->trigger();
        run.activate();
        box->setFocus();
        return box;
    }
};

std::string TextOf(QWidget* box) {
    if (auto* edit = qobject_cast<QTextEdit*>(box)) return edit->toPlainText().toStdString();
    return static_cast<QLineEdit*>(box)->text().toStdString();
}
bool HasSelection(QWidget* box) {
    if (auto* edit = qobject_cast<QTextEdit*>(box)) return edit->textCursor().hasSelection();
    return static_cast<QLineEdit*>(box)->hasSelectedText();
}

// How often `entry` runs while `press` is carried out.
int TimesRun(QAction* entry, const std::function<void()>& press) {
    int ran = 0;
    const auto counting = QObject::connect(entry, &QAction::triggered, [&] { ++ran; });
    press();
    QObject::disconnect(counting);
    return ran;
}

// With a stamp graded every entry is offered; each key runs its entry, and the box with the focus keeps its text
// (no text pasted from the clipboard, nothing selected).
TEST_P(MenuKeys, RunTheirEntriesWithTheFocusInATextBox) {
    GradedMainWindow run(TwoScreens());
    ASSERT_TRUE(run.open(run.syntheticStampFile(QStringLiteral("stamp.bmp"))));
    QGuiApplication::clipboard()->setText(QStringLiteral("words on the clipboard"));
    for (const MenuKey& k : kMenuKeys) {
        SCOPED_TRACE(k.entry);
        QAction* entry = run.act(k.entry);
        ASSERT_TRUE(run.enabled(k.entry));
        QWidget* box = focusIn(run);
        ASSERT_EQ(QApplication::focusWidget(), box);
        const std::string before = TextOf(box);
        run.prompter.clear();
        EXPECT_EQ(TimesRun(entry, [&] { QTest::keyClick(box, k.key, Qt::ControlModifier); }), 1);
        EXPECT_EQ(TextOf(box), before);
        EXPECT_FALSE(HasSelection(box));
        // Text on the clipboard is no picture: Paste Image From Clipboard says so.
        if (k.key == Qt::Key_V) {
            EXPECT_EQ(run.prompter.last().text(), "Clipboard Empty or Invalid Image");
        }
        if (k.key == Qt::Key_A) {
            EXPECT_NE(run.services().adjustments().adjustmentsWindow(), nullptr);
        }
        CloseOpenedDialogs();
    }
}

// After any menu key the window-reset keys start afresh: an R typed next goes into the box and the window stays. The
// keys come as the window system brings them, through the main window's platform window: there Qt offers each press
// to the menus' shortcuts before the focused control, and a press that an entry takes goes no further. Before, such
// a press left the Ctrl pressed with it pending, and the next R, typed in the notes, moved the window.
TEST_P(MenuKeys, LeaveNoCtrlPendingForTheNextR) {
    GradedMainWindow run(TwoScreens());
    ASSERT_TRUE(run.open(run.syntheticStampFile(QStringLiteral("stamp.bmp"))));
    QGuiApplication::clipboard()->clear();
    QWindow* window = run.window->windowHandle();
    for (const MenuKey& k : kMenuKeys) {
        SCOPED_TRACE(k.entry);
        QAction* entry = run.act(k.entry);
        ASSERT_TRUE(run.enabled(k.entry));
        focusIn(run);
        EXPECT_EQ(TimesRun(entry, [&] { QTest::keyClick(window, k.key, Qt::ControlModifier); }), 1);
        CloseOpenedDialogs();

        // Back in the box, as a click puts the user there, an r is typed.
        QWidget* box = focusIn(run);
        ASSERT_EQ(QApplication::focusWidget(), box);
        const QPoint at = run.window->pos();
        const std::string before = TextOf(box);
        QTest::keyClick(window, 'r');
        EXPECT_EQ(run.window->pos(), at) << "moved to " << run.window->x() << ", " << run.window->y();
        EXPECT_EQ(TextOf(box), before + "r");
        // Taken back: a resolution with a letter in it would fail the next Reload.
        QTest::keyClick(window, Qt::Key_Backspace);
        ASSERT_EQ(TextOf(box), before);
    }

    // The window-reset keys themselves, typed in the box while ReCalculate Measurement is off: Ctrl, another key,
    // then R leaves the window where it is; Ctrl directly followed by R puts it back on the first screen.
    run.window->apply({{"mnuReCalculateMeasurement", false, {}, shell::Look::Keep}});
    QWidget* box = focusIn(run);
    run.window->move(300, 300);
    for (Qt::Key key : {Qt::Key_Control, Qt::Key_X}) QTest::keyClick(window, key);
    QTest::keyClick(window, 'r');
    EXPECT_EQ(run.window->pos(), QPoint(300, 300));
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(window, Qt::Key_Control);
    QTest::keyClick(window, 'r');
    EXPECT_EQ(run.window->positionTwips(), (shell::TwipsPosition{600, 1320}));
}

INSTANTIATE_TEST_SUITE_P(FocusIn, MenuKeys, ::testing::Values("txtNotes", "txtResolution"),
                         [](const auto& info) { return std::string(info.param); });

// Ctrl+V in the notes with an empty clipboard is Paste Image From Clipboard, which says so; a key whose entry is off
// is the text box's again.
TEST(MenuKeysInTheNotes, PasteWithAnEmptyClipboardAndAKeyWhoseEntryIsOff) {
    GradedMainWindow run;
    ASSERT_TRUE(run.open(run.syntheticStampFile(QStringLiteral("stamp.bmp"))));
    auto* notes = run.window->findChild<QTextEdit*>(QStringLiteral("txtNotes"));
    run.activate();
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("Hinged."));
    QGuiApplication::clipboard()->clear();
    run.prompter.clear();
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(run.prompter.count(), 1);
    EXPECT_EQ(run.prompter.last().text(), "Clipboard Empty or Invalid Image");
    EXPECT_EQ(notes->toPlainText(), "Hinged.");
    EXPECT_FALSE(run.session.grading.panel.lblVorantPlus.isEmpty());

    // With Paste Image From Clipboard off, Ctrl+V pastes the clipboard's text into the notes.
    run.window->apply({{"mnuPasteImageFromClipboard", false, {}, shell::Look::Keep}});
    QGuiApplication::clipboard()->setText(QStringLiteral(" Fresh."));
    run.prompter.clear();
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(run.prompter.empty());
    EXPECT_EQ(notes->toPlainText(), "Hinged. Fresh.");
}

}  // namespace
}  // namespace orv::testing
