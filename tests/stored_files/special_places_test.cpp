// A FIFO, a device or a folder where a grading run writes one of its working files fails the run at once, and the
// "Not Graded" box names the file and what stands there. Before, the run opened a FIFO for writing and waited for a
// reader for ever (the close box and SIGTERM did nothing; only kill -9 ended it), and wrote into a link to a device
// as into a file. A stored file's replacement never opens what stands in its place, so it cannot hang either.
// Each case runs in a child process under a watchdog: should the writer open a FIFO again, the test fails naming
// the file instead of hanging the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "finder/ui/tool_box.h"
#include "grading/grading_run.h"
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

}  // namespace special_places
}  // namespace orv
