// A lock file left in any state never locks the user out: before, an empty, zero-filled or garbage
// "OrvalisInstance.lock", or one naming another host, made every later start end after 3 s with no window and no
// message, and a FIFO there hung the start for good. A lock nobody holds is taken over; one that a silent program
// holds, or that cannot be removed, is named in a box that says what to do.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include "platform/lock_file.h"
#include "shell/single_instance.h"
#include "sources/picture_files.h"
#include "support/test_program.h"

namespace orv {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(testing::WriteBytes(path, bytes));
}

// As a lock left by a crash long ago: last written an hour before.
void MakeOld(const QString& path) {
    const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Whether this program's lock is a good one: a plain file that a running holder keeps locked.
bool HeldByUs(testing::TestProgram& run) {
    return run.program.instance().holdsLock() &&
           platform::RemoveLockLeftBehind(run.session.paths.file(shell::kInstanceLockName), 0) ==
               platform::LockPlace::Held;
}

struct LeftLock {
    const char* what;
    std::function<void(const QString& path)> make;
};

class DamagedLock : public ::testing::TestWithParam<LeftLock> {};

TEST_P(DamagedLock, IsTakenOverAndTheProgramStarts) {
    QTemporaryDir folder;
    const QString lock = QDir(folder.path()).filePath(shell::kInstanceLockName);
    GetParam().make(lock);
    testing::TestProgram run(folder.path());
    EXPECT_EQ(run.start(), shell::StartupOutcome::Ready);
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
    EXPECT_TRUE(HeldByUs(run));
    run.window->close();
    EXPECT_FALSE(QFile::exists(lock)) << "shut down as usual";
}

const LeftLock kLeftLocks[] = {
    {"empty",
     [](const QString& p) {
         Write(p, {});
         MakeOld(p);
     }},
    {"zero-filled",
     [](const QString& p) {
         Write(p, QByteArray(64, '\0'));
         MakeOld(p);
     }},
    {"garbage",
     [](const QString& p) {
         Write(p, "\x8f\x01garbage\xff\xfe no lock at all");
         MakeOld(p);
     }},
    {"another host",
     [](const QString& p) {
         Write(p, "4242\norvalis3\nanother-host.example\n");
         MakeOld(p);
     }},
    {"this host, a live process of another program",
     [](const QString& p) {
         Write(p, QByteArray::number(qint64(::getppid())) + "\nsomething-else\n" +
                      QSysInfo::machineHostName().toUtf8() + "\n");
         MakeOld(p);
     }},
    {"empty folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
    {"FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
    {"link to a device", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); }},
    {"link to nowhere", [](const QString& p) { ASSERT_TRUE(QFile::link(p + ".gone", p)); }},
    {"a large file", [](const QString& p) { Write(p, QByteArray(1 << 20, 'x')); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedLock, ::testing::ValuesIn(kLeftLocks), [](const auto& info) {
    std::string n = info.param.what;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// A lock made a moment ago may be a starting program's: it is taken over only once nobody answered for it.
TEST(DamagedLockAtStart, AFreshLockNobodyHoldsIsTakenOverAfterTheWait) {
    QTemporaryDir folder;
    Write(QDir(folder.path()).filePath(shell::kInstanceLockName), "garbage");
    testing::TestProgram run(folder.path());
    EXPECT_EQ(run.start(), shell::StartupOutcome::Ready);
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
    EXPECT_TRUE(HeldByUs(run));
    run.window->close();
}

// A program holds the lock but does not answer: the user learns which file to delete, should no Orvalis run.
TEST(DamagedLockAtStart, AHolderThatDoesNotAnswerIsNamed) {
    QTemporaryDir folder;
    const QString lock = QDir(folder.path()).filePath(shell::kInstanceLockName);
    Write(lock, "garbage");
    MakeOld(lock);
    const int held = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    {
        testing::TestProgram run(folder.path());
        EXPECT_EQ(run.start(), shell::StartupOutcome::ProgramEnded);
        ASSERT_EQ(run.prompter.titles(), QStringList{shell::kInstanceLockTitle});
        EXPECT_EQ(run.prompter.last().lines, shell::SilentInstanceLines(lock));
        EXPECT_TRUE(run.prompter.last().lines.contains(QDir::toNativeSeparators(lock)));
        EXPECT_FALSE(run.window->isVisible());
    }
    EXPECT_TRUE(QFile::exists(lock)) << "a held lock is never removed";
    ::close(held);
}

TEST(DamagedLockAtStart, AFolderWithContentIsNamed) {
    QTemporaryDir folder;
    const QString lock = QDir(folder.path()).filePath(shell::kInstanceLockName);
    ASSERT_TRUE(QDir().mkpath(lock));
    Write(lock + "/a note.txt", "mine");
    testing::TestProgram run(folder.path());
    EXPECT_EQ(run.start(), shell::StartupOutcome::ProgramEnded);
    ASSERT_EQ(run.prompter.titles(), QStringList{shell::kInstanceLockTitle});
    EXPECT_EQ(run.prompter.last().lines, shell::LockInTheWayLines(lock));
    EXPECT_TRUE(QFile::exists(lock + "/a note.txt")) << "nothing of the user's is removed";
}

// The lock of a running program is never taken over, however old its file.
TEST(DamagedLockAtStart, ARunningProgramsOldLockStands) {
    QTemporaryDir folder;
    testing::TestProgram first(folder.path());
    ASSERT_EQ(first.start(), shell::StartupOutcome::Ready);
    MakeOld(QDir(folder.path()).filePath(shell::kInstanceLockName));
    testing::TestProgram second(folder.path());
    EXPECT_EQ(second.start(), shell::StartupOutcome::ProgramEnded);
    EXPECT_TRUE(second.prompter.empty()) << second.prompter.last().text().toStdString();
    EXPECT_TRUE(HeldByUs(first));
    first.window->close();
}

}  // namespace
}  // namespace orv
