#pragma once

// The started program (TestProgram) for tests that click through the tool box and the magic buttons, with the
// grading test stamp at hand. Header-only: only test folders that link the whole program include it.
#include <QDir>
#include <gtest/gtest.h>

#include "finder/ui/tool_box.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "support/synthetic_stamp.h"
#include "support/test_program.h"

namespace orv::testing {

class ProgramWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run.start(), shell::StartupOutcome::Ready) << prompter.last().text().toStdString();
        prompter.clear();
    }
    void TearDown() override {
        grading().UnloadAllWindows();
        QApplication::processEvents();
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

    grading::ui::GradingServicesImpl& grading() { return run.program.grading(); }
    finder::ui::ToolBox* toolBox() { return grading().toolBox(); }
    markup::ui::OvlMarkUp* markup() { return grading().markupWindow(); }

    QTemporaryDir folder;  // the test's own pictures
    TestProgram run;
    platform::FakePrompter& prompter = run.prompter;
    platform::FakeFileChooser& files = run.files;
    platform::FakeColourChooser& colours = run.colours;
    shell::ui::MainWindow* window = run.window;
    Session* session = &run.session;
};

}  // namespace orv::testing
