// Every file the program stores survives a write that fails (a full disk, a read-only folder): the old file keeps
// its bytes and the user is told which file could not be written and why. The failures are real: the kernel
// refuses the writes (FailingWrites) or the folder is a tiny or read-only file system of the test's own.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cerrno>
#include <csignal>

#include "adjustments/certificate_number.h"
#include "adjustments/chosen_adjustments.h"
#include "grading/grading_run.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/bmp_file.h"
#include "platform/clock.h"
#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "platform/safe_file.h"
#include "platform/screens.h"
#include "platform/settings_store.h"
#include "shell/data_files.h"
#include "shell/screens/monitor_setup_store.h"
#include "shell/screens/preferences_dialog.h"
#include "shell/screens/ui/display_settings_dialog.h"
#include "shell/screens/ui/preferences_dialog.h"
#include "shell/shipped_data.h"
#include "shell/single_instance.h"
#include "shell/ui/main_window.h"
#include "app/program.h"
#include "support/failing_writes.h"
#include "tiny_disk.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"
#include "support/test_program.h"

namespace orv {
namespace {

using platform::FakePrompter;
using platform::FileWriteResult;
using platform::WriteFileSafely;
using platform::WriteMode;

QByteArray ReadRaw(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The line a box gives for a file that could not be written.
QRegularExpression NotWrittenLine(const QString& name) {
    return QRegularExpression(QStringLiteral("^(DA Error #Ovl1008, )?\"") + QRegularExpression::escape(name) +
                              QStringLiteral("\" could not be written: .+\\.$"));
}

bool BoxNames(const platform::PromptBox& box, const QString& name) {
    for (const QString& line : box.lines)
        if (NotWrittenLine(name).match(line).hasMatch()) return true;
    return false;
}

TEST(SafeWriter, ReplacesWholeOrKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.txt");
    ASSERT_TRUE(WriteFileSafely(path, "old\r\n"));
    EXPECT_EQ(ReadRaw(path), "old\r\n");
    ASSERT_TRUE(WriteFileSafely(path, "new\r\n"));
    EXPECT_EQ(ReadRaw(path), "new\r\n");
    {
        testing::FailingWrites failing;
        // Small enough to sit in a write buffer: the failure only shows when the bytes reach the disk.
        const FileWriteResult r = WriteFileSafely(path, "newer\r\n");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_FALSE(WriteFileSafely(path, QByteArray(200000, 'x')));
    }
    EXPECT_EQ(ReadRaw(path), "new\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.txt"}) << "no temporary file is left";
}

TEST(SafeWriter, WorkingFilesAreCheckedToo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Lines46.dat");
    EXPECT_TRUE(WriteFileSafely(path, "1,2\r\n", WriteMode::InPlace));
    EXPECT_EQ(ReadRaw(path), "1,2\r\n");
    testing::FailingWrites failing;
    EXPECT_FALSE(WriteFileSafely(path, "3,4\r\n", WriteMode::InPlace));
}

TEST(SafeWriter, SaysWhyInWordsTheUserCanActOn) {
    QTemporaryDir dir;
    EXPECT_EQ(platform::WriteFailureReason(dir.filePath("no/such/folder/a.txt"), 10, "No such file or directory"),
              "the folder does not exist");
    EXPECT_FALSE(WriteFileSafely(dir.filePath("no/such/folder/a.txt"), "x"));
    EXPECT_EQ(WriteFileSafely(dir.filePath("no/such/folder/a.txt"), "x").reason, "the folder does not exist");
    // A cause the folder does not show: the system's own words, whatever the free space says.
    struct Case {
        qint64 bytes;
        QString systemError;
        const char* reason;
    };
    const qint64 moreThanAnyDisk = qint64(1) << 60;
    const Case cases[] = {
        {10, "File too large", "File too large"},
        {moreThanAnyDisk, "Permission denied", "Permission denied"},
        {moreThanAnyDisk, "Operation not permitted", "Operation not permitted"},
        {10, qt_error_string(ENOSPC), "the disk is full"},
        {10, qt_error_string(EDQUOT), "the disk is full"},
        {moreThanAnyDisk, "", "the disk is full"},  // no words from the system: the free space tells
        {10, "", "the system refused to write it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WriteFailureReason(dir.filePath("a.txt"), c.bytes, c.systemError), c.reason)
            << c.systemError.toStdString() << " " << c.bytes;
    // A folder the user may not write on a file system that reports no room at all (as /sys does).
    if (QFileInfo("/sys").isDir()) {
        const FileWriteResult r = WriteFileSafely("/sys/MarkUp.bmp", QByteArray(100, 'x'));
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_NE(r.reason, "the disk is full");
    }
}

// Replaces `path` with 64 KiB in a child process that the kernel ends (SIGXFSZ, as a kill or a crash would) once
// 4 KiB of the new bytes are written: what is left is what a replacement cut short leaves.
void KillInTheMiddleOfReplacing(const QString& path) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        WriteFileSafely(path, QByteArray(65536, 'x'));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut short: " << status;
}

QStringList FilesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// The temporaries of replacements cut short go; a user's own files of any name stay, however alike they look
// ("backup" has six letters, as the random part of a temporary name has).
TEST(SafeWriter, OnlyTheTemporariesOfInterruptedReplacementsAreRemoved) {
    QTemporaryDir dir;
    const QString path = dir.filePath("OrvalisPreferences.txt");
    WriteFile(path, "old\r\n");
    KillInTheMiddleOfReplacing(path);
    EXPECT_EQ(ReadRaw(path), "old\r\n");
    const QStringList afterKill = FilesIn(dir.path());
    ASSERT_EQ(afterKill.size(), 2) << afterKill.join(", ").toStdString();
    const QString leftover = afterKill.at(1);
    EXPECT_TRUE(QRegularExpression("^OrvalisPreferences\\.txt\\.orv-tmp-[A-Za-z0-9]{6}$").match(leftover).hasMatch())
        << leftover.toStdString();

    const QStringList users = {"OrvalisPreferences.txt.backup", "stamp.bmp.backup", "RaVez.dat.Ab12Cd",
                               "grades.dat.part",               "notes.txt.orv-tmp-AB", "photo.jpg.orv-tmp-Ab12Cd7"};
    for (const QString& n : users) WriteFile(dir.filePath(n), "mine");
    WriteFile(dir.filePath("photo.jpg.orv-tmp-Zx81aB"), "half");
    const QStringList removed = platform::RemoveInterruptedWrites(dir.path());
    EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()), (QSet<QString>{leftover, "photo.jpg.orv-tmp-Zx81aB"}));
    QStringList left = users;
    left << "OrvalisPreferences.txt";
    left.sort();
    EXPECT_EQ(FilesIn(dir.path()), left);
    EXPECT_EQ(ReadRaw(path), "old\r\n");
}

// A replacement keeps what the old file was besides its bytes: its permissions, and a link stays a link.
TEST(SafeWriter, KeepsTheOldFilesPermissionsAndLinks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("OrvalisSettings.json");
    WriteFile(path, "{}");
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, own));
    ASSERT_TRUE(WriteFileSafely(path, "{\"a\": 1}"));
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), own);

    const QString link = dir.filePath("linked.txt");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(WriteFileSafely(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadRaw(path), "new");
    EXPECT_EQ(FilesIn(dir.path()), (QStringList{"OrvalisSettings.json", "linked.txt"}));
}

// The program as `main` builds it on a temporary folder (the shared test program): the real codec, settings
// file, windows and grading, with a scripted prompter on one monitor.
class StoredFiles : public ::testing::Test {
protected:
    // The markup windows that runs closed are deleted when control returns to an event loop, which a test never
    // runs: deleted here, before their timers can outlive the program.
    ~StoredFiles() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString file(const QString& name) { return run.session.paths.file(name); }
    Session& session() { return run.session; }

    testing::TestProgram run;
};

// Start-up removes what a killed save of the preferences left, in the program folder and "UserData", and nothing of
// the user's: a backup named "OrvalisPreferences.txt.backup" or "x.bmp.backup" is not a temporary file.
TEST_F(StoredFiles, StartUpRemovesTheTemporariesOfKilledSavesAndKeepsTheUsersBackups) {
    const QString userData = session().paths.userDataFolder();
    ASSERT_TRUE(QDir().mkpath(userData));
    WriteFile(file("OrvalisPreferences.txt.backup"), "mine");
    WriteFile(userData + "/x.bmp.backup", "mine");
    KillInTheMiddleOfReplacing(file("OrvalisPreferences.txt"));
    KillInTheMiddleOfReplacing(userData + "/x.bmp");
    const QRegularExpression temporary("\\.orv-tmp-[A-Za-z0-9]{6}$");
    EXPECT_EQ(FilesIn(run.folder()).filter(temporary).size(), 1) << "the killed save left its temporary";
    EXPECT_EQ(FilesIn(userData).filter(temporary).size(), 1) << "the killed save left its temporary";

    run.start();
    EXPECT_EQ(ReadRaw(file("OrvalisPreferences.txt.backup")), "mine");
    EXPECT_EQ(ReadRaw(userData + "/x.bmp.backup"), "mine");
    EXPECT_EQ(FilesIn(run.folder()).filter(temporary), QStringList{});
    EXPECT_EQ(FilesIn(userData).filter(temporary), QStringList{});
}

TEST_F(StoredFiles, SavePreferencesKeepsTheOldFileSaysWhyAndStaysOpen) {
    const QByteArray old = "1\r\n0\r\n0\r\n/pictures/\r\n0\r\n0\r\n";
    WriteFile(file("OrvalisPreferences.txt"), old);
    ASSERT_EQ(run.start(), app::StartupOutcome::Ready);
    run.program.window().action("mnuPreferences")->trigger();
    auto* dialog = run.find<QDialog>("QelPreferences");
    ASSERT_NE(dialog, nullptr);
    auto* saveMarkUp = dialog->findChild<QCheckBox*>("cbSaveMeasured");
    ASSERT_NE(saveMarkUp, nullptr);
    saveMarkUp->click();  // the disk-space question is answered Yes
    {
        testing::FailingWrites failing;
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
    }
    EXPECT_EQ(ReadRaw(file("OrvalisPreferences.txt")), old);
    ASSERT_EQ(run.prompter.last().title, shell::kFileNotSavedTitle);
    EXPECT_TRUE(BoxNames(run.prompter.last(), "OrvalisPreferences.txt")) << run.prompter.last().text().toStdString();
    EXPECT_TRUE(dialog->isVisible()) << "the choices are still there to save again";
    EXPECT_TRUE(saveMarkUp->isChecked());

    // With room again the same button saves them.
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
    EXPECT_EQ(ReadRaw(file("OrvalisPreferences.txt")), "1\r\n1\r\n0\r\n/pictures/\r\n0\r\n0\r\n");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(StoredFiles, ExitKeepsTheOldWindowPositionAndSaysWhy) {
    WriteFile(file("QelWPos.txt"), "600\r\n1320\r\n");
    ASSERT_EQ(run.start(), app::StartupOutcome::Ready);
    run.program.window().moveToTwips(3000, 1500);
    {
        testing::FailingWrites failing;
        run.program.window().close();
    }
    EXPECT_EQ(ReadRaw(file("QelWPos.txt")), "600\r\n1320\r\n");
    ASSERT_EQ(run.prompter.last().title, shell::kFileNotSavedTitle);
    EXPECT_TRUE(BoxNames(run.prompter.last(), "QelWPos.txt")) << run.prompter.last().text().toStdString();
}

TEST_F(StoredFiles, MonitorSettingsKeepTheOldSetUpAndSayWhichFile) {
    run.screens.setMonitors({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
                             platform::FakeScreenProvider::Monitor(1920, 0, 1280, 1024, false)});
    shell::screens::CodecMonitorSetupStore store(session());
    ASSERT_TRUE(store.write({"2-1", "2"}));
    const QByteArray old = ReadRaw(file("RaVez.dat"));
    int locked = 0;
    shell::screens::ui::MainWindowLocks locks;
    locks.lockMainWindow = [&locked] { ++locked; };
    shell::screens::ui::DisplaySettingsDialog dialog(session(), store, locks);
    dialog.show();
    {
        testing::FailingWrites failing;
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
    }
    EXPECT_EQ(ReadRaw(file("RaVez.dat")), old);
    ASSERT_TRUE(run.prompter.titles().contains(shell::kUnrecoverableErrorTitle))
        << run.prompter.titles().join('|').toStdString();
    bool named = false;
    for (const auto& box : run.prompter.boxes()) named = named || BoxNames(box, "RaVez.dat");
    EXPECT_TRUE(named);
    EXPECT_EQ(locked, 1);
}

TEST_F(StoredFiles, SettingsInstanceMarkerAndShippedCopiesKeepTheirOldBytes) {
    platform::SettingsStore& settings = *session().services.settings;
    ASSERT_TRUE(settings.write("Control Panel\\International\\", "sDecimal", "."));
    const QByteArray oldSettings = ReadRaw(file("OrvalisSettings.json"));
    ASSERT_TRUE(session().services.codec->encodeToFile(shell::InstanceMarkerText("Orvalis v3.0", "earlier"),
                                                       file("OvlLines.dat")));
    const QByteArray oldMarker = ReadRaw(file("OvlLines.dat"));
    QFile::remove(file("grades.dat"));
    {
        testing::FailingWrites failing;
        EXPECT_FALSE(settings.write("Control Panel\\International\\", "sDecimal", ","));
        run.program.instance().WriteInstanceMarker("Orvalis v3.0");
        EXPECT_TRUE(shell::InstallShippedData(session().paths).contains("grades.dat"));
    }
    EXPECT_EQ(ReadRaw(file("OrvalisSettings.json")), oldSettings);
    EXPECT_EQ(ReadRaw(file("OvlLines.dat")), oldMarker);
    EXPECT_FALSE(QFile::exists(file("grades.dat"))) << "no empty copy is left under the real name";
    ASSERT_EQ(run.prompter.last().title, "Orvalis OS Error OvlA1480");
    EXPECT_TRUE(BoxNames(run.prompter.last(), "OvlLines.dat")) << run.prompter.last().text().toStdString();
    EXPECT_EQ(QDir(session().paths.programFolder).entryList({"*.??????"}, QDir::Files), QStringList());
}

TEST_F(StoredFiles, ChosenAdjustmentsCertificateCounterAndSavedPicturesKeepTheirOldBytes) {
    Session& s = session();
    ASSERT_TRUE(adjustments::WriteAdjustmentListFile(s.paths, {"Centering - Off center"}));
    const QByteArray oldList = ReadRaw(file("AdjGrade.txt"));
    ASSERT_TRUE(shell::EncodeDataLines(s, {"0000041"}, "CertificateNumber.txt"));
    const QByteArray oldCounter = ReadRaw(file("CertificateNumber.txt"));
    const QString picture = QDir(run.folder()).filePath("MarkUp-stamp.bmp");
    ASSERT_TRUE(platform::WriteBmp24(testing::MakeUniformPicture(8, 8, 10, 20, 30), picture, 0, 0));
    const QByteArray oldPicture = ReadRaw(picture);
    {
        testing::FailingWrites failing;
        EXPECT_FALSE(adjustments::ApplyChosenAdjustments(s, {"Gum - Hinged"}).saved);
        EXPECT_TRUE(BoxNames(run.prompter.last(), "AdjGrade.txt")) << run.prompter.last().text().toStdString();
        const adjustments::IssuedCertificateNumber issued = adjustments::IssueCertificateNumber(s);
        EXPECT_TRUE(issued.number.isEmpty()) << "no number is issued that was not stored";
        EXPECT_TRUE(BoxNames(run.prompter.last(), "CertificateNumber.txt")) << run.prompter.last().text().toStdString();
        QString reason;
        EXPECT_FALSE(platform::WriteBmp24(testing::MakeUniformPicture(8, 8, 200, 20, 30), picture, 0, 0, &reason));
        EXPECT_FALSE(reason.isEmpty());
    }
    EXPECT_EQ(ReadRaw(file("AdjGrade.txt")), oldList);
    EXPECT_EQ(ReadRaw(file("CertificateNumber.txt")), oldCounter);
    EXPECT_EQ(ReadRaw(picture), oldPicture);
}

TEST_F(StoredFiles, AGradingRunThatCannotWriteItsFilesSaysWhichAndWhy) {
    testing::SyntheticStampSpec spec;
    spec.dpi = 300;
    const QString path = QDir(run.folder()).filePath("stamp.bmp");
    ASSERT_TRUE(testing::SaveSyntheticStamp(testing::MakeSyntheticStamp(spec), path));
    ASSERT_EQ(run.start(), app::StartupOutcome::Ready);
    session().shell.CurrentImageName = "stamp.bmp";
    {
        testing::FailingWrites failing;
        run.program.grading().ProcessEachOne(path);
    }
    ASSERT_EQ(run.prompter.last().title, grading::kNotGradedTitle);
    const QStringList lines = run.prompter.last().lines;
    ASSERT_EQ(lines.size(), 2) << run.prompter.last().text().toStdString();
    EXPECT_EQ(lines[0], "Err: #999 - This image can not be graded");
    EXPECT_TRUE(QRegularExpression("^\"[^\"]+\" could not be written: .+\\.$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(session().status.ErrorFlag, 0);
    EXPECT_TRUE(session().status.FailureDetail.isEmpty());

    // The next run, with room again, grades the same picture.
    run.prompter.clear();
    run.program.grading().ProcessEachOne(path);
    EXPECT_FALSE(run.prompter.titles().contains(grading::kNotGradedTitle)) << run.prompter.last().text().toStdString();
    EXPECT_TRUE(session().grading.GradingCompleted);
}

// The same on a real file system that is full, then read-only: a 64 KiB memory file system mounted by this test in
// a mount namespace of its own. Where the system allows no such namespace, the test is skipped.
constexpr char kSmallDiskVariable[] = "ORV_SMALL_DISK";

TEST(SmallDisk, FullThenReadOnlyFolderKeepsTheFilesAndSaysWhy) {
    if (!qEnvironmentVariableIsSet(kSmallDiskVariable)) {
        orv::testing::RunOnTinyDisk(kSmallDiskVariable, "SmallDisk.*");
        return;
    }

    const QString folder = qEnvironmentVariable(kSmallDiskVariable);
    Session session(ProgramPaths::At(folder + "/Orvalis3", testing::BuiltDataFolder()));
    ASSERT_TRUE(session.paths.ensureFolders());
    FakePrompter prompter;
    platform::DataCodec codec;
    session.services.prompter = &prompter;
    session.services.codec = &codec;
    const QString prefs = session.paths.file("OrvalisPreferences.txt");
    const QByteArray old = "0\r\n0\r\n1\r\n\r\n0\r\n0\r\n";
    WriteFile(prefs, old);
    ASSERT_TRUE(shell::EncodeDataLines(session, {"1-2^1~filler"}, "RaVez.dat"));
    const QByteArray oldSetup = ReadRaw(session.paths.file("RaVez.dat"));

    // Fill the disk to the last byte.
    {
        QFile filler(folder + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'f');
        while (filler.write(byte) == 1) {
        }
    }
    shell::screens::PreferencesForm form;
    form.cbSaveThumbNail = true;
    form.txtDefaultDir = "/a/folder/with/a/long/name/that/needs/more/than/one/block/";
    const FileWriteResult saved = shell::screens::SavePreferences(session, form);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, "the disk is full");
    EXPECT_EQ(ReadRaw(prefs), old);
    EXPECT_FALSE(shell::EncodeDataLines(session, {"2-1^2~filler"}, "RaVez.dat"));
    EXPECT_EQ(ReadRaw(session.paths.file("RaVez.dat")), oldSetup);
    ASSERT_FALSE(prompter.empty());
    EXPECT_EQ(prompter.last().lines.value(0),
              "DA Error #Ovl1008, \"RaVez.dat\" could not be written: the disk is full.");

    // Read-only: the same folder remounted.
    QFile::remove(folder + "/filler");
    ASSERT_EQ(::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    const FileWriteResult readOnly = shell::screens::SavePreferences(session, form);
    EXPECT_EQ(readOnly.reason, "the folder is read-only");
    EXPECT_EQ(ReadRaw(prefs), old);
}

}  // namespace
}  // namespace orv
