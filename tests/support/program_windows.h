#pragma once

// The started program with the end-to-end test stamp at hand (GradedMainWindow), as a test fixture for the tests that click
// through the tool box and the magic buttons. Header-only: only test folders that link the whole program include it.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "finder/ui/tool_box.h"
#include "support/graded_main_window.h"
#include "support/synthetic_stamp.h"

namespace orv::testing {

class ProgramWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(window, nullptr); }

    static SyntheticStampSpec StampSpec() { return EndToEndStampSpec(); }
    // The end-to-end stamp written as a BMP file in the program folder.
    QString stampFile(const QString& name) {
        const QString path = run.syntheticStampFile(name);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    // Opens the file through the File menu's handler, as the user does.
    void open(const QString& path) { run.open(path); }

    grading::ui::GradingServicesImpl& grading() { return run.services(); }
    finder::ui::ToolBox* toolBox() { return grading().toolBox(); }
    markup::ui::OvlMarkUp* markup() { return grading().markupWindow(); }

    QTemporaryDir folder;  // the test's own files
    GradedMainWindow run;
    platform::FakePrompter& prompter = run.prompter;
    platform::FakeFileChooser& files = run.files;
    platform::FakeColourChooser& colours = run.colours;
    shell::ui::MainWindow* window = run.window;
    Session* session = &run.session;
};

}  // namespace orv::testing
