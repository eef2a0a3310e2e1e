/*
 * Builds a whole program in a temporary folder over fakes for its prompter, clock, screens, file
 * chooser and URL opener. It grades one picture by scripting the file chooser and calling the main
 * window's Open Image File handler. Parts keeps the fakes and the program together; the program is
 * its last member, so it is destroyed before the fakes it points to. The constructor expects
 * start-up to end Ready with no box shown, and results are read back from the session and the
 * prompter.
 */
#include "support/program_grading.h"

#include <gtest/gtest.h>

// The grading services keep guarded pointers to these windows: their types must be complete here.
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/clock.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "platform/screens.h"
#include "platform/url_opener.h"
#include "shell/ui/main_window.h"
#include "shell/ui/program.h"
#include "support/session_fixture.h"

namespace orv::testing {

struct ProgramGrading::Parts {
    QTemporaryDir folder;
    platform::FakePrompter prompter;
    platform::FakeClock clock;
    platform::FakeScreenProvider screens{{platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)}};
    platform::FakeFileChooser files;
    platform::FakeUrlOpener urls;
    std::unique_ptr<shell::ui::Program> program;
};

ProgramGrading::ProgramGrading() : parts_(std::make_unique<Parts>()) {
    platform::Services fakes;
    fakes.prompter = &parts_->prompter;
    fakes.clock = &parts_->clock;
    fakes.screens = &parts_->screens;
    fakes.fileChooser = &parts_->files;
    fakes.urlOpener = &parts_->urls;
    // The program is given only pointers to the fakes, which live in the same Parts for as long as
    // it does.
    parts_->program = std::make_unique<shell::ui::Program>(
        ProgramPaths::At(parts_->folder.path(), BuiltDataFolder()), fakes);
    EXPECT_EQ(parts_->program->StartUp(), shell::StartupOutcome::Ready);
    // On failure the titles of the boxes shown at start-up are printed.
    EXPECT_TRUE(parts_->prompter.empty()) << parts_->prompter.titles().join(", ").toStdString();
}

ProgramGrading::~ProgramGrading() = default;

bool ProgramGrading::grade(const QString& path) {
    parts_->files.script({path});
    parts_->program->window().handlers().OpenImageFile();
    // A run that shows a "Not Graded" box counts as failed, even when the markup window loaded.
    return parts_->program->grading().IsMarkupLoaded() &&
           !parts_->prompter.titles().contains(QStringLiteral("Not Graded"));
}

Session& ProgramGrading::session() { return parts_->program->session(); }

QString ProgramGrading::folder() const { return parts_->folder.path(); }

QStringList ProgramGrading::boxes() const {
    QStringList out;
    for (const auto& box : parts_->prompter.boxes()) out << box.title + QStringLiteral(": ") + box.text();
    return out;
}

std::optional<std::array<QLineF, 8>> ProgramGrading::linesInFile() const {
    const Session& s = parts_->program->session();
    // Nothing when grading never loaded the markup window, or when the measured picture cannot be
    // traced back to the loaded one.
    if (!parts_->program->grading().IsMarkupLoaded()) return std::nullopt;
    const auto map = MapMeasuredToSource(s);
    if (!map) return std::nullopt;
    std::array<QLineF, 8> lines;
    // Each Line control is mapped end by end from measured-picture pixels to continuous
    // coordinates of the loaded file.
    for (int i = 0; i < 8; ++i) lines[i] = map->toSource(s.markup.Lines[i]);
    return lines;
}

}  // namespace orv::testing
