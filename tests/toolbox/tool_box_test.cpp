// The tool box as the user meets it: opened from the main window beside it, clicked with the mouse, offscreen, over
// the real grading services and a graded stamp.
#include "finder/tool_box.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "finder/find_design.h"
#include "markup/line_table.h"
#include "markup/ui/markup_widgets.h"
#include "platform/image_file.h"
#include "shell/screens/ui/window_follower.h"
#include "app/startup_host.h"
#include "shell/ui/toolbar_picture.h"
#include "shell/ui/widget_colour_chooser.h"
#include "support/program_windows.h"

namespace orv::finder::ui {
namespace {

using shell::ui::ToolbarPicture;

const QStringList kSeven = {"imgSaveSource", "imgSaveMeasured", "imgChangeColor", "imgWand1",
                            "imgWand2",      "imgWand4",        "imgWand3"};
const QStringList kWands = {"imgWand1", "imgWand2", "imgWand3", "imgWand4"};

class ToolBoxTest : public orv::testing::ProgramWindows {
protected:
    void gradeStamp() {
        open(stampFile(QStringLiteral("stamp.bmp")));
        ASSERT_TRUE(grading().IsMarkupLoaded());
        ASSERT_TRUE(session->grading.GradingCompleted);
        prompter.clear();
    }
    // The toolbar's tool picture, as the user clicks it.
    ToolBox* openToolBox() {
        QTest::mouseClick(window->picture(QStringLiteral("imgTools")), Qt::LeftButton);
        if (!toolBox()) window->action(QStringLiteral("mnuShowToolBox"))->trigger();
        return toolBox();
    }
    ToolbarPicture* tool(const QString& name) { return toolBox()->tool(name); }
    void click(const QString& name) { QTest::mouseClick(tool(name), Qt::LeftButton); }
    // Each of the seven tools: enabled with its normal picture, or disabled with its grey one; the pin enabled.
    void expectTools(bool enabled) {
        for (const QString& name : kSeven) {
            EXPECT_EQ(tool(name)->isEnabled(), enabled) << name.toStdString();
            EXPECT_EQ(tool(name)->look(), enabled ? QLatin1Char('N') : QLatin1Char('G')) << name.toStdString();
        }
        EXPECT_TRUE(tool(QStringLiteral("imgPin"))->isEnabled());
    }
    void hover(QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QLabel* panel(int n) { return window->statusPanel(n); }
    // The line-end balls of the markup window, as far as its frame shows them, that the tool box covers.
    QStringList coveredBalls() {
        QStringList covered;
        const QRect box = toolBox()->frameGeometry();
        const QRect view(markup()->picBase()->mapToGlobal(QPoint(0, 0)), markup()->picBase()->size());
        for (auto* ball : markup()->findChildren<markup::ui::BallImage*>()) {
            const QRect r = QRect(ball->parentWidget()->mapToGlobal(ball->pos()), ball->size()).intersected(view);
            if (r.intersects(box)) covered << ball->objectName();
        }
        return covered;
    }
};

TEST_F(ToolBoxTest, OpenedBeforeAnyGradingItsToolsAreOffAndNoMarkupWindowIsMade) {
    window->action(QStringLiteral("mnuShowToolBox"))->trigger();
    ASSERT_NE(toolBox(), nullptr);
    expectTools(false);
    EXPECT_EQ(markup(), nullptr);
    EXPECT_FALSE(session->markup.loaded);
    EXPECT_EQ(toolBox()->windowTitle(), QStringLiteral("Tool Box"));
    // 1455 x 3150 twips at 15 twips per pixel.
    EXPECT_EQ(toolBox()->size(), QSize(97, 210));
    EXPECT_EQ(tool(QStringLiteral("imgPin"))->look(), QLatin1Char('N'));
    auto* enableIcons = toolBox()->findChild<QPushButton*>(QStringLiteral("cmdEnableIcons"));
    ASSERT_NE(enableIcons, nullptr);
    EXPECT_EQ(enableIcons->text(), QStringLiteral("Enable Icons"));
    EXPECT_FALSE(enableIcons->isVisibleTo(toolBox()));
}

// Only a visible markup window, a completed grading and no cover enable the seven tools; the pin is always on.
TEST_F(ToolBoxTest, ToolStatesFollowTheThreeConditions) {
    gradeStamp();
    ASSERT_NE(openToolBox(), nullptr);
    for (int bits = 0; bits < 8; ++bits) {
        const bool visible = bits & 1, completed = bits & 2, covers = bits & 4;
        SCOPED_TRACE(::testing::Message() << "visible " << visible << " completed " << completed << " covers "
                                          << covers);
        if (visible)
            grading().ShowMarkupWindow();
        else
            grading().HideMarkupWindow();
        session->grading.GradingCompleted = completed;
        session->shell.CoversMode = covers;
        // The command-state routines set the tools regardless; ApplyToolStates decides for itself.
        window->EnableMainCommands();
        toolBox()->cmdEnableIcons_Click();
        expectTools(visible && completed && !covers);
        EXPECT_EQ(ToolsEnabled(visible, completed, covers), visible && completed && !covers);
        EXPECT_EQ(toolBox()->size(), QSize(97, 210));
    }
    // A markup window that is not loaded counts as not visible, and asking does not load it.
    grading().ShowMarkupWindow();
    session->grading.GradingCompleted = true;
    session->shell.CoversMode = false;
    grading().UnloadMarkupWindow();
    QApplication::processEvents();
    toolBox()->cmdEnableIcons_Click();
    expectTools(false);
    EXPECT_FALSE(grading().IsMarkupLoaded());
}

TEST_F(ToolBoxTest, GradingRunAndCommandStateSetTheTools) {
    ASSERT_NE(openToolBox(), nullptr);
    expectTools(false);
    gradeStamp();  // the run ends by re-applying the tool states
    expectTools(true);
    window->DisableAllCommands();
    expectTools(false);
    window->EnableMainCommands();
    expectTools(true);
}

TEST_F(ToolBoxTest, EveryWandRefusesWhileZoomed) {
    gradeStamp();
    openToolBox();
    grading().ApplyZoom(QStringLiteral("200 %"));
    ASSERT_TRUE(session->markup.MarkupZoomed);
    prompter.clear();
    const auto before = session->markup.Lines;
    for (const QString& wand : kWands) {
        click(wand);
        EXPECT_EQ(prompter.last().title, QStringLiteral("Not Available")) << wand.toStdString();
        EXPECT_EQ(prompter.last().text(), QStringLiteral("This is NOT available if Zoomed In."));
        EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Information);
    }
    EXPECT_EQ(prompter.count(), 4);
    EXPECT_FALSE(session->grading.WandRerun);
    EXPECT_FALSE(session->shell.Wand2Running);
    EXPECT_FALSE(session->shell.Wand4Running);
    EXPECT_EQ(session->markup.Lines, before);
    EXPECT_TRUE(session->markup.MarkupZoomed);
}

TEST_F(ToolBoxTest, HintsInTheStatusBar) {
    gradeStamp();
    openToolBox();
    hover(tool(QStringLiteral("imgWand2")));
    EXPECT_EQ(panel(4)->text(), QStringLiteral("Magic Wand 2"));
    EXPECT_TRUE(panel(4)->isVisibleTo(window));
    EXPECT_TRUE(panel(3)->isVisibleTo(window));
    hover(toolBox()->findChild<QGroupBox*>(QStringLiteral("Frame1")));
    EXPECT_FALSE(panel(4)->isVisibleTo(window));
    EXPECT_FALSE(panel(3)->isVisibleTo(window));

    hover(tool(QStringLiteral("imgPin")));
    EXPECT_EQ(panel(4)->text(), QStringLiteral("Unpinned"));
    click(QStringLiteral("imgPin"));
    hover(tool(QStringLiteral("imgPin")));
    EXPECT_EQ(panel(4)->text(), QStringLiteral("Pinned"));

    // A disabled tool gives the movement to the frame, which hides the hint.
    window->DisableAllCommands();
    hover(tool(QStringLiteral("imgWand1")));
    EXPECT_FALSE(panel(4)->isVisibleTo(window));
    for (const char* name : {"imgWand1", "imgWand3", "imgWand4", "imgSaveSource", "imgSaveMeasured"})
        EXPECT_EQ(ToolHint(QString::fromLatin1(name), false).isEmpty(), false);
    EXPECT_EQ(ToolHint(QStringLiteral("imgSaveMeasured"), false), QStringLiteral("Save MarkUp Image"));
    EXPECT_EQ(ToolHint(QStringLiteral("imgChangeColor"), true), QStringLiteral("Change Line Color"));
}

TEST_F(ToolBoxTest, PressedPictures) {
    gradeStamp();
    openToolBox();
    ToolbarPicture* wand4 = tool(QStringLiteral("imgWand4"));
    QTest::mousePress(wand4, Qt::LeftButton);
    const auto* wand3Normal = toolBox()->findChild<QLabel*>(QStringLiteral("imgWand3N"));
    ASSERT_NE(wand3Normal, nullptr);
    EXPECT_EQ(wand4->pixmap().toImage(), wand3Normal->pixmap().scaled(wand4->size()).toImage());
    // Released outside the picture: no click, the normal picture again.
    QTest::mouseRelease(wand4, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(wand4->look(), QLatin1Char('N'));
    EXPECT_EQ(wand4->pixmap().toImage(),
              toolBox()->findChild<QLabel*>(QStringLiteral("imgWand4N"))->pixmap().toImage());

    ToolbarPicture* colour = tool(QStringLiteral("imgChangeColor"));
    QTest::mousePress(colour, Qt::LeftButton);
    EXPECT_EQ(colour->look(), QLatin1Char('D'));
    QTest::mouseRelease(colour, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(colour->look(), QLatin1Char('N'));
    EXPECT_TRUE(prompter.empty());
}

TEST_F(ToolBoxTest, LineColourOnScreenOnly) {
    gradeStamp();
    openToolBox();
    auto lineColours = [this] {
        QList<QColor> colours;
        for (auto* line : markup()->findChildren<markup::ui::LineControl*>()) colours << line->colour();
        return colours;
    };
    ASSERT_EQ(lineColours().size(), 8);
    const auto before = lineColours();

    // The tool box asks the dialog for no colour of its own, the first time or after a choice (the dialog then opens
    // at black: below); Cancel leaves the lines as they are, on screen too.
    const auto shown = [this] { return markup()->grab().toImage(); };
    const QImage screenBefore = shown();
    click(QStringLiteral("imgChangeColor"));
    ASSERT_EQ(colours.calls().size(), 1);
    EXPECT_FALSE(colours.calls().front().isValid());
    EXPECT_EQ(lineColours(), before);
    EXPECT_EQ(shown(), screenBefore);

    colours.script(QColor(255, 0, 0));
    click(QStringLiteral("imgChangeColor"));
    for (const QColor& c : lineColours()) EXPECT_EQ(c, QColor(255, 0, 0));
    const QImage screenRed = shown();
    EXPECT_NE(screenRed, screenBefore);
    click(QStringLiteral("imgChangeColor"));  // cancelled: still red
    ASSERT_EQ(colours.calls().size(), 3);
    for (const QColor& preset : colours.calls()) EXPECT_FALSE(preset.isValid());
    for (const QColor& c : lineColours()) EXPECT_EQ(c, QColor(255, 0, 0));
    EXPECT_EQ(shown(), screenRed);
    // The measurement still draws its own green and magenta lines.
    grading().ReCalculateMeasurement();
    const auto& lo = session->markup.Lines[markup::LO];
    EXPECT_EQ(session->workspace.picImage.point(int(lo.X1), int(lo.Y1) + 5), kGreen);
    EXPECT_TRUE(prompter.empty());

    grading().UnloadMarkupWindow();
    QApplication::processEvents();
    click(QStringLiteral("imgWand1"));  // disabled: nothing happens
    toolBox()->ChangeLineColor();
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Nothing To Change"));
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::None);
    EXPECT_EQ(colours.calls().size(), 3);
}

// The colour dialog the program shows (the widget chooser the program builds) opens at black: OK without a choice
// makes the eight lines black; Cancel leaves them as they were.
TEST_F(ToolBoxTest, TheColourDialogOpensAtBlack) {
    gradeStamp();
    openToolBox();
    shell::ui::WidgetColourChooser dialogs;
    session->services.colourChooser = &dialogs;
    // As "#rrggbb".
    const auto lineColours = [this] {
        QStringList colours;
        for (auto* line : markup()->findChildren<markup::ui::LineControl*>()) colours << line->colour().name();
        return colours;
    };
    const QStringList before = lineColours();
    ASSERT_EQ(before.size(), 8);
    ASSERT_FALSE(before.contains(QStringLiteral("#000000")));

    struct Case {
        QDialogButtonBox::StandardButton pressed;
        QStringList linesAfter;
    };
    const Case cases[] = {
        {QDialogButtonBox::Cancel, before},
        {QDialogButtonBox::Ok, QStringList(8, QStringLiteral("#000000"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed == QDialogButtonBox::Ok ? "OK" : "Cancel");
        QString opensAt;
        // Pressed once the dialog shows, as the user presses it, without choosing a colour.
        std::function<void(int)> pressWhenShown = [&](int triesLeft) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QColorDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                opensAt = dialog->currentColor().name();
                QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(c.pressed), Qt::LeftButton);
                return;
            }
            if (triesLeft > 0) QTimer::singleShot(10, [&, triesLeft] { pressWhenShown(triesLeft - 1); });
        };
        QTimer::singleShot(0, [&] { pressWhenShown(100); });
        click(QStringLiteral("imgChangeColor"));
        EXPECT_EQ(opensAt.toStdString(), "#000000");
        EXPECT_EQ(lineColours().join(' ').toStdString(), c.linesAfter.join(' ').toStdString());
    }
    session->services.colourChooser = &colours;
    EXPECT_TRUE(prompter.empty());
}

TEST_F(ToolBoxTest, SavesWriteWhatTheNameAsksAndReportAFailure) {
    gradeStamp();
    openToolBox();
    const QDir dir(folder.path());
    session->shell.prefs.DefaultImageFolder = folder.path();

    click(QStringLiteral("imgSaveSource"));  // cancelled: nothing written, nothing said
    EXPECT_TRUE(prompter.empty());
    auto request = files.last().request;
    EXPECT_EQ(request.title, QStringLiteral("Save Image"));
    EXPECT_EQ(request.initialFolder, folder.path());
    EXPECT_EQ(request.filter, QStringLiteral("Graphic Files (*.bmp;*.jpg)|*.bmp;*.jpg"));
    EXPECT_TRUE(request.confirmOverwrite);

    files.script({dir.filePath("source.jpg"), dir.filePath("markup.bmp")});
    click(QStringLiteral("imgSaveSource"));
    click(QStringLiteral("imgSaveMeasured"));
    EXPECT_EQ(files.last().request.filter, QStringLiteral("Graphic Files (*.bmp)|*.bmp"));
    EXPECT_TRUE(prompter.empty());
    QFile jpeg(dir.filePath("source.jpg"));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    EXPECT_EQ(platform::PictureTypeOfBytes(jpeg.read(4)), platform::PictureFileType::Jpeg);
    QImage saved;
    ASSERT_EQ(platform::LoadPictureFile(dir.filePath("markup.bmp"), saved), platform::PictureLoadResult::Ok);
    EXPECT_EQ(saved, session->workspace.picImage.surface());

    files.script({dir.filePath("missing/folder/x.bmp")});
    click(QStringLiteral("imgSaveMeasured"));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Image Not Saved"));
    EXPECT_EQ(prompter.last().lines.value(0), QStringLiteral("This Image can not be saved!"));

    // A folder the user may not write, on a file system that reports no free space: the box gives the real cause,
    // never a full disk.
    if (QFileInfo(QStringLiteral("/sys")).isDir()) {
        prompter.clear();
        files.script({QStringLiteral("/sys/MarkUp.bmp")});
        click(QStringLiteral("imgSaveMeasured"));
        ASSERT_EQ(prompter.count(), 1);
        EXPECT_EQ(prompter.last().lines.value(1), QStringLiteral("/sys/MarkUp.bmp"));
        EXPECT_FALSE(prompter.last().lines.value(2).isEmpty());
        EXPECT_NE(prompter.last().lines.value(2), QStringLiteral("the disk is full"));
    }
}

TEST_F(ToolBoxTest, PinKeepsItWhereTheUserPutsItAndUnpinningDocks) {
    // The main window's follower, as the program starts it, docks the tool box again after a move.
    auto* follower = shell::screens::ui::WindowFollower::Of(window);
    ASSERT_NE(follower, nullptr);
    auto moveMain = [&](QPoint to) {
        follower->tick();
        window->move(to);
        follower->tick();
        follower->tick();
    };

    gradeStamp();
    // The markup window out of the way, so that the box's place beside the main window leaves its lines in view.
    markup()->move(900, 500);
    openToolBox();
    const QPoint docked = toolBox()->frameGeometry().topLeft();
    EXPECT_EQ(docked.y(), window->frameGeometry().y());
    moveMain(QPoint(700, 150));
    EXPECT_EQ(toolBox()->frameGeometry().y(), 150);  // docked again beside the moved main window
    EXPECT_NE(toolBox()->frameGeometry().topLeft(), docked);

    click(QStringLiteral("imgPin"));
    EXPECT_TRUE(session->shell.ToolBoxPinned);
    EXPECT_EQ(tool(QStringLiteral("imgPin"))->look(), QLatin1Char('P'));
    toolBox()->move(20, 30);
    moveMain(QPoint(600, 120));
    EXPECT_EQ(toolBox()->frameGeometry().topLeft(), QPoint(20, 30));

    // Closed while pinned and opened again: docked, with the unpinned picture, yet still pinned.
    toolBox()->close();
    QApplication::processEvents();
    EXPECT_EQ(toolBox(), nullptr);
    openToolBox();
    EXPECT_EQ(toolBox()->frameGeometry().y(), 120);
    EXPECT_EQ(tool(QStringLiteral("imgPin"))->look(), QLatin1Char('N'));
    EXPECT_TRUE(session->shell.ToolBoxPinned);
    hover(tool(QStringLiteral("imgPin")));
    EXPECT_EQ(panel(4)->text(), QStringLiteral("Pinned"));
    toolBox()->move(20, 30);
    click(QStringLiteral("imgPin"));  // unpins and docks at once
    EXPECT_FALSE(session->shell.ToolBoxPinned);
    EXPECT_EQ(toolBox()->frameGeometry().y(), 120);
    EXPECT_NE(toolBox()->frameGeometry().topLeft(), QPoint(20, 30));
}

// Counts the changes of a window's place in the stacking order (a raise).
class StackingChanges : public QObject {
public:
    explicit StackingChanges(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange) ++count;
        return false;
    }
};

TEST_F(ToolBoxTest, ItComesInFrontOfTheMarkupWindowThatOpensOverIt) {
    gradeStamp();
    ToolBox* box = openToolBox();
    StackingChanges raised(box);
    // The next picture's markup window opens where the box is docked; at the end of the run the box is in front.
    gradeStamp();
    ASSERT_EQ(toolBox(), box);
    EXPECT_GE(raised.count, 1);
    // The tool picture brings an open box to the front too.
    raised.count = 0;
    openToolBox();
    EXPECT_GE(raised.count, 1);
}

// The tool box, docked beside the main window, lies where the markup window opens: when it opens it goes where it
// covers none of the line ends and their balls. Moved over them, pinned or not, it stays there after a run, behind
// the markup window.
TEST_F(ToolBoxTest, TheBoxLeavesTheLineEndsInView) {
    gradeStamp();
    openToolBox();
    ASSERT_TRUE(markup()->isVisible());
    EXPECT_TRUE(toolBox()->isVisible());
    EXPECT_EQ(coveredBalls(), QStringList()) << "at " << toolBox()->x() << ", " << toolBox()->y();
    const QRect main = window->frameGeometry();
    EXPECT_FALSE(toolBox()->frameGeometry().intersects(main));
    // The next picture's markup window opens at the same place; the box, left where it was, covers none of them.
    gradeStamp();
    EXPECT_EQ(coveredBalls(), QStringList());
    // Asked for again, the same.
    openToolBox();
    EXPECT_EQ(coveredBalls(), QStringList());

    for (const bool pinned : {false, true}) {
        SCOPED_TRACE(pinned ? "pinned" : "unpinned");
        if (pinned) click(QStringLiteral("imgPin"));
        ASSERT_EQ(session->shell.ToolBoxPinned, pinned);
        const QPoint over = markup()->picBase()->mapToGlobal(QPoint(0, 0));
        toolBox()->move(over);
        ASSERT_FALSE(coveredBalls().isEmpty());
        StackingChanges raised(toolBox());
        gradeStamp();
        EXPECT_EQ(toolBox()->pos(), over);
        EXPECT_EQ(raised.count, 0);
    }
}

// Counts the moves of a window that reach it from the window system.
class WindowMoves : public QObject {
public:
    explicit WindowMoves(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move) ++count;
        return false;
    }
};

// An unpinned box the user has moved stays there through every kind of grading run; it is placed again only at
// the moments that place it (here: the main window moved), and then clear of the line ends.
TEST_F(ToolBoxTest, AMovedBoxStaysWhereTheUserPutItAfterEveryRun) {
    auto* follower = shell::screens::ui::WindowFollower::Of(window);
    ASSERT_NE(follower, nullptr);
    gradeStamp();
    openToolBox();
    ASSERT_FALSE(session->shell.ToolBoxPinned);
    const QPoint docked = toolBox()->frameGeometry().topLeft();
    // The user drags the box by its title bar: the window system moves the window itself.
    const QPoint put(docked.x() + 37, docked.y() + 141);
    WindowMoves moves(toolBox());
    toolBox()->windowHandle()->setFramePosition(put);
    QApplication::processEvents();
    ASSERT_GE(moves.count, 1);
    ASSERT_EQ(toolBox()->windowHandle()->framePosition(), put);
    ASSERT_EQ(toolBox()->frameGeometry().topLeft(), put);

    const struct {
        const char* run;
        std::function<void()> start;
    } runs[] = {
        {"another picture opened", [&] { open(stampFile(QStringLiteral("other.bmp"))); }},
        {"the picture reloaded",
         [&] { QTest::mouseClick(window->picture(QStringLiteral("imgReload")), Qt::LeftButton); }},
        {"Magic Wand 1", [&] { click(QStringLiteral("imgWand1")); }},
        {"Magic Wand 3", [&] { click(QStringLiteral("imgWand3")); }},
        {"Magic Wand 4", [&] { click(QStringLiteral("imgWand4")); }},
    };
    for (const auto& r : runs) {
        moves.count = 0;
        r.start();
        QApplication::processEvents();
        ASSERT_TRUE(grading().IsMarkupLoaded()) << r.run;
        EXPECT_TRUE(prompter.empty()) << r.run << ": " << prompter.last().text().toStdString();
        const QPoint at = toolBox()->frameGeometry().topLeft();
        EXPECT_EQ(toolBox()->windowHandle()->framePosition(), put) << r.run;
        EXPECT_EQ(at, put) << r.run << ": at " << at.x() << ", " << at.y();
        EXPECT_EQ(moves.count, 0) << r.run;
        EXPECT_TRUE(toolBox()->isVisible()) << r.run;
    }

    // The main window moved: the box docks beside it again, clear of the line ends.
    follower->tick();
    window->move(window->pos() + QPoint(40, 30));
    follower->tick();
    follower->tick();
    EXPECT_NE(toolBox()->frameGeometry().topLeft(), put);
    EXPECT_GE(moves.count, 1);
    EXPECT_EQ(coveredBalls(), QStringList());
}

TEST_F(ToolBoxTest, ClosingIsRefusedWhileAWandRunsAndACoverClosesTheBox) {
    gradeStamp();
    openToolBox();
    QPointer<ToolBox> box = toolBox();
    bool closedDuringRun = true;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step != QLatin1String("FindEdges")) return;
        EXPECT_TRUE(box->wandRunning());
        box->close();  // the user's close button while the re-run processes events
        closedDuringRun = !box->isVisible();
    };
    click(QStringLiteral("imgWand3"));
    grading().steps().beforeStep = nullptr;
    QApplication::processEvents();
    ASSERT_FALSE(box.isNull());
    EXPECT_FALSE(closedDuringRun);
    EXPECT_FALSE(box->wandRunning());
    EXPECT_FALSE(session->grading.WandRerun);
    expectTools(true);

    // The program's own unload during a run (a shutdown) hides it now and ends it after the wand's handler.
    grading().steps().beforeStep = [&](const QString& step) {
        if (step == QLatin1String("FindEdges")) grading().UnloadAllWindows();
    };
    click(QStringLiteral("imgWand1"));
    grading().steps().beforeStep = nullptr;
    EXPECT_FALSE(grading().IsToolBoxLoaded());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());

    // A tool box opened for a cover has its tools off; loading a cover closes it.
    gradeStamp();
    openToolBox();
    files.script({stampFile(QStringLiteral("cover.bmp"))});
    window->handlers().LoadCoverImage();
    QApplication::processEvents();
    EXPECT_FALSE(grading().IsToolBoxLoaded());
    openToolBox();
    expectTools(false);
}

TEST_F(ToolBoxTest, MagicWand2FailureReportsAndGradesAgain) {
    gradeStamp();
    openToolBox();
    int finderRuns = 0;
    grading().finderSteps().BinariseByMagicWand = [&](FinderContext& ctx, WorkPicture&) {
        ++finderRuns;
        EXPECT_TRUE(session->shell.Wand2Running);
        EXPECT_EQ(window->statusPanel(5)->text(), QStringLiteral("Processing...Please Wait"));
        EXPECT_FALSE(window->isElementEnabled(QStringLiteral("imgWand2")));
        EXPECT_TRUE(toolBox()->wandRunning());
        ctx.status.setFailed();
        ctx.status.setCode(QStringLiteral("Err: #200 PSR"));
    };
    // The reload's own run: the error state is clean and the markup window gone before it starts.
    int reloads = 0;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step != QLatin1String("AddBorder5")) return;
        ++reloads;
        EXPECT_EQ(session->status.ErrorFlag, 0);
        EXPECT_TRUE(session->status.ErrorText.isEmpty());
        EXPECT_FALSE(session->shell.Wand2Running);
        EXPECT_EQ(prompter.count(), 1);
    };
    click(QStringLiteral("imgWand2"));
    EXPECT_EQ(finderRuns, 1);
    EXPECT_EQ(reloads, 1);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Reloading Original Image..."));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Magic Button 2 can not process this Image!"));
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Critical);
    EXPECT_TRUE(grading().IsMarkupLoaded());  // graded again
    EXPECT_TRUE(session->grading.GradingCompleted);
    EXPECT_FALSE(session->shell.Wand2Running);
    EXPECT_EQ(session->status.ErrorFlag, 0);
    expectTools(true);
}

TEST_F(ToolBoxTest, MagicWand2SuccessRecalculatesFromTheFinderLines) {
    gradeStamp();
    openToolBox();
    const QString gradeBefore = session->grading.panel.lblVorantPlus;
    // Stages that draw every side's perforation line 10 pixels in and its design line 40 pixels in.
    FinderSteps& steps = grading().finderSteps();
    steps.BinariseByMagicWand = [](FinderContext&, WorkPicture&) {};
    steps.ScanStampEdge = [](FinderContext&, WorkPicture&) {};
    steps.CollectEdgePoints = [](FinderContext&, WorkPicture&, const QString&) {};
    steps.ListGreenLinePixels = [](FinderContext&, WorkPicture&) {};
    steps.FindHoleBottoms = [](FinderContext&, WorkPicture&, const QString&) {};
    steps.DrawPerfLine = [](FinderContext&, WorkPicture& perf, SideCanvas display) {
        for (const SideCanvas& p : {SideCanvas(perf), display}) {
            p.drawLine(10, -1, 10, p.height() + 1, kGreen);
            p.fold();
        }
    };
    steps.AnalyseDesignSide = [](FinderContext&, WorkPicture&) {};
    steps.TraceDesignEdge = [](FinderContext&, const QString&) {};
    steps.DrawDesignLine = [](FinderContext&, SideCanvas temp, const QString&) {
        temp.drawLine(40, -1, 40, temp.height() + 1, kMagenta);
        temp.fold();
    };
    click(QStringLiteral("imgWand2"));
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    ASSERT_TRUE(grading().IsMarkupLoaded());
    const auto& L = session->markup.Lines;
    EXPECT_EQ(L[markup::LO].X1, 10);
    EXPECT_EQ(L[markup::LI].X1, 40);
    EXPECT_EQ(session->grading.SavedLineTable[markup::LI].X1, 40);
    // Equal margins all round: the best centering.
    EXPECT_NE(session->grading.panel.lblVorantPlus, gradeBefore);
    EXPECT_EQ(session->grading.panel.lblLeftSidePercent, QStringLiteral("100"));
    EXPECT_EQ(window->resultText(QStringLiteral("lblVorantPlus")), session->grading.panel.lblVorantPlus);
    EXPECT_TRUE(window->statusPanel(5)->text().isEmpty());
    EXPECT_FALSE(window->statusPanel(5)->isVisibleTo(window));
    EXPECT_FALSE(session->shell.Wand2Running);
    expectTools(true);

    // A later run that fails is reported as an ordinary failure.
    grading().steps().beforeStep = [this](const QString& step) {
        if (step == QLatin1String("FindEdges")) session->status.setFailed();
    };
    open(stampFile(QStringLiteral("other.bmp")));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Not Graded"));
}

}  // namespace
}  // namespace orv::finder::ui
