// A start that meets a lock file "OrvalisInstance.lock" in the program folder: a lock left behind by a process that no
// longer runs is taken over at once, and the start goes on without asking anyone to come forward first; only a lock
// that may be a live program's makes the start ask, and an answer ends it.
//
// Whether a start asked is seen the way a running Orvalis sees it: the test listens on the instance socket of the
// program folder and counts the requests that reach it. A start that asked where it should not have then ends with
// no window (an answer came), so the table needs no clock; one case without a listener also checks that such a start
// does not sit out the three seconds that asking an absent instance takes.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

#include "platform/lock_file.h"
#include "shell/single_instance.h"
#include "support/test_program.h"

namespace orv {
namespace {

constexpr char kLeftLockChildFolder[] = "ORV_LEFT_LOCK_CHILD";

// The lock's path in a program folder.
QString LeftLockPath(const QString& folder) {
    return QDir(folder).filePath(shell::kInstanceLockName);
}

void WriteLeftLock(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// As a lock left by a crash long ago: last written an hour before.
void MakeLeftLockOld(const QString& path) {
    const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The number of a process that has ended (its parent has reaped it).
qint64 EndedProcessNumber() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A lock record as a program of this host writes it: its process number, its name, the host.
QByteArray LockRecord(qint64 pid, const QByteArray& program, const QByteArray& host) {
    return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n';
}

// One start of the program on the folder named by the parent test: it takes the lock as every start does, says so
// and waits to be killed, which leaves its lock file behind as a crash does.
TEST(LeftLockChild, StartsAndWaitsToBeKilled) {
    const QString folder = qEnvironmentVariable(kLeftLockChildFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "a start run by the other tests of this file";
    testing::TestProgram run(folder);
    const bool running = run.program.StartUp() != app::StartupOutcome::ProgramEnded;
    std::printf("LEFT-LOCK-CHILD %s\n", running ? "holding" : "ended");
    std::fflush(stdout);
    QElapsedTimer waited;
    waited.start();
    while (running && waited.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A program started on `folder` in a process of its own, then killed: its lock file stays, naming a process that
// no longer runs (and so do its marker and its socket file).
void LeaveLockOfAKilledProgram(const QString& folder) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kLeftLockChildFolder, folder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LeftLockChild.*"});
    ASSERT_TRUE(child.waitForStarted());
    QString said;
    QElapsedTimer t;
    t.start();
    while (!said.contains("LEFT-LOCK-CHILD ") && t.elapsed() < 120000) {
        child.waitForReadyRead(100);
        said += QString::fromLocal8Bit(child.readAll());
    }
    ASSERT_TRUE(said.contains("LEFT-LOCK-CHILD holding")) << said.toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_TRUE(QFile::exists(LeftLockPath(folder))) << "the killed program left its lock";
}

// Listens where a running Orvalis of the folder listens and counts the requests to come forward.
class InstanceListener {
public:
    explicit InstanceListener(const QString& folder) {
        const QString name = shell::InstanceSocketName(folder);
        QLocalServer::removeServer(name);  // a socket file a killed program left
        listening_ = server_.listen(name);
    }
    bool listening() const { return listening_; }
    // The requests that have reached the socket so far. A start makes its request before it returns (the
    // connection is complete once it returns), so none is still on its way.
    int requests() {
        bool timedOut = false;
        while (server_.hasPendingConnections() || server_.waitForNewConnection(0, &timedOut)) {
            while (QLocalSocket* s = server_.nextPendingConnection()) {
                ++requests_;
                s->deleteLater();
            }
        }
        return requests_;
    }

private:
    QLocalServer server_;
    bool listening_ = false;
    int requests_ = 0;
};

struct LeftLockCase {
    const char* what;
    std::function<void(const QString& folder)> make;
    bool asks;   // the start asks a running instance first
    bool ends;   // and, answered, ends: no window of its own
};

void PrintTo(const LeftLockCase& c, std::ostream* os) {
    *os << c.what;
}

class LeftLockAtStart : public ::testing::TestWithParam<LeftLockCase> {};

TEST_P(LeftLockAtStart, TakenOverAtOnceOrAskedAsItsStateSays) {
    const LeftLockCase& c = GetParam();
    QTemporaryDir folder;
    c.make(folder.path());
    if (::testing::Test::HasFatalFailure()) return;
    InstanceListener listener(folder.path());
    ASSERT_TRUE(listener.listening());
    {
        testing::TestProgram run(folder.path());
        const app::StartupOutcome outcome = run.start();
        EXPECT_EQ(listener.requests(), c.asks ? 1 : 0)
            << (c.asks ? "the start did not ask" : "the start asked before it took the lock over");
        EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
        if (c.ends) {
            EXPECT_EQ(outcome, app::StartupOutcome::ProgramEnded);
            EXPECT_FALSE(run.window->isVisible());
        } else {
            EXPECT_EQ(outcome, app::StartupOutcome::Ready);
            EXPECT_TRUE(run.window->isVisible());
            EXPECT_TRUE(run.program.instance().holdsLock());
            // Its lock is a good one: a plain file that this program keeps locked.
            EXPECT_EQ(platform::RemoveLockLeftBehind(LeftLockPath(folder.path()), 0), platform::LockPlace::Held);
            run.window->close();
            EXPECT_FALSE(QFile::exists(LeftLockPath(folder.path()))) << "shut down as usual";
        }
    }
}

const LeftLockCase kLeftLockCases[] = {
    // Left behind by a process that no longer runs: taken over at once, however new the file.
    {"left_by_a_killed_program", [](const QString& f) { LeaveLockOfAKilledProgram(f); }, false, false},
    {"left_by_an_ended_process_just_now",
     [](const QString& f) {
         WriteLeftLock(LeftLockPath(f),
                       LockRecord(EndedProcessNumber(), "Orvalis3", QSysInfo::machineHostName().toUtf8()));
     },
     false, false},
    {"left_by_an_ended_process_long_ago",
     [](const QString& f) {
         WriteLeftLock(LeftLockPath(f),
                       LockRecord(EndedProcessNumber(), "Orvalis3", QSysInfo::machineHostName().toUtf8()));
         MakeLeftLockOld(LeftLockPath(f));
     },
     false, false},
    // Left long ago with a record that names no process of this host: nobody holds it, so it is taken over.
    {"garbage_long_ago",
     [](const QString& f) {
         WriteLeftLock(LeftLockPath(f), "\x8f\x01 no lock record \xff");
         MakeLeftLockOld(LeftLockPath(f));
     },
     false, false},
    {"empty_long_ago",
     [](const QString& f) {
         WriteLeftLock(LeftLockPath(f), {});
         MakeLeftLockOld(LeftLockPath(f));
     },
     false, false},
    {"another_hosts_long_ago",
     [](const QString& f) {
         WriteLeftLock(LeftLockPath(f), LockRecord(4242, "Orvalis3", "another-host.example"));
         MakeLeftLockOld(LeftLockPath(f));
     },
     false, false},
    // Made a moment ago with a record that names no process: it may be a starting program's, so the start asks
    // first; the answer ends it.
    {"garbage_just_now", [](const QString& f) { WriteLeftLock(LeftLockPath(f), "garbage"); }, true, true},
};

INSTANTIATE_TEST_SUITE_P(States, LeftLockAtStart, ::testing::ValuesIn(kLeftLockCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A lock whose holder runs (it keeps its lock on the file) and answers: the start asks it forward and ends, with no
// box and the lock left alone, however old the file and whatever process its record names.
TEST(LeftLockHeld, AHolderThatAnswersIsAskedForwardAndTheStartEnds) {
    struct Held {
        const char* what;
        QByteArray record;
        bool old;
    };
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    for (const Held& h : {Held{"this process's record", LockRecord(QCoreApplication::applicationPid(), "Orvalis3", host),
                               false},
                          Held{"an ended process's record, long ago", LockRecord(EndedProcessNumber(), "Orvalis3", host),
                               true},
                          Held{"garbage, long ago", "garbage", true}}) {
        SCOPED_TRACE(h.what);
        QTemporaryDir folder;
        const QString lock = LeftLockPath(folder.path());
        WriteLeftLock(lock, h.record);
        if (h.old) MakeLeftLockOld(lock);
        const int held = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        InstanceListener listener(folder.path());
        ASSERT_TRUE(listener.listening());
        {
            testing::TestProgram run(folder.path());
            EXPECT_EQ(run.start(), app::StartupOutcome::ProgramEnded);
            EXPECT_EQ(listener.requests(), 1);
            EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
            EXPECT_FALSE(run.window->isVisible());
            EXPECT_FALSE(run.program.instance().holdsLock());
        }
        EXPECT_TRUE(QFile::exists(lock)) << "a held lock is never removed";
        ::close(held);
    }
}

// Nobody listens, as after a crash: a start that asked first would try for three seconds before it took the killed
// program's lock over. It returns well before that (the bound leaves a slow machine two seconds for the start
// itself, and a second between it and the shortest wait).
TEST(LeftLockAtStartAlone, TheKilledProgramsLockIsTakenOverWithoutWaitingForAnAnswer) {
    QTemporaryDir folder;
    LeaveLockOfAKilledProgram(folder.path());
    if (HasFatalFailure()) return;
    testing::TestProgram run(folder.path());
    QElapsedTimer took;
    took.start();
    const app::StartupOutcome outcome = run.program.StartUp();
    const qint64 ms = took.elapsed();
    EXPECT_EQ(outcome, app::StartupOutcome::Ready);
    EXPECT_LT(ms, 2000) << "the start waited for an answer before it took the lock over";
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
    EXPECT_TRUE(run.program.instance().holdsLock());
    run.window->close();
}

}  // namespace
}  // namespace orv
