#pragma once

// Runs a test of this executable in a process of its own: on screens of the test's choosing (the offscreen platform
// presents the screens of a config file, which it reads only when the application starts), or on an X server of
// its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <vector>

namespace orv::testing {

struct ChildScreen {
    const char* name;
    int x, y, width, height;
    // Dots per inch of its fonts, at a device-pixel ratio of 1 (the platform's base): more than 96 makes every font
    // larger against boxes laid out in pixels.
    int dpi = 96;
};

// Runs the tests `filter` names in a child of this executable with the environment `env`, and expects the child to
// end by itself, pass and run at least one test.
inline void RunChild(const QProcessEnvironment& env, const QString& filter) {
    QProcess child;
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

// True in such a child: a test that starts one skips there.
inline bool OnScreensOfAConfigFile() {
    return qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("configfile"));
}

// Runs the tests `filter` names on `screens`, with `extra` added to the environment, and expects
// the child to end by itself, pass and run at least one test.
inline void RunOnScreens(const std::vector<ChildScreen>& screens, const QString& filter,
                         const QProcessEnvironment& extra = {}) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString json = QStringLiteral("{\"screens\":[");
    for (size_t i = 0; i < screens.size(); ++i) {
        const ChildScreen& s = screens[i];
        json += QStringLiteral(
                    "%1{\"name\":\"%2\",\"x\":%3,\"y\":%4,\"width\":%5,\"height\":%6,\"logicalDpi\":%7,"
                    "\"logicalBaseDpi\":%7}")
                    .arg(i ? "," : "")
                    .arg(QLatin1String(s.name))
                    .arg(s.x)
                    .arg(s.y)
                    .arg(s.width)
                    .arg(s.height)
                    .arg(s.dpi);
    }
    json += QStringLiteral("]}");
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json.toUtf8());
    f.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    RunChild(env, filter);
}

// True in a child that RunOnAnXServer started.
inline bool OnAnXServer() {
    return qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb") && qEnvironmentVariableIsSet("ORV_XVFB");
}

// Runs the tests `filter` names on an X server of their own (Xvfb, which the scripts install): what only a real
// window system has, such as the primary selection that a middle click pastes. Expects the child to end by itself,
// pass and run at least one test.
inline void RunOnAnXServer(const QString& filter) {
    // The server takes the first display number no other server holds (it claims the number by creating its lock
    // file) and writes it to its standard output once it takes connections. Its screen is the size of the test
    // program's one monitor, so that every window the program places on that monitor is on the screen and exposed.
    QProcess server;
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24")});
    ASSERT_TRUE(server.waitForStarted(10000)) << "Xvfb could not be started: install xvfb";
    const auto stopServer = qScopeGuard([&] {
        server.terminate();
        if (!server.waitForFinished(5000)) server.kill();
        server.waitForFinished(5000);
    });
    // A bound for a server that never comes up, not a wait for it: the line ends the wait as soon as it comes.
    while (!server.canReadLine() && server.waitForReadyRead(60000)) {
    }
    bool numbered = false;
    const int display = QString::fromLatin1(server.readLine()).trimmed().toInt(&numbered);
    ASSERT_TRUE(numbered) << QString::fromUtf8(server.readAllStandardError()).toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    env.insert(QStringLiteral("ORV_XVFB"), QStringLiteral("1"));
    RunChild(env, filter);
}

}  // namespace orv::testing
