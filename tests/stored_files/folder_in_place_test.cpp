// A folder where the instance marker ("OvlLines.dat"), the window position file ("QelWPos.txt") or the monitor set-up
// ("RaVez.dat") belongs. Before, every start showed the coded error "OvlA1480" and every close "File Not Saved" with
// advice to free disk space, and nothing the user did from that advice resolved it; an empty "RaVez.dat" was called
// damaged and, once the user confirmed the monitors, locked the main window at every session. An empty folder there
// holds nothing and is removed (as one in the lock's place is); a folder with content is the user's: the box names it
// and says to move it away.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "display_settings_presser.h"
#include "platform/stored_file.h"
#include "shell/data_files.h"
#include "shell/screens/preferences_dialog.h"
#include "shell/single_instance.h"
#include "support/synthetic_stamp.h"
#include "support/test_program.h"

namespace orv {
namespace folder_in_place {

using platform::EntryKind;
using platform::EntryKindAt;

std::string Lines(const QStringList& lines) {
    return lines.join('\n').toStdString();
}

class FolderInPlace : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    QString marker() const { return file(shell::kInstanceMarkerName); }
    QString position() const { return file(shell::screens::kWindowPositionFileName); }
    void startAndClose(const std::function<void(testing::TestProgram&)>& atStart,
                       const std::function<void(testing::TestProgram&)>& atClose) {
        testing::TestProgram run(folder_.path());
        EXPECT_EQ(run.start(), app::StartupOutcome::Ready);
        atStart(run);
        run.prompter.clear();
        run.window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        atClose(run);
    }
    void makeFolder(const QString& path, bool withContent) {
        ASSERT_TRUE(QDir().mkpath(path));
        if (!withContent) return;
        QFile notes(path + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("mine");
    }
    QTemporaryDir folder_;
};

TEST_F(FolderInPlace, AnEmptyFolderIsRemovedAndTheFileWritten) {
    makeFolder(marker(), false);
    makeFolder(position(), false);
    startAndClose(
        [&](testing::TestProgram& run) {
            EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
            EXPECT_EQ(EntryKindAt(marker()), EntryKind::RegularFile);
        },
        [&](testing::TestProgram& run) {
            EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
            EXPECT_EQ(EntryKindAt(position()), EntryKind::RegularFile);
        });
}

TEST_F(FolderInPlace, AFolderWithContentIsNamedWithWhatToDoAndKept) {
    makeFolder(marker(), true);
    makeFolder(position(), true);
    const QString where = "Folder: " + QDir::toNativeSeparators(folder_.path());
    startAndClose(
        [&](testing::TestProgram& run) {
            ASSERT_EQ(run.prompter.titles(), QStringList{"Orvalis OS Error OvlA1480"});
            const QStringList lines = run.prompter.last().lines;
            ASSERT_EQ(lines.size(), 6) << run.prompter.last().text().toStdString();
            EXPECT_EQ(Lines(lines.mid(3)),
                      Lines({"\"OvlLines.dat\" could not be written: a folder of that name is in its place.", where,
                             "Move or delete the folder \"OvlLines.dat\" there, so that Orvalis can write its file."}));
        },
        [&](testing::TestProgram& run) {
            ASSERT_EQ(run.prompter.titles(), QStringList{shell::kFileNotSavedTitle});
            EXPECT_EQ(Lines(run.prompter.last().lines),
                      Lines({"\"QelWPos.txt\" could not be written: a folder of that name is in its place.", where,
                             "Move or delete the folder \"QelWPos.txt\" there, so that Orvalis can write its file."}));
        });
    EXPECT_TRUE(QFile::exists(marker() + "/notes.txt"));
    EXPECT_TRUE(QFile::exists(position() + "/notes.txt"));

    // Done as the box says, the next start and close say nothing and write both files.
    QDir(marker()).removeRecursively();
    QDir(position()).removeRecursively();
    startAndClose([](testing::TestProgram& run) { EXPECT_TRUE(run.prompter.empty()); },
                  [&](testing::TestProgram& run) {
                      EXPECT_TRUE(run.prompter.empty());
                      EXPECT_EQ(EntryKindAt(position()), EntryKind::RegularFile);
                  });
}

// An empty folder named "RaVez.dat" is no monitor set-up: on two monitors start-up asks for the settings as on a
// first start and stores them, with no box and no lock; the next start asks nothing. On one monitor a grading run
// goes on as though no set-up had ever been stored.
TEST_F(FolderInPlace, AnEmptyFolderInTheMonitorSetUpsPlaceIsNoSetUp) {
    const QString setup = file("RaVez.dat");
    const std::vector<platform::MonitorInfo> two = {platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
                                                    platform::FakeScreenProvider::Monitor(1920, 0, 1280, 1024, false)};
    makeFolder(setup, false);
    for (const int start : {1, 2}) {
        SCOPED_TRACE(start);
        testing::TestProgram run(folder_.path(), two);
        testing::DisplaySettingsPresser presser;
        EXPECT_EQ(run.start(), app::StartupOutcome::Ready);
        EXPECT_EQ(presser.shown, start == 1 ? 1 : 0);
        EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
        EXPECT_FALSE(run.session.shell.MainWindowLocked);
        EXPECT_TRUE(run.enabled("mnuDisplaySettings"));
        EXPECT_EQ(EntryKindAt(setup), EntryKind::RegularFile);
        run.window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QFile::remove(setup);
    makeFolder(setup, false);
    testing::TestProgram run(folder_.path());
    testing::DisplaySettingsPresser presser;
    EXPECT_EQ(run.start(), app::StartupOutcome::Ready);
    const QString stamp = file("stamp.bmp");
    ASSERT_TRUE(testing::SaveSyntheticStamp(testing::MakeSyntheticStamp(testing::EndToEndStampSpec()), stamp));
    run.files.script({stamp});
    run.window->handlers().OpenImageFile();
    EXPECT_TRUE(run.program.grading().IsMarkupLoaded());
    EXPECT_EQ(presser.shown, 0);
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
    EXPECT_FALSE(run.session.shell.MainWindowLocked);
    EXPECT_EQ(EntryKindAt(setup), EntryKind::None);
    run.program.grading().UnloadAllWindows();
    run.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The advice fits the cause: a full disk or a read-only folder still gets the words about room and permissions,
// a folder in the file's place never does.
TEST_F(FolderInPlace, TheAdviceFitsTheCause) {
    const QStringList full = shell::FileNotSavedLines(position(), "the disk is full");
    EXPECT_EQ(full.value(3).toStdString(), "Free some disk space or make the folder writable, then try again.");
    makeFolder(position(), true);
    const QStringList folder = shell::FileNotSavedLines(position(), "a folder of that name is in its place");
    for (const QString& line : folder) EXPECT_FALSE(line.contains("disk space")) << line.toStdString();
    EXPECT_TRUE(folder.last().startsWith("Move or delete the folder \"QelWPos.txt\"")) << folder.last().toStdString();
}

}  // namespace folder_in_place
}  // namespace orv
