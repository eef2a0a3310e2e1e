/*
 * Drives the display settings dialog on a fixture with two fake monitors, a store that encodes the
 * arrangement into RaVez.dat, and lock callbacks that only count their calls. Each test opens the
 * dialog, finds controls by object name, and clicks or double-clicks them with QTest. Prompt
 * answers are scripted before the action that raises the prompt. The tests then check what was
 * stored, which prompts appeared, whether the dialog is still visible and which locks ran. Layout
 * checks compare geometry with the designed twip positions divided by 15, shifted down by however
 * much the top instruction grew.
 */
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

#include "screens_fixture.h"
#include "shell/data_files.h"
#include "shell/screens/monitor_setup_store.h"
#include "shell/screens/ui/display_settings_dialog.h"

namespace orv::shell::screens::ui {
namespace {

using platform::FakeScreenProvider;
using platform::PromptAnswer;

class DisplaySettingsTest : public testing::ScreensFixture {
protected:
    // Every test starts on the two-monitor desk; each callback only bumps its counter, so tests
    // can assert how often it ran.
    DisplaySettingsTest() {
        useTwoMonitors();
        locks.lockMainWindow = [this] { ++locked; };
        locks.disableMenusExceptHelp = [this] { ++menusDisabled; };
        locks.disableDisplaySettings = [this] { ++displaySettingsDisabled; };
    }

    std::unique_ptr<DisplaySettingsDialog> open() {
        auto d = std::make_unique<DisplaySettingsDialog>(*session, store, locks);
        // Shown so clicks, key presses and visibility checks act on a live window.
        d->show();
        return d;
    }
    template <typename T>
    static T* child(QWidget* d, const char* name) {
        T* w = d->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget* d, const char* name) { QTest::mouseClick(child<QPushButton>(d, name), Qt::LeftButton); }
    // Decodes the stored data file through the session and returns its first line, or an empty
    // string when decoding gives nothing.
    QString storedFirstLine() {
        const auto plain = DecodeDataFile(*session, QStringLiteral("RaVez.dat"));
        return plain ? SplitDataLines(*plain).value(0) : QString();
    }
    // Writes a saved main-window position as two CRLF lines, so tests can check that storing the
    // arrangement deletes it.
    void writeWindowPositionFile() {
        QFile f(session->paths.file(QStringLiteral("QelWPos.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("480\r\n360\r\n");
    }
    bool windowPositionFileExists() { return QFile::exists(session->paths.file(QStringLiteral("QelWPos.txt"))); }

    CodecMonitorSetupStore store{*session};
    MainWindowLocks locks;
    int locked = 0;
    int menusDisabled = 0;
    int displaySettingsDisabled = 0;
};

// On the default desk, monitor 1's icon is left of monitor 2's, and 1 carries the primary mark.
// The designed 5940x5310 twips is 396x354 px, plus the growth, measured as how far Label2 sits
// below its designed top, 1020 / 15 = 68. A second Switch puts monitor 1 back exactly where it
// was.
TEST_F(DisplaySettingsTest, OpensWithTheProbedArrangement) {
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "Display Settings");
    auto* mon1 = child<QLabel>(d.get(), "picMon1");
    auto* mon2 = child<QLabel>(d.get(), "picMon2");
    EXPECT_LT(mon1->x(), mon2->x());
    EXPECT_EQ(child<QLabel>(d.get(), "lbl1Pri")->text(), "P");
    EXPECT_EQ(child<QLabel>(d.get(), "lbl2Pri")->text(), "");
    // 5940 x 5310 twips, and as much taller as the instruction grew to hold its text in the desktop's font.
    const int grown = child<QLabel>(d.get(), "Label2")->y() - 1020 / 15;
    EXPECT_GE(grown, 0);
    EXPECT_EQ(d->size(), QSize(5940 / 15, 5310 / 15 + grown));

    const int left1 = mon1->x();
    click(d.get(), "cmdSwitch");
    EXPECT_GT(mon1->x(), mon2->x());
    click(d.get(), "cmdSwitch");
    EXPECT_EQ(mon1->x(), left1);
}

// The instructions send the user to compare with the desktop's display settings, which is where a Linux desktop shows
// its monitors' arrangement; before, they named the Display Properties window of another system.
TEST_F(DisplaySettingsTest, TheInstructionsNameTheDesktopsDisplaySettings) {
    auto d = open();
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"Label1",
         "If the Orvalis Monitor icons don't match the Monitor icons in your desktop's display settings then: 1. Click "
         "the Switch button. 2. If the Primary monitor displayed is not correct then double click on the one it should "
         "be. 3. Click the Apply button."},
        {"Label2", "If the Orvalis Display matches your desktop's display settings then click the Ok button."},
        {"Label5", "If you made changes you MUST restart Orvalis for the changes to take effect."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(child<QLabel>(d.get(), c.name)->text().toStdString(), c.text.toStdString());
    }
}

// The lines of ink in a painted picture, as the height of each: runs of rows holding a dark pixel.
std::vector<int> LinesOfInk(const QImage& picture) {
    // A row is dark when any pixel's gray is below 128. A dark row after a light one starts a new
    // entry, and each further dark row adds one to it.
    std::vector<int> lines;
    bool inLine = false;
    for (int y = 0; y < picture.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < picture.width() && !dark; ++x) dark = qGray(picture.pixel(x, y)) < 128;
        if (dark && !inLine) lines.push_back(0);
        if (dark) ++lines.back();
        inLine = dark;
    }
    return lines;
}

// The instruction at the top needs more lines in the desktop's font than its designed 840 twips hold: its box grows
// to them, every control below it moves down as far and keeps its place across, the dialog grows with them, and
// every line of the instruction is painted.
TEST_F(DisplaySettingsTest, TheWholeInstructionShowsAndWhatIsBelowMovesDown) {
    auto d = open();
    // Waits until the dialog is exposed, so the later grab paints real pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    auto* label1 = child<QLabel>(d.get(), "Label1");
    const QString text = label1->text();
    ASSERT_TRUE(text.startsWith("If the Orvalis Monitor icons don't match")) << text.toStdString();
    ASSERT_TRUE(text.endsWith("3. Click the Apply button.")) << text.toStdString();

    // The lines the text takes at the box's width, laid out on their own.
    QTextLayout layout(text, label1->font());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label1->contentsRect().width());
        ++lines;
    }
    layout.endLayout();
    // The height the label needs is the bounding rect of its wrapped text at its contents rect,
    // with its own alignment.
    const int needs = label1->fontMetrics()
                          .boundingRect(label1->contentsRect(), Qt::TextWordWrap | label1->alignment(), text)
                          .height();
    // The test fails outright if the text fits the designed 840 twips, 56 px.
    ASSERT_GT(needs, 840 / 15) << "the platform's font fits the design: nothing to grow";
    // Label1 keeps its designed left 16, top 7 and width 357 px, and takes the needed height.
    EXPECT_EQ(label1->geometry(), QRect(240 / 15, 105 / 15, 5355 / 15, needs));
    const int grown = needs - 840 / 15;

    struct Below {
        const char* name;
        int left, top, width, height;  // twips, as designed
    };
    // Each control below keeps its designed x and size in pixels (for example picMon1 at 79, 146,
    // 103x55) and moves down by grown.
    for (const Below& c : {Below{"Label2", 240, 1020, 5355, 510}, Below{"Image1", 240, 1650, 5355, 1980},
                           Below{"picMon1", 1185, 2190, 1545, 825}, Below{"picMon2", 3075, 2190, 1545, 825},
                           Below{"Label5", 255, 3750, 5340, 495}, Below{"cmdSwitch", 750, 4455, 1095, 285},
                           Below{"cmdApply", 2325, 4455, 1095, 285}, Below{"cmdOk", 3930, 4455, 1095, 285}}) {
        const QWidget* w = child<QWidget>(d.get(), c.name);
        EXPECT_EQ(w->geometry(), QRect(c.left / 15, c.top / 15 + grown, c.width / 15, c.height / 15)) << c.name;
    }
    EXPECT_EQ(d->size(), QSize(5940 / 15, 5310 / 15 + grown));

    // Painted: every line of the instruction, each whole: as tall as the same text drawn with room to spare.
    QImage free(label1->width(), needs + 20, QImage::Format_RGB32);
    free.fill(Qt::white);
    {
        QPainter p(&free);
        p.setFont(label1->font());
        p.setPen(Qt::black);
        p.drawText(QRect(label1->contentsRect().left(), 10, label1->contentsRect().width(), needs),
                   Qt::TextWordWrap | label1->alignment(), text);
    }
    const std::vector<int> shown = LinesOfInk(label1->grab().toImage());
    EXPECT_EQ(shown.size(), static_cast<size_t>(lines));
    EXPECT_EQ(shown, LinesOfInk(free));
    // The instruction must wrap to five lines or more at this width.
    EXPECT_GE(lines, 5);
}

TEST_F(DisplaySettingsTest, MonitorTwoOnTheLeftShowsTheIconsExchanged) {
    // With monitor 2 left of the primary, the probe gives "2-1". Monitor 2's icon is then drawn
    // left of monitor 1's, and the primary mark stays on 1.
    screens.setMonitors({FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
                         FakeScreenProvider::Monitor(-1280, 0, 1280, 1024, false)});
    auto d = open();
    EXPECT_GT(child<QLabel>(d.get(), "picMon1")->x(), child<QLabel>(d.get(), "picMon2")->x());
    EXPECT_EQ(child<QLabel>(d.get(), "lbl1Pri")->text(), "P");
}

// Ok with the icons as probed stores "1-2^1~" at the start of the first line, deletes the window
// position file, and closes with no prompt. It neither locks nor asks for a restart.
TEST_F(DisplaySettingsTest, OkStoresTheShownArrangementAndClosesWhenItMatches) {
    writeWindowPositionFile();
    auto d = open();
    click(d.get(), "cmdOk");
    EXPECT_TRUE(storedFirstLine().startsWith("1-2^1~Now is the time")) << storedFirstLine().toStdString();
    EXPECT_FALSE(windowPositionFileExists());
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(locked, 0);
    EXPECT_FALSE(session->shell.RestartRequired);
}

// Apply stores as Ok does, but also locks the main window and disables menus once each, and sets
// RestartRequired.
TEST_F(DisplaySettingsTest, ApplyWithMatchingIconsStoresLocksAndRequiresARestart) {
    writeWindowPositionFile();
    auto d = open();
    click(d.get(), "cmdApply");
    EXPECT_TRUE(storedFirstLine().startsWith("1-2^1~"));
    EXPECT_FALSE(windowPositionFileExists());
    EXPECT_TRUE(prompter.empty());
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(menusDisabled, 1);
    EXPECT_TRUE(session->shell.RestartRequired);
    EXPECT_FALSE(d->isVisible());
}

// One Switch makes the icons differ from the probe, so Apply warns first. Answering No keeps the
// dialog open and writes nothing.
TEST_F(DisplaySettingsTest, ApplyWithMismatchedIconsWarnsAndNoKeepsTheDialogOpen) {
    auto d = open();
    click(d.get(), "cmdSwitch");
    prompter.script(PromptAnswer::No);
    click(d.get(), "cmdApply");
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "CRITICAL WARNING!");
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::None);
    EXPECT_EQ(prompter.last().buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(prompter.last().lines,
              (QStringList{"WARNING!", "The Orvalis Monitor's Settings do NOT match the Window's Monitor's Settings.",
                           "If the Orvalis Monitor's Settings are not the same as the Window's Monitor's Settings",
                           "Orvalis's Screen controls will NOT behave properly.",
                           "Do you wish to exit Orvalis's Monitor's setup without correcting the mismatch (Yes/No)?"}));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(store.exists());
    EXPECT_EQ(locked, 0);
}

// Ok with switched icons stores "2-1^1~" and still warns. Here the closing question is split over
// two lines, six in all, against five in the Apply warning. Yes to the later close lets it
// through, and the stored line stays.
TEST_F(DisplaySettingsTest, OkWithMismatchedIconsStoresThemThenTheCloseCheckWarns) {
    auto d = open();
    click(d.get(), "cmdSwitch");
    prompter.script({PromptAnswer::No});
    click(d.get(), "cmdOk");
    EXPECT_TRUE(storedFirstLine().startsWith("2-1^1~"));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().lines.size(), 6);
    EXPECT_EQ(prompter.last().lines.value(4), "Do you wish to exit Orvalis's Monitor's setup without correcting");
    EXPECT_EQ(prompter.last().lines.value(5), "the mismatch (Yes/No)?");
    EXPECT_TRUE(d->isVisible());

    prompter.script(PromptAnswer::Yes);
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(storedFirstLine().startsWith("2-1^1~"));
}

// Closing with nothing stored asks first, and No cancels the close. Escape goes through the same
// check, a second prompt, and Yes lets it close.
TEST_F(DisplaySettingsTest, ClosingBeforeAnythingIsStoredWarnsOfAnUnverifiedSetup) {
    auto d = open();
    prompter.script(PromptAnswer::No);
    d->close();
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().lines.value(1), "You have not verified your Monitor's Setup!");
    EXPECT_EQ(prompter.last().lines.value(4), "Do you wish exit Monitor's setup (Yes/No)?");
    EXPECT_TRUE(d->isVisible());

    prompter.script(PromptAnswer::Yes);
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_EQ(prompter.count(), 2);
    EXPECT_FALSE(d->isVisible());
}

// A stored set-up that cannot be read (start-up said so and opened the dialog) verifies nothing: closing without
// storing is asked about as on a first start, and the main window is not locked for it.
TEST_F(DisplaySettingsTest, ClosingOverADamagedSetupAsksAsOverNoneAndLocksNothing) {
    {
        // Bytes the codec cannot decode make the stored set-up damaged.
        QFile f(session->paths.file(QStringLiteral("RaVez.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a stored file");
    }
    auto d = open();
    prompter.script(PromptAnswer::No);
    d->close();
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "CRITICAL WARNING!");
    EXPECT_EQ(prompter.last().lines.value(1), "You have not verified your Monitor's Setup!");
    EXPECT_TRUE(d->isVisible());

    prompter.script(PromptAnswer::Yes);
    d->close();
    EXPECT_EQ(prompter.count(), 2);
    EXPECT_FALSE(d->isVisible());
    // Neither answer locks the main window or disables menus or display settings.
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(displaySettingsDisabled, 0);
    EXPECT_EQ(menusDisabled, 0);
}

// A double-click sets the session's primary at once, with no Apply or Ok, and the value survives
// closing.
TEST_F(DisplaySettingsTest, DoubleClickMarksThePrimaryAtOnce) {
    auto d = open();
    QTest::mouseDClick(child<QLabel>(d.get(), "picMon2"), Qt::LeftButton);
    EXPECT_EQ(session->screens.PrimaryMonitor, "2");
    EXPECT_EQ(child<QLabel>(d.get(), "lbl2Pri")->text(), "P");
    EXPECT_EQ(child<QLabel>(d.get(), "lbl1Pri")->text(), "");
    prompter.script(PromptAnswer::Yes);
    d->close();
    EXPECT_EQ(session->screens.PrimaryMonitor, "2");
}

// With encoding made to fail, storing fails. Two answers, OK then Yes, are scripted for the
// prompts that follow. The main window is locked and display settings disabled, once each.
TEST_F(DisplaySettingsTest, StoreThatCannotBeWrittenLocksTheMainWindow) {
    platform::FakeDataCodec failing;
    failing.failEncode = true;
    session->services.codec = &failing;
    auto d = open();
    prompter.script({PromptAnswer::OK, PromptAnswer::Yes});
    click(d.get(), "cmdOk");
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(displaySettingsDisabled, 1);
}

}  // namespace
}  // namespace orv::shell::screens::ui
