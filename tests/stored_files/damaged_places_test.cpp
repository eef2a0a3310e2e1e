// Whatever stands where a stored file belongs, the program starts and says what it found: a FIFO or a link to a
// device there never hangs the start or fills the memory (before, a FIFO blocked the start for ever and a link to
// /dev/zero grew the process by gigabytes), a shipped data file is put back where it can be, and a file that cannot
// be repaired is named with what to do (before: "CFU Error #Ovl1007, Internal Error"). The settings file is read
// once, not at every access (before, a 10 MB file made a grading take 3.3 s).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "adjustments/chosen_adjustments.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/settings_store.h"
#include "platform/stored_file.h"
#include "shell/data_files.h"
#include "shell/screens/preferences_dialog.h"
#include "support/failing_writes.h"
#include "support/synthetic_stamp.h"
#include "sources/picture_files.h"
#include "support/test_program.h"

namespace orv {
namespace {

using platform::EntryKind;
using platform::EntryKindAt;

QByteArray ReadFile(const QString& path) {
    return platform::ReadStoredFile(path).bytes;
}

void Write(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(testing::WriteBytes(path, bytes));
}

// Removes whatever stands at `path`, and the FIFO a link there led to.
void Clear(const QString& path) {
    if (EntryKindAt(path) == EntryKind::Folder)
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    QFile::remove(path + ".fifo");
}

// What may stand in a stored file's place. A file the program writes meets a link to a FIFO of the test's own
// rather than to a device: should the writer ever follow such a link again, nothing outside the test is harmed.
struct Intruder {
    const char* what;
    std::function<void(const QString& path)> make;
    bool written = true;  // also stands where the program writes
};

void MakeFifo(const QString& path) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

const Intruder kIntruders[] = {
    {"FIFO", MakeFifo},
    {"link to a device", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); }, false},
    {"link to a FIFO",
     [](const QString& p) {
         MakeFifo(p + ".fifo");
         ASSERT_TRUE(QFile::link(p + ".fifo", p));
     }},
    {"empty folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
    {"sparse 100 MB",
     [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         ASSERT_TRUE(f.resize(100 << 20));
     }},
};

// Each start of the program on one folder, closed again as the user closes it.
class Starts : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    void startAndClose(const std::function<void(testing::TestProgram&)>& check) {
        testing::TestProgram run(folder_.path());
        check(run);
        run.window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTemporaryDir folder_;
};

TEST_F(Starts, SomethingInTheUsersFilesPlaceIsSetAsideAndTheUserToldOnce) {
    const QString preferences = file(shell::screens::kPreferencesFileName);
    const QString settings = file("OrvalisSettings.json");
    for (const Intruder& intruder : kIntruders) {
        SCOPED_TRACE(intruder.what);
        for (const QString& path : {preferences, settings, file(shell::screens::kWindowPositionFileName)}) Clear(path);
        intruder.make(preferences);
        intruder.make(settings);
        // A folder in the window position's place is a file that cannot be written, said at the close.
        const bool folder = QString(intruder.what) == "empty folder";
        if (intruder.written && !folder) intruder.make(file(shell::screens::kWindowPositionFileName));
        startAndClose([&](testing::TestProgram& run) {
            EXPECT_EQ(run.start(), shell::StartupOutcome::Ready);
            EXPECT_EQ(run.prompter.titles(),
                      (QStringList{shell::kSettingsFileReplacedTitle, shell::screens::kPreferencesDamagedTitle}));
            EXPECT_EQ(run.prompter.boxes().value(1).lines,
                      shell::screens::DamagedPreferencesLines(preferences, file("OrvalisPreferences-damaged.txt")));
            EXPECT_NE(EntryKindAt(file("OrvalisPreferences-damaged.txt")), EntryKind::None);
            EXPECT_NE(EntryKindAt(file("OrvalisSettings-damaged.json")), EntryKind::None);
            EXPECT_EQ(run.window->positionTwips(), shell::kDefaultMainWindowPosition);
        });
        // The next start finds good files (the window position stored at the close) and says nothing.
        startAndClose([&](testing::TestProgram& run) {
            EXPECT_EQ(run.start(), shell::StartupOutcome::Ready);
            EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
            EXPECT_EQ(EntryKindAt(file(shell::screens::kWindowPositionFileName)), EntryKind::RegularFile);
        });
        for (const QString& copy : {file("OrvalisPreferences-damaged.txt"), file("OrvalisSettings-damaged.json")})
            Clear(copy);
    }
}

TEST_F(Starts, AZeroFilledPreferencesFileIsKeptBesideIt) {
    const QString preferences = file(shell::screens::kPreferencesFileName);
    Write(preferences, QByteArray("\0\r\n\0\r\n\0\r\n\0\r\n\0\r\n\0\r\n", 18));
    startAndClose([&](testing::TestProgram& run) {
        EXPECT_EQ(run.start(), shell::StartupOutcome::Ready);
        EXPECT_EQ(run.prompter.titles(), QStringList{shell::screens::kPreferencesDamagedTitle});
        EXPECT_EQ(ReadFile(file("OrvalisPreferences-damaged.txt")).size(), 18);
        EXPECT_FALSE(QFile::exists(preferences));
    });
}

TEST_F(Starts, SomethingInAShippedFilesPlaceIsReplacedByTheShippedCopy) {
    for (const Intruder& intruder : kIntruders) {
        if (!intruder.written) continue;
        SCOPED_TRACE(intruder.what);
        for (const char* name : {"grades.dat", "OrvalisPreferencesDefault.txt"}) {
            Clear(file(name));
            intruder.make(file(name));
        }
        startAndClose([&](testing::TestProgram& run) {
            EXPECT_EQ(run.start(), shell::StartupOutcome::Ready);
            EXPECT_EQ(run.prompter.titles(),
                      (QStringList{shell::kDataFileReplacedTitle, shell::kDataFileReplacedTitle}));
            EXPECT_EQ(run.session.grading.gradeTable.size(), 10u);
            EXPECT_EQ(EntryKindAt(file("grades.dat")), EntryKind::RegularFile);
            EXPECT_EQ(ReadFile(file("OrvalisPreferencesDefault.txt")), "0\r\n0\r\n0\r\n\r\n0\r\n0\r\n");
        });
    }
    // A link to a file is the user's way of keeping it elsewhere: written through, the link stays.
    QTemporaryDir elsewhere;
    const QString kept = QDir(elsewhere.path()).filePath("grades.dat");
    Write(kept, "damaged");
    QFile::remove(file("grades.dat"));
    ASSERT_TRUE(QFile::link(kept, file("grades.dat")));
    startAndClose([&](testing::TestProgram& run) {
        EXPECT_EQ(run.start(), shell::StartupOutcome::Ready);
        EXPECT_EQ(run.prompter.titles(), QStringList{shell::kDataFileReplacedTitle});
        EXPECT_EQ(EntryKindAt(file("grades.dat")), EntryKind::Other);
        EXPECT_EQ(ReadFile(kept), ReadFile(run.session.paths.resource("grades.dat")));
    });
}

// The chosen adjustments are read when the adjustments window opens: something else in their place reads as none.
TEST_F(Starts, TheChosenAdjustmentsReadAsNoneWhenSomethingElseIsInTheirPlace) {
    const ProgramPaths paths = ProgramPaths::At(folder_.path(), testing::BuiltDataFolder());
    for (const Intruder& intruder : kIntruders) {
        SCOPED_TRACE(intruder.what);
        const QString list = paths.file(adjustments::kAdjustmentListFileName);
        Clear(list);
        intruder.make(list);
        EXPECT_TRUE(adjustments::ReadAdjustmentListFile(paths).isEmpty());
    }
}

// Where the shipped copy cannot be put in place, the box names the file, what is wrong and what to do.
TEST_F(Starts, AGradeFileThatCannotBeRepairedIsNamedWithWhatToDo) {
    startAndClose([](testing::TestProgram& run) { EXPECT_EQ(run.start(), shell::StartupOutcome::Ready); });
    const QString grades = file("grades.dat");
    const QString folderLine = "Folder: " + QDir::toNativeSeparators(folder_.path());

    // A folder with something in it.
    QFile::remove(grades);
    ASSERT_TRUE(QDir().mkpath(grades));
    Write(grades + "/notes.txt", "mine");
    startAndClose([&](testing::TestProgram& run) {
        EXPECT_EQ(run.start(), shell::StartupOutcome::Locked);
        ASSERT_EQ(run.prompter.titles(), QStringList{shell::kUnrecoverableErrorTitle});
        EXPECT_EQ(run.prompter.last().lines,
                  (QStringList{"CFU Error #Ovl1007, the data file \"grades.dat\" is a folder, not a file.", folderLine,
                               "Move or delete the folder \"grades.dat\" there, then start Orvalis again."}));
    });
    EXPECT_EQ(ReadFile(grades + "/notes.txt"), "mine");
    QDir(grades).removeRecursively();

    // Missing, on a disk that takes no more bytes.
    startAndClose([&](testing::TestProgram& run) {
        ASSERT_TRUE(QFile::remove(grades)) << "installed as the program was made";
        testing::FailingWrites full;
        EXPECT_EQ(run.start(), shell::StartupOutcome::Locked);
        bool named = false;
        for (const platform::PromptBox& box : run.prompter.boxes()) {
            if (box.title != shell::kUnrecoverableErrorTitle) continue;
            named = true;
            ASSERT_EQ(box.lines.size(), 3);
            EXPECT_TRUE(
                box.lines[0].startsWith("CFU Error #Ovl1007, the data file \"grades.dat\" is missing, and the "
                                        "copy delivered with Orvalis could not be put in its place: "))
                << box.lines[0].toStdString();
            EXPECT_EQ(box.lines[1], folderLine);
            EXPECT_EQ(box.lines[2], "Free some disk space or make the folder writable, then start Orvalis again.");
        }
        EXPECT_TRUE(named) << run.prompter.titles().join(", ").toStdString();
    });
    EXPECT_FALSE(QFile::exists(grades));
}

// Every settings read went to the file and parsed all of it; now the file is parsed once, and again only when
// another program replaced it.
TEST_F(Starts, TheSettingsFileIsParsedOnce) {
    QByteArray large = "{\n";
    for (int i = 0; i < 20000; ++i)
        large += "  \"Software\\\\Other\\\\" + QByteArray::number(i) + "\": {\"v\": \"x\"},\n";
    large += "  \"Control Panel\\\\International\\\\\": {\"sDecimal\": \".\"}\n}\n";
    Write(file("OrvalisSettings.json"), large);
    startAndClose([&](testing::TestProgram& run) {
        EXPECT_EQ(run.start(), shell::StartupOutcome::Ready);
        auto* settings = dynamic_cast<platform::FileSettingsStore*>(run.session.services.settings);
        ASSERT_NE(settings, nullptr) << "the program's own store";
        testing::SyntheticStampSpec spec;
        spec.dpi = 300;
        const QString stamp = file("stamp.bmp");
        ASSERT_TRUE(testing::SaveSyntheticStamp(testing::MakeSyntheticStamp(spec), stamp));
        run.session.shell.CurrentImageName = "stamp.bmp";
        for (int i = 0; i < 2; ++i) run.program.grading().ProcessEachOne(stamp);
        EXPECT_TRUE(run.session.grading.GradingCompleted);
        run.act("mnuEmailUs")->trigger();
        EXPECT_EQ(settings->parseCount(), 1);
        // What is written is read back without parsing; a file another program put in place is parsed again.
        ASSERT_TRUE(settings->write("Software\\Other\\1\\", "v", "y"));
        EXPECT_EQ(settings->read("software\\other\\1\\", "V"), "y");
        EXPECT_EQ(settings->parseCount(), 1);
        const QString replacement = file("replacement.json");
        Write(replacement, "{\"Software\\\\Other\\\\1\\\\\": {\"v\": \"z\"}}");
        ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(),
                           QFile::encodeName(file("OrvalisSettings.json")).constData()),
                  0);
        EXPECT_EQ(settings->read("Software\\Other\\1\\", "v"), "z");
        EXPECT_EQ(settings->parseCount(), 2);
    });
}

}  // namespace
}  // namespace orv
