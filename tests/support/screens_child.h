#pragma once

// Runs a test of this executable in a process of its own on screens of the test's choosing: the offscreen platform
// presents the screens of a config file, which it reads only when the application starts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

namespace orv::testing {

struct ChildScreen {
    const char* name;
    int x, y, width, height;
};

// True in such a child: a test that starts one skips there.
inline bool OnScreensOfAConfigFile() {
    return qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("configfile"));
}

// Runs the tests `filter` names on `screens` (96 dots per inch), with `extra` added to the environment, and expects
// the child to end by itself, pass and run at least one test.
inline void RunOnScreens(const std::vector<ChildScreen>& screens, const QString& filter,
                         const QProcessEnvironment& extra = {}) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString json = QStringLiteral("{\"screens\":[");
    for (size_t i = 0; i < screens.size(); ++i) {
        const ChildScreen& s = screens[i];
        json += QStringLiteral("%1{\"name\":\"%2\",\"x\":%3,\"y\":%4,\"width\":%5,\"height\":%6,\"logicalDpi\":96}")
                    .arg(i ? "," : "")
                    .arg(QLatin1String(s.name))
                    .arg(s.x)
                    .arg(s.y)
                    .arg(s.width)
                    .arg(s.height);
    }
    json += QStringLiteral("]}");
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json.toUtf8());
    f.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_brief=1")});
    ASSERT_TRUE(child.waitForStarted(10000));
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(5000);
        FAIL() << "the child run did not end";
    }
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QRegularExpression(QStringLiteral("(^|\\D)0 tests")))) << output.toStdString();
}

}  // namespace orv::testing
