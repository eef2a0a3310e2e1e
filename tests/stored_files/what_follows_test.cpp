// A file that could not be written: the box ends with what the user can do once the cause is mended, and that is
// true of what follows. After a data file the codec could not store, the main window stays locked for the session,
// so the box says to start Orvalis again (it said "then try again", and nothing could be tried); where the program
// stays usable it says to try again; at the close, that the file is written at the next close.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "display_settings_presser.h"
#include "shell/data_files.h"
#include "shell/screens/preferences_dialog.h"
#include "support/failing_writes.h"
#include "support/test_program.h"

namespace orv {
namespace what_follows {

std::vector<platform::MonitorInfo> TwoMonitors() {
    return {platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
            platform::FakeScreenProvider::Monitor(1920, 0, 1280, 1024, false)};
}

struct Case {
    const char* what;
    // Run with every write failing as on a full disk, unless `spoil` put something in the file's place.
    std::function<void(testing::TestProgram&)> act;
    std::function<void(testing::TestProgram&)> spoil;
    QString title;
    const char* file;
    std::vector<const char*> advice;  // the lines after the first
    bool locked;
};

void OpenDisplaySettingsAndPressOk(testing::TestProgram& run) {
    testing::DisplaySettingsPresser presser;
    run.act("mnuDisplaySettings")->trigger();
    EXPECT_EQ(presser.shown, 1);
}

void SavePreferences(testing::TestProgram& run) {
    run.act("mnuPreferences")->trigger();
    auto* dialog = run.find<QDialog>("QelPreferences");
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "the choices are still there to save again";
    dialog->close();
}

void Exit(testing::TestProgram& run) {
    run.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WhatFollows, TheAdviceSaysWhatTheUserCanDoNext) {
    const auto folderWithContent = [](const char* name) {
        return [name](testing::TestProgram& run) {
            const QString path = run.session.paths.file(QString::fromLatin1(name));
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkpath(path + "/kept"));
        };
    };
    const Case cases[] = {
        {"Display Settings, OK, on a full disk",
         OpenDisplaySettingsAndPressOk,
         {},
         shell::kUnrecoverableErrorTitle,
         "RaVez.dat",
         {"The file was left as it was.", "Folder: %1",
          "Free some disk space or make the folder writable, then start Orvalis again."},
         true},
        {"Display Settings, OK, a folder in the file's place",
         OpenDisplaySettingsAndPressOk,
         folderWithContent("RaVez.dat"),
         shell::kUnrecoverableErrorTitle,
         "RaVez.dat",
         {"Folder: %1", "Move or delete the folder \"RaVez.dat\" there, then start Orvalis again."},
         true},
        {"Preferences, Save, on a full disk",
         SavePreferences,
         {},
         shell::kFileNotSavedTitle,
         "OrvalisPreferences.txt",
         {"The file was left as it was.", "Folder: %1",
          "Free some disk space or make the folder writable, then try again."},
         false},
        {"Exit, on a full disk",
         Exit,
         {},
         shell::kFileNotSavedTitle,
         "QelWPos.txt",
         {"The file was left as it was.", "Folder: %1",
          "Free some disk space or make the folder writable; Orvalis writes it again when it next closes."},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TestProgram run({}, TwoMonitors());
        // The monitor set-up as stored by an earlier start, so that start-up asks nothing.
        ASSERT_TRUE(shell::EncodeDataLines(run.session, {QStringLiteral("1-2^1~")}, QStringLiteral("RaVez.dat")));
        ASSERT_EQ(run.start(), app::StartupOutcome::Ready);
        run.prompter.clear();
        if (c.spoil) {
            c.spoil(run);
            c.act(run);
        } else {
            testing::FailingWrites full;
            c.act(run);
        }
        ASSERT_FALSE(run.prompter.empty());
        const platform::PromptBox box = run.prompter.boxes().front();
        EXPECT_EQ(box.title, c.title);
        const QString folder = QDir::toNativeSeparators(run.session.paths.programFolder);
        QStringList advice;
        for (const char* line : c.advice) advice << QString::fromLatin1(line).replace("%1", folder);
        ASSERT_FALSE(box.lines.isEmpty());
        EXPECT_TRUE(box.lines[0].contains(QStringLiteral("\"%1\" could not be written: ").arg(c.file)))
            << box.lines[0].toStdString();
        EXPECT_EQ(box.lines.mid(1).join('\n').toStdString(), advice.join('\n').toStdString());
        EXPECT_EQ(run.session.shell.MainWindowLocked, c.locked);
        Exit(run);
    }
}

}  // namespace what_follows
}  // namespace orv
