// Damaged files of the program folder never make every later start fail: shipped data comes back from the copy
// delivered with the program, the user's own monitor set-up is asked for again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/clock.h"
#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "platform/screens.h"
#include "shell/data_files.h"
#include "shell/ui/main_window.h"
#include "shell/ui/program.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv {
namespace {

class DamagedFiles : public ::testing::Test {
protected:
    DamagedFiles() { screens.setMonitors({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)}); }

    std::unique_ptr<shell::ui::Program> makeProgram() {
        platform::Services fakes;
        fakes.prompter = &prompter;
        fakes.clock = &clock;
        fakes.screens = &screens;
        return std::make_unique<shell::ui::Program>(ProgramPaths::At(folder.path(), testing::BuiltDataFolder()),
                                                    fakes);
    }
    void damage(const QString& name, const QByteArray& bytes) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir folder;
    platform::FakePrompter prompter;
    platform::FakeClock clock;
    platform::FakeScreenProvider screens;
};

// Before, a damaged "grades.dat" gave "Unrecoverable Error!" at every start and "Err #999" for every picture.
TEST_F(DamagedFiles, GradeFileIsReplacedAtStartAndTheNextPictureIsGraded) {
    makeProgram();  // the first start installs the shipped files
    const QByteArray shipped = [&] {
        QFile f(folder.filePath("grades.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    struct Damage {
        const char* what;
        QByteArray bytes;
    };
    const Damage damages[] = {{"cut short", shipped.left(shipped.size() / 2)},
                              {"zeros", QByteArray(shipped.size(), '\0')},
                              {"a line that is no grade", platform::DataCodec::Encode("Gem^95^100\r\nXF^eighty^95\r\n")}};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        damage("grades.dat", d.bytes);
        prompter.clear();
        auto program = makeProgram();
        EXPECT_EQ(program->StartUp(), shell::StartupOutcome::Ready);
        EXPECT_EQ(prompter.titles(), QStringList{shell::kDataFileReplacedTitle});
        EXPECT_EQ(program->session().grading.gradeTable.size(), 10u);

        testing::SyntheticStampSpec spec;
        spec.dpi = 300;
        const QString path = folder.filePath("stamp.bmp");
        ASSERT_TRUE(testing::SaveSyntheticStamp(testing::MakeSyntheticStamp(spec), path));
        program->session().shell.CurrentImageName = "stamp.bmp";
        program->grading().ProcessEachOne(path);
        EXPECT_EQ(prompter.titles(), QStringList{shell::kDataFileReplacedTitle}) << "told once, graded quietly";
        EXPECT_TRUE(program->session().grading.GradingCompleted);
        EXPECT_FALSE(program->session().grading.panel.lblVorantPlus.isEmpty());
        program->window().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed windows, before the program
    }
}

}  // namespace
}  // namespace orv
