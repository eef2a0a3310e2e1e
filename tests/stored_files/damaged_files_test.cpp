// Damaged files of the program folder never make every later start fail: shipped data comes back from the copy
// delivered with the program, the user's own monitor set-up is asked for again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/data_codec.h"
#include "shell/data_files.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"
#include "support/test_program.h"

namespace orv {
namespace {

void Damage(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Before, a damaged "grades.dat" gave "Unrecoverable Error!" at every start and "Err #999" for every picture.
TEST(DamagedFiles, GradeFileIsReplacedAtStartAndTheNextPictureIsGraded) {
    QTemporaryDir folder;
    { testing::TestProgram first(folder.path()); }  // the first start installs the shipped files
    const QByteArray shipped = [&] {
        QFile f(folder.filePath("grades.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case damages[] = {{"cut short", shipped.left(shipped.size() / 2)},
                            {"zeros", QByteArray(shipped.size(), '\0')},
                            {"a line that is no grade", platform::DataCodec::Encode("Gem^95^100\r\nXF^eighty^95\r\n")}};
    for (const Case& d : damages) {
        SCOPED_TRACE(d.what);
        Damage(folder.filePath("grades.dat"), d.bytes);
        testing::TestProgram run(folder.path());
        EXPECT_EQ(run.start(), shell::StartupOutcome::Ready) << run.prompter.last().text().toStdString();
        EXPECT_EQ(run.prompter.titles(), QStringList{shell::kDataFileReplacedTitle});
        EXPECT_EQ(run.session.grading.gradeTable.size(), 10u);

        testing::SyntheticStampSpec spec;
        spec.dpi = 300;
        const QString path = QDir(folder.path()).filePath("stamp.bmp");
        ASSERT_TRUE(testing::SaveSyntheticStamp(testing::MakeSyntheticStamp(spec), path));
        run.session.shell.CurrentImageName = "stamp.bmp";
        run.program.grading().ProcessEachOne(path);
        EXPECT_EQ(run.prompter.titles(), QStringList{shell::kDataFileReplacedTitle}) << "told once, graded quietly";
        EXPECT_TRUE(run.session.grading.GradingCompleted);
        EXPECT_FALSE(run.session.grading.panel.lblVorantPlus.isEmpty());
        run.window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed windows, before the program
    }
}

}  // namespace
}  // namespace orv
