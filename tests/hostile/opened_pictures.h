#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/bmp_file.h"
#include "platform/clock.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "platform/screens.h"
#include "shell/ui/main_window.h"
#include "shell/ui/program.h"
#include "support/session_fixture.h"

namespace orv::testing {

// The program as `main` builds it, on a temporary folder, with a scripted prompter and file chooser on a desk of one
// monitor: pictures are opened as File > Open opens them.
class OpenedPictures : public ::testing::Test {
protected:
    OpenedPictures() : program(ProgramPaths::At(folder.path(), BuiltDataFolder()), Fakes()) {
        screens.setMonitors({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)});
        EXPECT_EQ(program.StartUp(), shell::StartupOutcome::Ready);
    }
    ~OpenedPictures() override {
        program.window().close();
        DeleteClosedWindows();
    }

    // Windows closed by a run (the markup window of the previous picture) are deleted when control returns to an
    // event loop, which a test never runs: deleted here, before their timers can outlive the program.
    static void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Opens the file as File > Open does; the titles of the boxes shown on the way.
    QStringList openFile(const QString& path) {
        prompter.clear();
        files.script({path});
        program.window().handlers().OpenImageFile();
        DeleteClosedWindows();
        return prompter.titles();
    }
    QStringList openBytes(const QByteArray& bytes, const QString& name) {
        const QString path = folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        return openFile(path);
    }
    // As a 24-bit BMP of 300 dots per inch.
    QStringList openBmp(const QImage& picture, const QString& name) {
        return openBytes(platform::EncodeBmp24(picture, 11811, 11811), name);
    }

    QTemporaryDir folder;
    platform::FakePrompter prompter;
    platform::FakeClock clock;
    platform::FakeScreenProvider screens;
    platform::FakeFileChooser files;
    shell::ui::Program program;

private:
    platform::Services Fakes() {
        platform::Services fakes;
        fakes.prompter = &prompter;
        fakes.clock = &clock;
        fakes.screens = &screens;
        fakes.fileChooser = &files;
        return fakes;
    }
};

}  // namespace orv::testing
