// SIGTERM (a session logout, a system shutdown) shuts the program down as its close box does: before, it ended the
// program on the spot and the window position was not stored. The program runs as a process of its own (this test
// executable again, building the program as `main` does), which the test ends with the signal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

#include "shell/screens/preferences_dialog.h"
#include "shell/single_instance.h"
#include "support/test_program.h"

namespace orv {
namespace {

constexpr char kTerminationChildFolder[] = "ORV_TERMINATION_CHILD";

// The program, moved to a place of its own; it says where, then runs until its window closes.
TEST(TerminationSignal, Child) {
    const QString folder = qEnvironmentVariable(kTerminationChildFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "a program run by the other test of this file";
    testing::TestProgram run(folder);
    ASSERT_EQ(run.start(), app::StartupOutcome::Ready);
    run.window->move(run.window->pos() + QPoint(137, 71));
    QCoreApplication::processEvents();
    const shell::TwipsPosition place = run.window->positionTwips();
    std::printf("READY %d %d\n", place.Left, place.Top);
    std::fflush(stdout);
    QElapsedTimer waited;
    waited.start();
    while (run.window->isVisible() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("CLOSED %d\n", run.window->isVisible() ? 0 : 1);
    std::fflush(stdout);
}

TEST(TerminationSignal, ShutsDownAsTheCloseBoxDoes) {
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kTerminationChildFolder, folder.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TerminationSignal.Child"});
    ASSERT_TRUE(child.waitForStarted());
    QString output;
    QElapsedTimer t;
    t.start();
    while (!output.contains("READY ") && t.elapsed() < 120000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        output += QString::fromLocal8Bit(child.readAll());
    }
    const QStringList ready = output.mid(output.indexOf("READY ")).section('\n', 0, 0).split(' ');
    ASSERT_EQ(ready.size(), 3) << output.toStdString();
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
    ASSERT_TRUE(child.waitForFinished(60000));
    output += QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("CLOSED 1")) << output.toStdString();
    // What the close box's shutdown does: the position stored, the marker and the lock gone.
    QFile position(QDir(folder.path()).filePath(shell::screens::kWindowPositionFileName));
    ASSERT_TRUE(position.open(QIODevice::ReadOnly)) << output.toStdString();
    EXPECT_EQ(position.readAll(), (ready[1] + "\r\n" + ready[2] + "\r\n").toUtf8());
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(shell::kInstanceMarkerName)));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(shell::kInstanceLockName)));
}

}  // namespace
}  // namespace orv
