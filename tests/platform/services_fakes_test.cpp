/*
 * Exercises the platform services through their fakes and file-backed parts. The fake prompter
 * records every box and replays scripted answers, and the fake file chooser replays scripted paths
 * and records each call. The fake clock moves ticks and time together on a wait, and the system
 * clock's ticks advance across a real wait. ToQtNameFilters turns "label|patterns" filter strings
 * into Qt name filters. FileSettingsStore keeps values in a JSON file, matches section and name
 * whatever their case, and sets a damaged file aside under a new name before it writes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/clock.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "platform/settings_store.h"

using namespace orv::platform;

TEST(FakePrompter, RecordsBoxesAndGivesScriptedAnswers) {
    FakePrompter p;
    // Answers are taken in order, one per box, whatever kind of box asks.
    p.script({PromptAnswer::No, PromptAnswer::Cancel});
    EXPECT_EQ(p.question("Q", {"a", "", "b"}, PromptButtons::YesNoCancel), PromptAnswer::No);
    EXPECT_EQ(p.plain("", {"x"}, PromptButtons::OKCancel), PromptAnswer::Cancel);
    // Script used up: the natural default.
    EXPECT_EQ(p.information("I", {"y"}), PromptAnswer::OK);
    // With Yes/No buttons the unscripted answer is Yes, so the default follows the buttons.
    EXPECT_EQ(p.plain("T", {"z"}, PromptButtons::YesNo), PromptAnswer::Yes);
    // Every box is recorded, scripted or not: four calls give four boxes.
    ASSERT_EQ(p.count(), 4);
    // The lines are joined with newlines, so the empty middle line becomes a blank line: "a\n\nb".
    EXPECT_EQ(p.boxes()[0].text(), QString("a\n\nb"));
    EXPECT_EQ(p.boxes()[0].icon, PromptIcon::Question);
    EXPECT_EQ(p.boxes()[0].buttons, PromptButtons::YesNoCancel);
    // A box without a title of its own carries the program's title.
    EXPECT_EQ(p.boxes()[1].title, QString("Orvalis"));
    // A plain box carries no icon, while question and information boxes carry their own.
    EXPECT_EQ(p.boxes()[1].icon, PromptIcon::None);
    EXPECT_EQ(p.boxes()[2].icon, PromptIcon::Information);
}

TEST(FileFilters, ProgramFiltersBecomeQtNameFilters) {
    // The semicolons between patterns become spaces, and a label without parentheses, like "All",
    // gets its patterns appended in them.
    EXPECT_EQ(ToQtNameFilters("Graphic Files (*.bmp;*.jpg)|*.bmp;*.jpg"), QStringList{"Graphic Files (*.bmp *.jpg)"});
    EXPECT_EQ(ToQtNameFilters("Graphic Files (*.bmp)|*.bmp|All|*.*"),
              (QStringList{"Graphic Files (*.bmp)", "All (*.*)"}));
    // An empty string gives no filter at all, not one empty filter.
    EXPECT_TRUE(ToQtNameFilters("").isEmpty());
}

TEST(FakeFileChooser, EmptyScriptOrEmptyAnswerIsCancel) {
    FakeFileChooser c;
    c.script({"/tmp/a.bmp", ""});
    FileDialogRequest r;
    r.title = "Load Image";
    EXPECT_EQ(c.openFile(r), std::optional<QString>("/tmp/a.bmp"));
    // The second scripted answer is empty, so the save reports a cancel.
    EXPECT_FALSE(c.saveFile(r).has_value());
    // Past the end of the script a call also reports a cancel.
    EXPECT_FALSE(c.chooseFolder("Select New Image Path", "/tmp").has_value());
    // Cancelled calls are recorded too, in call order.
    ASSERT_EQ(c.calls().size(), 3);
    EXPECT_EQ(c.calls()[1].kind, FakeFileChooser::Kind::Save);
    // chooseFolder records its start folder as the request's initialFolder.
    EXPECT_EQ(c.last().request.initialFolder, QString("/tmp"));
}

TEST(FakeClock, WaitingMovesTicksAndTimeAtOnce) {
    FakeClock c;
    const QDateTime start = c.now();
    // Nothing sleeps here: ticks, the total waited and now() all move by 1500 in one step.
    c.waitMs(1500);
    EXPECT_EQ(c.ticksMs(), 1500);
    EXPECT_EQ(c.waitedMs(), 1500);
    EXPECT_EQ(start.msecsTo(c.now()), 1500);
}

TEST(SystemClock, TicksNeverGoBackAndShortWaitsEnd) {
    SystemClock c;
    const int64_t a = c.ticksMs();
    c.waitMs(5);
    // Only a lower bound is checked: a real wait may overrun but must not end early.
    EXPECT_GE(c.ticksMs() - a, 5);
}

TEST(FileSettingsStore, KeepsValuesAcrossInstancesAndIgnoresCase) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        // The first store is destroyed at the end of the block, so the second one sees only what
        // reached the file.
        FileSettingsStore s(path);
        EXPECT_FALSE(s.read("Control Panel\\International\\", "sDecimal").has_value());
        EXPECT_TRUE(s.write("Control Panel\\International\\", "sDecimal", ","));
        EXPECT_TRUE(s.write("Control Panel\\International\\", "", "default"));
    }
    FileSettingsStore s(path);
    // Section and name both match whatever their case.
    EXPECT_EQ(s.read("control panel\\international\\", "SDECIMAL"), std::optional<QString>(","));
    EXPECT_EQ(s.read("Control Panel\\International\\", ""), std::optional<QString>("default"));
    // A write under other casing replaces the stored entry rather than adding a second one.
    EXPECT_TRUE(s.write("CONTROL PANEL\\International\\", "sdecimal", "."));
    EXPECT_EQ(s.read("Control Panel\\International\\", "sDecimal"), std::optional<QString>("."));
}

TEST(FileSettingsStore, InitialValueIsStoredOnFirstReadOnly) {
    QTemporaryDir dir;
    FileSettingsStore s(dir.filePath("settings.json"));
    // The initial value answers a read while nothing is stored, and a later write replaces it. A
    // second store on the same file then sees the written value.
    s.setInitialValue("Control Panel\\International\\", "sDecimal", ",");
    EXPECT_EQ(s.read("Control Panel\\International\\", "sDecimal"), std::optional<QString>(","));
    EXPECT_TRUE(s.write("Control Panel\\International\\", "sDecimal", "."));
    EXPECT_EQ(s.read("Control Panel\\International\\", "sDecimal"), std::optional<QString>("."));
    FileSettingsStore other(dir.filePath("settings.json"));
    EXPECT_EQ(other.read("Control Panel\\International\\", "sDecimal"), std::optional<QString>("."));
}

TEST(FileSettingsStore, DamagedFileReadsEmptyAndUnwritablePlaceFails) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
    }
    FileSettingsStore s(path);
    // A damaged file reads as empty instead of failing.
    EXPECT_FALSE(s.read("k", "v").has_value());
    EXPECT_TRUE(s.write("k", "v", "1"));
    EXPECT_EQ(s.read("k", "v"), std::optional<QString>("1"));
    // The damaged text is never written over: the write set it aside whole and started a new file.
    const auto bytesOf = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytesOf(dir.filePath("settings-damaged.json")), "{ not json");
    // A good file is left alone; another damaged one goes beside the first copy.
    EXPECT_TRUE(s.setAsideIfDamaged().isEmpty());
    EXPECT_EQ(s.read("k", "v"), std::optional<QString>("1"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[1, 2]");
    }
    // The plain "-damaged" name is taken, so the copy gets "-2", and no file is left at the
    // original path.
    EXPECT_EQ(s.setAsideIfDamaged(), dir.filePath("settings-damaged-2.json"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(bytesOf(dir.filePath("settings-damaged-2.json")), "[1, 2]");
    EXPECT_EQ(bytesOf(dir.filePath("settings-damaged.json")), "{ not json");

    FileSettingsStore nowhere(dir.filePath("missing/folder/settings.json"));
    // The folder does not exist, so the write reports failure.
    EXPECT_FALSE(nowhere.write("k", "v", "1"));
}
