#pragma once

// The program as main builds it (shell::ui::Program) and starts it, offscreen, on a temporary program folder with
// fake dialogs, clock and screens: the main window with the real grading services, which own the markup window and
// the tool box. Header-only: only test folders that link the whole program include it.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "finder/ui/tool_box.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/clock.h"
#include "platform/colour_chooser.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "platform/screens.h"
#include "platform/url_opener.h"
#include "shell/ui/main_window.h"
#include "shell/ui/program.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv::testing {

class ProgramWindows : public ::testing::Test {
protected:
    void SetUp() override {
        screens.setMonitors({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)});
        platform::Services fakes;
        fakes.prompter = &prompter;
        fakes.clock = &clock;
        fakes.screens = &screens;
        fakes.fileChooser = &files;
        fakes.colourChooser = &colours;
        fakes.urlOpener = &urls;
        program = std::make_unique<shell::ui::Program>(ProgramPaths::At(folder.path(), BuiltDataFolder()), fakes);
        ASSERT_EQ(program->StartUp(), shell::StartupOutcome::Ready) << prompter.last().text().toStdString();
        prompter.clear();
        window = &program->window();
        session = &program->session();
    }
    void TearDown() override {
        if (program) program->grading().UnloadAllWindows();
        QApplication::processEvents();
        program.reset();
    }

    // The test stamp of the grading tests, written as a BMP at 300 dpi.
    static SyntheticStampSpec StampSpec() {
        SyntheticStampSpec spec;
        spec.width = 420;
        spec.height = 500;
        spec.insetLeft = 36;
        spec.insetRight = 54;
        spec.insetTop = 45;
        spec.insetBottom = 60;
        spec.dpi = 300;
        return spec;
    }
    QString stampFile(const QString& name, const SyntheticStampSpec& spec = StampSpec()) {
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(SaveSyntheticStamp(MakeSyntheticStamp(spec), path));
        return path;
    }
    // Opens the file through the File menu's handler, as the user does.
    void open(const QString& path) {
        files.script({path});
        window->handlers().OpenImageFile();
    }

    grading::ui::GradingServicesImpl& grading() { return program->grading(); }
    finder::ui::ToolBox* toolBox() { return grading().toolBox(); }
    markup::ui::OvlMarkUp* markup() { return grading().markupWindow(); }

    QTemporaryDir folder;
    platform::FakePrompter prompter;
    platform::FakeClock clock;
    platform::FakeScreenProvider screens;
    platform::FakeFileChooser files;
    platform::FakeColourChooser colours;
    platform::FakeUrlOpener urls;
    std::unique_ptr<shell::ui::Program> program;
    shell::ui::MainWindow* window = nullptr;
    Session* session = nullptr;
};

}  // namespace orv::testing
