// SIGTERM ends the program whatever holds it. The normal path (the event loop takes the request and the program
// closes as its close box does, storing the window position) is tested in tests/shell_base; here the paths where
// that close cannot happen:
// - during a start-up box ("Orvalis Cannot Start"): before, the box stayed until OK was pressed, and the close wrote
//   the window position of a window never shown over the stored one;
// - while the user-interface thread hangs (a file that blocks on opening, a stalled network folder): before, the
//   handler waited for the event loop for ever and the interrupted open restarted, so only kill -9 ended it;
// - a second SIGTERM while the first has not ended the program.
// Each program is a process of its own (this test executable again), which the test ends with the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>

#include "app/program.h"
#include "platform/clock.h"
#include "platform/screens.h"
#include "platform/settings_store.h"
#include "platform/termination_signal.h"
#include "shell/decimal_symbol.h"
#include "shell/screens/preferences_dialog.h"
#include "shell/single_instance.h"
#include "support/session_fixture.h"
#include "support/test_program.h"

namespace orv {
namespace termination {

constexpr char kTerminationFolderVariable[] = "ORV_TERMINATION_FOLDER";

bool IsTerminationChild() {
    return qEnvironmentVariableIsSet(kTerminationFolderVariable);
}

void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// A child of this test executable running `test`, on `folder`.
class Child {
public:
    Child(const QString& test, const QString& folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kTerminationFolderVariable, folder);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Termination." + test});
    }
    ~Child() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    // Waits until the child has said `text`; false when it ended or took longer than `ms`.
    bool waitFor(const QString& text, int ms = 120000) {
        QElapsedTimer t;
        t.start();
        while (!output.contains(text) && t.elapsed() < ms) {
            if (process.state() == QProcess::NotRunning) break;
            process.waitForReadyRead(100);
            output += QString::fromLocal8Bit(process.readAll());
        }
        output += QString::fromLocal8Bit(process.readAll());
        return output.contains(text);
    }
    void terminate() { ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0); }
    // Whether the child ended within `ms`; what it said is in `output` then.
    bool ended(int ms) {
        const bool done = process.waitForFinished(ms);
        output += QString::fromLocal8Bit(process.readAll());
        return done;
    }
    bool killedBySignal() const { return process.exitStatus() == QProcess::CrashExit; }

    QProcess process;
    QString output;
};

QByteArray ContentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The program as `main` builds it, with the real boxes (which wait in event loops of their own), on one screen and
// with a period as the decimal symbol; it says when a box is on show.
TEST(Termination, StartUpBoxChild) {
    if (!IsTerminationChild()) GTEST_SKIP() << "run by Termination.DuringAStartUpBoxEndsTheProgramAndStoresNothing";
    platform::FakeClock clock;
    platform::FakeScreenProvider screens({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)});
    platform::MemorySettingsStore settings;
    ASSERT_TRUE(settings.write(shell::kInternationalKey, shell::kDecimalValueName, "."));
    platform::Services replace;
    replace.clock = &clock;
    replace.screens = &screens;
    replace.settings = &settings;
    app::Program program(ProgramPaths::At(qEnvironmentVariable(kTerminationFolderVariable), testing::BuiltDataFolder()),
                         replace);
    QTimer watch;
    bool said = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box && !said) {
            said = true;
            std::printf("BOX %s\n", qPrintable(box->windowTitle()));
            std::fflush(stdout);
        }
    });
    watch.start(20);
    program.StartUp();
    Say("START-UP RETURNED");
}

TEST(Termination, DuringAStartUpBoxEndsTheProgramAndStoresNothing) {
    if (IsTerminationChild()) GTEST_SKIP();
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // A folder with content in the lock's place: the start-up box that names it, shown at once.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(shell::kInstanceLockName)));
    QFile kept(dir.filePath(shell::kInstanceLockName) + "/notes.txt");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString position = dir.filePath(shell::screens::kWindowPositionFileName);
    QFile stored(position);
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write("1234\r\n567\r\n");
    stored.close();

    Child child("StartUpBoxChild", folder.path());
    ASSERT_TRUE(child.waitFor("BOX " + shell::kInstanceLockTitle)) << child.output.toStdString();
    child.terminate();
    ASSERT_TRUE(child.ended(30000)) << "the box kept the program running: " << child.output.toStdString();
    EXPECT_FALSE(child.output.contains("START-UP RETURNED")) << child.output.toStdString();
    EXPECT_EQ(ContentOf(position), "1234\r\n567\r\n") << "the stored window position was written over";
    EXPECT_TRUE(QFile::exists(dir.filePath(shell::kInstanceLockName) + "/notes.txt"));
    EXPECT_FALSE(QFile::exists(dir.filePath(shell::kInstanceMarkerName)));
}

// The started program whose user-interface thread then blocks in an open that never returns, as a FIFO opened for
// writing does (and a file on a stalled network folder).
TEST(Termination, HangChild) {
    if (!IsTerminationChild()) GTEST_SKIP() << "run by Termination.WhileTheProgramHangsEndsItAfterAWhile";
    const QString folder = qEnvironmentVariable(kTerminationFolderVariable);
    testing::TestProgram run(folder);
    ASSERT_EQ(run.start(), app::StartupOutcome::Ready);
    const QString fifo = QDir(folder).filePath("blocked.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Say("HANGING");
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
    Say(fd >= 0 ? "OPENED" : "OPEN FAILED");
}

TEST(Termination, WhileTheProgramHangsEndsItAfterAWhile) {
    if (IsTerminationChild()) GTEST_SKIP();
    QTemporaryDir folder;
    Child child("HangChild", folder.path());
    ASSERT_TRUE(child.waitFor("HANGING")) << child.output.toStdString();
    QElapsedTimer t;
    t.start();
    child.terminate();
    ASSERT_TRUE(child.ended(60000)) << "SIGTERM did not end a program that hangs: " << child.output.toStdString();
    EXPECT_TRUE(child.killedBySignal()) << child.output.toStdString();
    EXPECT_FALSE(child.output.contains("OPENED")) << child.output.toStdString();
    // The event loop had its chance first: the program is not ended before the time it is given.
    EXPECT_GE(t.elapsed(), platform::kUntakenTerminationMs - 100);
}

// The started program that goes on serving its event loop after its window closed, as one held by something after
// the close would.
TEST(Termination, SecondSignalChild) {
    if (!IsTerminationChild()) GTEST_SKIP() << "run by Termination.ASecondSignalEndsTheProgramAtOnce";
    testing::TestProgram run(qEnvironmentVariable(kTerminationFolderVariable));
    ASSERT_EQ(run.start(), app::StartupOutcome::Ready);
    Say("READY");
    QElapsedTimer waited;
    waited.start();
    bool closed = false;
    while (waited.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!closed && !run.window->isVisible()) {
            closed = true;
            Say("CLOSED");
        }
    }
    Say("STILL RUNNING");
}

TEST(Termination, ASecondSignalEndsTheProgramAtOnce) {
    if (IsTerminationChild()) GTEST_SKIP();
    QTemporaryDir folder;
    Child child("SecondSignalChild", folder.path());
    ASSERT_TRUE(child.waitFor("READY")) << child.output.toStdString();
    child.terminate();
    // The first request is taken by the event loop: the window closes as by its close box, the position stored.
    ASSERT_TRUE(child.waitFor("CLOSED", 30000)) << child.output.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(shell::screens::kWindowPositionFileName)));
    child.terminate();
    ASSERT_TRUE(child.ended(30000)) << child.output.toStdString();
    EXPECT_TRUE(child.killedBySignal()) << child.output.toStdString();
    EXPECT_FALSE(child.output.contains("STILL RUNNING")) << child.output.toStdString();
}

}  // namespace termination
}  // namespace orv
