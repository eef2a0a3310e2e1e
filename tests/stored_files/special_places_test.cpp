// A FIFO, a device or a folder where a grading run writes one of its working files fails the run at once, and the
// "Not Graded" box names the file and what stands there. Before, the run opened a FIFO for writing and waited for a
// reader for ever (the close box and SIGTERM did nothing; only kill -9 ended it), and wrote into a link to a device
// as into a file. A stored file's replacement never opens what stands in its place, so it cannot hang either.
// A working file the run wrote and reads back is read under the writer's rule: a FIFO swapped in between fails the
// step naming the file ("could not be read"), where a plain blocking open hung the interface thread.
// Each case runs in a child process under a watchdog: should the writer or a reader open a FIFO again, the test
// fails naming the file instead of hanging the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "finder/design_side.h"
#include "finder/point_records.h"
#include "finder/ui/tool_box.h"
#include "foundation/run_status.h"
#include "grading/automatic_branch.h"
#include "grading/grading_run.h"
#include "outer_edges/edge_filter.h"
#include "outer_edges/point_files.h"
#include "platform/safe_file.h"
#include "platform/stored_file.h"
#include "shell/screens/preferences_dialog.h"
#include "shell/single_instance.h"
#include "shell/ui/toolbar_picture.h"
#include "support/graded_main_window.h"
#include "support/watched_child.h"

namespace orv {
namespace special_places {

using platform::EntryKind;
using platform::EntryKindAt;
using platform::FileWriteResult;
using platform::WriteFileSafely;
using platform::WriteMode;
using testing::ChildStep;

void MakeFifoAt(const QString& path) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// What may stand in a working file's place, and what the box then says stands there. A link leads to a FIFO of the
// test's own or to /dev/null, so that a writer that follows it again harms nothing outside the test.
struct Intruder {
    const char* what;
    std::function<void(const QString& path)> make;
    const char* reason;
};

const Intruder kFifo{"FIFO", MakeFifoAt, "a pipe (FIFO) is in its place"};
const Intruder kLinkToFifo{"link to a FIFO",
                           [](const QString& p) {
                               MakeFifoAt(p + ".fifo");
                               ASSERT_TRUE(QFile::link(p + ".fifo", p));
                           },
                           "a link to a pipe (FIFO) is in its place"};
const Intruder kLinkToDevice{"link to a device", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/null", p)); },
                             "a link to a device is in its place"};
const Intruder kFolder{"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p + "/kept")); },
                       "a folder of that name is in its place"};

void RemoveIntruder(const QString& path) {
    if (EntryKindAt(path) == EntryKind::Folder)
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    QFile::remove(path + ".fifo");
}

// The writer of working files, on its own: refused with what stands there, and the thing itself left alone.
TEST(SpecialPlaces, WorkFileWriterChild) {
    if (!testing::IsWatchedChild()) GTEST_SKIP() << "run by SpecialPlaces.TheWorkFileWriterRefusesAtOnce";
    const QDir dir(testing::WatchedChildFolder());
    const QString path = dir.filePath("Lines06.dat");
    for (const Intruder& intruder : {kFifo, kLinkToFifo, kLinkToDevice, kFolder}) {
        ChildStep(intruder.what);
        intruder.make(path);
        const FileWriteResult r = WriteFileSafely(path, "L, 1, 2\r\n", WriteMode::InPlace);
        EXPECT_FALSE(r.ok) << intruder.what;
        EXPECT_EQ(r.reason.toStdString(), intruder.reason) << intruder.what;
        EXPECT_NE(EntryKindAt(path), EntryKind::RegularFile) << intruder.what << ": left as it was";
        RemoveIntruder(path);
        ChildStep(QStringLiteral("done ") + intruder.what);
    }
    // A FIFO that has a reader opens at once, and is refused all the same: nothing is written into the pipe.
    ChildStep("FIFO with a reader");
    MakeFifoAt(path);
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const FileWriteResult r = WriteFileSafely(path, "L, 1, 2\r\n", WriteMode::InPlace);
    EXPECT_EQ(r.reason.toStdString(), kFifo.reason);
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "bytes went into the pipe";
    ::close(reader);
    RemoveIntruder(path);
    // A plain file and a link to one are written as before.
    ChildStep("plain file and a link to one");
    EXPECT_TRUE(WriteFileSafely(path, "1,2\r\n", WriteMode::InPlace));
    ASSERT_TRUE(QFile::link(path, dir.filePath("link.dat")));
    EXPECT_TRUE(WriteFileSafely(dir.filePath("link.dat"), "3,4\r\n", WriteMode::InPlace));
    EXPECT_EQ(platform::ReadStoredFile(path).bytes, "3,4\r\n");
    ChildStep("done");
}

TEST(SpecialPlaces, TheWorkFileWriterRefusesAtOnce) {
    if (testing::IsWatchedChild()) GTEST_SKIP();
    QTemporaryDir folder;
    testing::ExpectWatchedChildPassed(testing::RunWatchedChild("SpecialPlaces.WorkFileWriterChild", folder.path()));
}

// A stored file's replacement is written beside it and renamed over whatever stands there: a FIFO or a link to
// something that is no file is replaced at once, never opened. (The readers name such a thing as damage.)
TEST(SpecialPlaces, StoredFileWriterChild) {
    if (!testing::IsWatchedChild()) GTEST_SKIP() << "run by SpecialPlaces.AStoredFileReplacesAFifoAtOnce";
    const QDir dir(testing::WatchedChildFolder());
    for (const char* name : {"OrvalisPreferences.txt", "QelWPos.txt", "OrvalisSettings.json", "OvlLines.dat",
                             "AdjGrade.txt", "CertificateNumber.txt", "RaVez.dat", "MarkUp-stamp.bmp"}) {
        for (const Intruder& intruder : {kFifo, kLinkToFifo, kLinkToDevice}) {
            const QString path = dir.filePath(name);
            ChildStep(QString::fromLatin1(name) + " " + intruder.what);
            intruder.make(path);
            EXPECT_TRUE(WriteFileSafely(path, "new\r\n")) << name << " " << intruder.what;
            EXPECT_EQ(EntryKindAt(path), EntryKind::RegularFile) << name << " " << intruder.what;
            EXPECT_EQ(platform::ReadStoredFile(path).bytes, "new\r\n") << name << " " << intruder.what;
            RemoveIntruder(path);
        }
    }
    ChildStep("done");
}

TEST(SpecialPlaces, AStoredFileReplacesAFifoAtOnce) {
    if (testing::IsWatchedChild()) GTEST_SKIP();
    QTemporaryDir folder;
    testing::ExpectWatchedChildPassed(testing::RunWatchedChild("SpecialPlaces.StoredFileWriterChild", folder.path()));
}

// Where a working file goes, by its name: the deskew's sample files lie in the program folder, the point files in
// the line-data folder.
QString WorkFilePath(const Session& s, const QString& name) {
    return name.startsWith(QLatin1String("temp")) ? s.paths.file(name) : s.paths.lineDataFolder() + name;
}

struct WorkFileCase {
    const char* name;
    const Intruder* intruder;
    bool deletedFirst = false;  // the run deletes the file before it writes it: the stamp is graded
};

// The program as the user runs it: a stamp opened through File > Open with something in a working file's place.
TEST(SpecialPlaces, GradingRunChild) {
    if (!testing::IsWatchedChild()) GTEST_SKIP() << "run by SpecialPlaces.AGradingRunFailsAtOnceNamingTheFile";
    testing::GradedMainWindow run;
    const QString stamp = run.syntheticStampFile("stamp.bmp");
    ASSERT_FALSE(stamp.isEmpty());
    const std::vector<WorkFileCase> cases = {
        {"tempTop.dat", &kFifo},         {"tempTop.dat", &kLinkToFifo}, {"tempTop.dat", &kLinkToDevice},
        {"tempTop.dat", &kFolder},       {"tempBottom.dat", &kFifo},    {"tempLeft.dat", &kFifo},
        {"tempRight.dat", &kFifo},       {"Lines06.dat", &kFifo},       {"Lines06.dat", &kLinkToFifo},
        {"Lines06.dat", &kLinkToDevice}, {"Lines06.dat", &kFolder},     {"Lines73.dat", &kFifo},
        {"Lines08.dat", &kFifo},         {"Lines60.dat", &kFifo},       {"Lines74.dat", &kFifo},
        {"Lines46.dat", &kFifo, true},   {"Lines47.dat", &kFifo, true}, {"Lines59.dat", &kFifo, true},
        {"Lines48.dat", &kFifo, true},   {"Lines61.dat", &kFifo, true}, {"Lines75.dat", &kFifo, true},
        {"Lines09.dat", &kFifo, true},
    };
    for (const WorkFileCase& c : cases) {
        const QString path = WorkFilePath(run.session, c.name);
        const QString label = QString::fromLatin1(c.name) + " " + c.intruder->what;
        SCOPED_TRACE(label.toStdString());
        ChildStep(label);
        RemoveIntruder(path);
        c.intruder->make(path);
        run.prompter.clear();
        const bool graded = run.open(stamp);
        if (c.deletedFirst) {
            EXPECT_TRUE(graded);
            EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
        } else {
            EXPECT_FALSE(graded);
            ASSERT_EQ(run.prompter.titles().join('|'), grading::kNotGradedTitle)
                << run.prompter.last().text().toStdString();
            EXPECT_EQ(run.prompter.last().lines.join('\n').toStdString(),
                      QStringList({"Err: #999 - This image can not be graded",
                                   QStringLiteral("\"%1\" could not be written: %2.").arg(c.name, c.intruder->reason)})
                          .join('\n')
                          .toStdString());
            EXPECT_NE(EntryKindAt(path), EntryKind::RegularFile) << "left as it was";
        }
        RemoveIntruder(path);
        ChildStep("done " + label);
    }
    // With the places clear, the same stamp is graded.
    run.prompter.clear();
    EXPECT_TRUE(run.open(stamp));
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();

    // The alternative finder's point files: Magic Wand 2 fails, names the file, and has the picture graded again.
    ChildStep("Magic Wand 2, Lines49.dat FIFO");
    const QString finderFile = run.session.paths.lineDataFolder() + "Lines49.dat";
    RemoveIntruder(finderFile);
    MakeFifoAt(finderFile);
    QTest::mouseClick(run.window->picture(QStringLiteral("imgTools")), Qt::LeftButton);
    if (!run.services().toolBox()) run.window->action(QStringLiteral("mnuShowToolBox"))->trigger();
    ASSERT_NE(run.services().toolBox(), nullptr);
    run.prompter.clear();
    QTest::mouseClick(run.services().toolBox()->tool(QStringLiteral("imgWand2")), Qt::LeftButton);
    ASSERT_EQ(run.prompter.titles().join('|').toStdString(), "Reloading Original Image...");
    EXPECT_EQ(run.prompter.last().lines.join('\n').toStdString(),
              "Magic Button 2 can not process this Image!\n"
              "\"Lines49.dat\" could not be written: a pipe (FIFO) is in its place.");
    EXPECT_TRUE(run.services().IsMarkupLoaded()) << "graded again";
    RemoveIntruder(finderFile);
    ChildStep("done");
}

TEST(SpecialPlaces, AGradingRunFailsAtOnceNamingTheFile) {
    if (testing::IsWatchedChild()) GTEST_SKIP();
    QTemporaryDir folder;
    testing::ExpectWatchedChildPassed(testing::RunWatchedChild("SpecialPlaces.GradingRunChild", folder.path()));
}

// The readers of working files that the run calls, each meeting something put in the file's place after the write:
// refused at once with what stands there, and the thing itself left alone.
TEST(SpecialPlaces, WorkFileReadersChild) {
    if (!testing::IsWatchedChild()) GTEST_SKIP() << "run by SpecialPlaces.TheWorkFileReadersRefuseAtOnce";
    const QDir dir(testing::WatchedChildFolder());
    const QString path = dir.filePath("Lines06.dat");
    struct Reader {
        const char* name;
        std::function<void(const QString&)> read;
    };
    const Reader readers[] = {
        {"side-line points", [](const QString& p) { outer_edges::ReadNumberPairs(p); }},
        {"raw edge points", [](const QString& p) { outer_edges::ReadEdgePointFile(p); }},
        {"finder records", [](const QString& p) { finder::ReadRecords(p); }},
    };
    // What a reader says, or "read" when it read the file.
    const auto outcome = [&](const Reader& reader) -> std::string {
        try {
            reader.read(path);
            return "read";
        } catch (const FileReadFailure& failure) {
            return failure.sentence().toStdString();
        } catch (const StepFailure& failure) {
            return std::string("step failure: ") + failure.what();
        }
    };
    for (const Reader& reader : readers) {
        for (const Intruder& intruder : {kFifo, kLinkToFifo, kLinkToDevice, kFolder}) {
            const QString label = QString::fromLatin1(reader.name) + ", " + intruder.what;
            ChildStep(label);
            intruder.make(path);
            EXPECT_EQ(outcome(reader), "\"Lines06.dat\" could not be read: " + std::string(intruder.reason) + ".")
                << label.toStdString();
            EXPECT_NE(EntryKindAt(path), EntryKind::RegularFile) << label.toStdString() << ": left as it was";
            RemoveIntruder(path);
            ChildStep("done " + label);
        }
        // A FIFO that a writer holds open: a blocking open would succeed, and the read wait for the writer's end.
        const QString label = QString::fromLatin1(reader.name) + ", FIFO with a writer";
        ChildStep(label);
        MakeFifoAt(path);
        const int both = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(both, 0);
        EXPECT_EQ(outcome(reader), "\"Lines06.dat\" could not be read: a pipe (FIFO) is in its place.")
            << label.toStdString();
        ::close(both);
        RemoveIntruder(path);
        // Missing, the file is a step failure as it always was; written, it reads as before.
        ChildStep(QString::fromLatin1(reader.name) + ", missing and written");
        EXPECT_EQ(outcome(reader).rfind("step failure: ", 0), 0u) << reader.name;
        ASSERT_TRUE(WriteFileSafely(path, "1,2\r\n3,4\r\n", WriteMode::InPlace));
        EXPECT_EQ(outcome(reader), "read") << reader.name;
        QFile::remove(path);
    }
    ChildStep("done");
}

TEST(SpecialPlaces, TheWorkFileReadersRefuseAtOnce) {
    if (testing::IsWatchedChild()) GTEST_SKIP();
    QTemporaryDir folder;
    testing::ExpectWatchedChildPassed(testing::RunWatchedChild("SpecialPlaces.WorkFileReadersChild", folder.path()));
}

// Puts a FIFO in the place of the file at `path` (the run has just written it).
void SwapForFifo(const QString& path) {
    ASSERT_EQ(EntryKindAt(path), EntryKind::RegularFile) << path.toStdString() << " was written";
    ASSERT_TRUE(QFile::remove(path));
    MakeFifoAt(path);
}

// The program as the user runs it: between the write of a working file and its reading back, something swaps a FIFO
// into its place. The grading run and Magic Wand 2 fail at once and name the file.
TEST(SpecialPlaces, ReadBackChild) {
    if (!testing::IsWatchedChild()) GTEST_SKIP() << "run by SpecialPlaces.AFifoSwappedInAfterTheWriteFailsTheRun";
    testing::GradedMainWindow run;
    const QString stamp = run.syntheticStampFile("stamp.bmp");
    ASSERT_FALSE(stamp.isEmpty());

    // The grading run writes the left side's first stamp pixels ("Lines46.dat") while it finds the outline, and
    // reads them back in the step the status bar names "Left edge": the FIFO goes in as that step shows.
    ChildStep("grading run, Lines46.dat");
    const QString raw = run.session.paths.lineDataFolder() + "Lines46.dat";
    auto* step = run.window->findChild<QLabel*>(QStringLiteral("StatusBar1Step"));
    ASSERT_NE(step, nullptr);
    bool swapped = false;
    QTimer swap;
    swap.setInterval(0);
    QObject::connect(&swap, &QTimer::timeout, [&] {
        if (swapped || step->text() != grading::steps::kLeftEdge) return;
        swapped = true;
        SwapForFifo(raw);
    });
    swap.start();
    run.prompter.clear();
    EXPECT_FALSE(run.open(stamp));
    swap.stop();
    ASSERT_TRUE(swapped) << "the run showed no step \"Left edge\"";
    ASSERT_EQ(run.prompter.titles().join('|'), grading::kNotGradedTitle) << run.prompter.last().text().toStdString();
    EXPECT_EQ(run.prompter.last().lines.join('\n').toStdString(),
              "Err: #999 - This image can not be graded\n"
              "\"Lines46.dat\" could not be read: a pipe (FIFO) is in its place.");
    EXPECT_FALSE(run.session.shell.MainWindowLocked);
    RemoveIntruder(raw);
    ChildStep("done grading run");

    // With the place clear the stamp is graded; then Magic Wand 2 finds the left side's winning count swapped for a
    // FIFO when design stage B comes to read it.
    ChildStep("Magic Wand 2, winning count");
    run.prompter.clear();
    ASSERT_TRUE(run.open(stamp)) << run.prompter.last().text().toStdString();
    const QString countFile = run.session.paths.lineDataFolder() + finder::DesignSideFilesOf("L").winningCount;
    run.services().finderSteps().beforeStep = [&](const QString& name, const QString& side) {
        if (name == QLatin1String("TraceDesignEdge") && side == QLatin1String("L")) SwapForFifo(countFile);
    };
    run.services().ShowToolBox();
    ASSERT_NE(run.services().toolBox(), nullptr);
    run.prompter.clear();
    QTest::mouseClick(run.services().toolBox()->tool(QStringLiteral("imgWand2")), Qt::LeftButton);
    run.services().finderSteps().beforeStep = nullptr;
    ASSERT_EQ(run.prompter.titles().value(0).toStdString(), "Reloading Original Image...");
    EXPECT_EQ(run.prompter.boxes().value(0).lines.join('\n').toStdString(),
              "Magic Button 2 can not process this Image!\n\"" +
                  finder::DesignSideFilesOf("L").winningCount.toStdString() +
                  "\" could not be read: a pipe (FIFO) is in its place.");
    EXPECT_NE(EntryKindAt(countFile), EntryKind::RegularFile) << "left as it was";
    RemoveIntruder(countFile);
    ChildStep("done");
}

TEST(SpecialPlaces, AFifoSwappedInAfterTheWriteFailsTheRun) {
    if (testing::IsWatchedChild()) GTEST_SKIP();
    QTemporaryDir folder;
    testing::ExpectWatchedChildPassed(testing::RunWatchedChild("SpecialPlaces.ReadBackChild", folder.path()));
}

}  // namespace special_places
}  // namespace orv
