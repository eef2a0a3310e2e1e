// A real disk that runs out of room: the test program runs its own test again in a child, inside a mount namespace
// of its own in which a 64 KiB memory file system is mounted. The child finds the mount point in an environment
// variable; a system that allows no such namespace skips the test.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace orv::testing {

// Runs the one test named by `gtestFilter` in the child, with `variable` naming the disk's folder, and expects it to pass.
// The test calls it where `variable` is not set, then returns; the child, where it is set, runs the test's body.
inline void RunOnTinyDisk(const char* variable, const QString& gtestFilter) {
    QTemporaryDir mountPoint;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, mountPoint.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("unshare", {"--user", "--map-root-user", "--mount", "sh", "-c",
                            "mount -t tmpfs -o size=64k tmpfs \"$0\" || exit 77; exec \"$@\"", mountPoint.path(),
                            QCoreApplication::applicationFilePath(), "--gtest_filter=" + gtestFilter});
    if (!child.waitForStarted()) {
        GTEST_SKIP() << "unshare is not available";
    }
    EXPECT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitCode() == 77 || output.contains("unshare failed") || output.contains("unshare:")) {
        GTEST_SKIP() << "no private mount namespace here: " << output.toStdString();
    }
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace orv::testing
