#pragma once

// Runs a test of this executable in a process of its own under a watchdog, for tests whose failure is a hang (a FIFO
// opened for writing waits for a reader for ever): the child prints a line at every step it begins and ends, and is
// killed when no line comes for a while, so that a hang fails the test and names the step instead of stopping the
// suite.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace orv::testing {

// The variable that tells a test it runs as the watched child, and the folder it may use.
inline constexpr char kWatchedChildVariable[] = "ORV_WATCHED_CHILD";

inline bool IsWatchedChild() {
    return qEnvironmentVariableIsSet(kWatchedChildVariable);
}
inline QString WatchedChildFolder() {
    return qEnvironmentVariable(kWatchedChildVariable);
}

// A line the child prints before and after each step; the watchdog waits for the next one.
inline void ChildStep(const QString& what) {
    std::printf("STEP %s\n", qPrintable(what));
    std::fflush(stdout);
}

struct WatchedChildResult {
    bool finished = false;  // ended by itself
    int exitCode = -1;
    QString output;
    QString lastStep;  // the step the child was at when it ended or was killed
};

// Runs `filter` (one test of this executable) with `folder` in kWatchedChildVariable, killing it when it prints no
// line for `quietMs`.
inline WatchedChildResult RunWatchedChild(const QString& filter, const QString& folder, int quietMs = 60000) {
    WatchedChildResult result;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kWatchedChildVariable, folder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForStarted()) return result;
    QElapsedTimer quiet;
    quiet.start();
    while (child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        const QByteArray more = child.readAll();
        if (!more.isEmpty()) {
            result.output += QString::fromLocal8Bit(more);
            quiet.restart();
        }
        if (quiet.elapsed() > quietMs) {
            child.kill();
            child.waitForFinished(10000);
            break;
        }
    }
    result.output += QString::fromLocal8Bit(child.readAll());
    result.finished = child.exitStatus() == QProcess::NormalExit && quiet.elapsed() <= quietMs;
    result.exitCode = child.exitCode();
    const qsizetype at = result.output.lastIndexOf(QStringLiteral("STEP "));
    if (at >= 0) result.lastStep = result.output.mid(at + 5).section(QLatin1Char('\n'), 0, 0);
    return result;
}

// The parent's checks: the child ended by itself, passed, and ran its one test.
inline void ExpectWatchedChildPassed(const WatchedChildResult& r) {
    ASSERT_TRUE(r.finished) << "hung at: " << r.lastStep.toStdString() << "\n" << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << r.output.toStdString();
}

}  // namespace orv::testing
