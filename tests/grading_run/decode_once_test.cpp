// The picture file through the program's Open and Reload, as `main` builds the program: Open tests the file by
// loading it and the run loads it again, as the steps are ordered; the run takes the picture Open decoded when the
// file is unchanged, and that picture is exactly a fresh decode of the file. Reload of an unchanged file takes it
// again; a file changed in between is read again.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <optional>

#include "platform/image_file.h"
#include "support/file_times.h"
#include "support/graded_main_window.h"
#include "support/synthetic_stamp.h"

namespace orv::grading {
namespace {

QImage FreshDecode(const QString& path) {
    QImage picture;
    EXPECT_EQ(platform::LoadPictureFile(path, picture), platform::PictureLoadResult::Ok);
    return picture;
}

TEST(DecodeOnce, OpenAndReloadGradeTheFileDecodedOnceUntilItChanges) {
    orv::testing::GradedMainWindow run;
    const QString path = QDir(run.folder()).filePath(QStringLiteral("stamp.jpg"));
    QImage stamp = orv::testing::MakeSyntheticStamp(orv::testing::EndToEndStampSpec()).image;
    ASSERT_TRUE(platform::WriteJpeg(stamp, path, 300, 300));

    ASSERT_TRUE(run.open(path));
    ASSERT_TRUE(run.session.grading.GradingCompleted);
    const QImage opened = run.session.workspace.imgSave;
    EXPECT_EQ(opened, FreshDecode(path));
    ASSERT_TRUE(run.session.workspace.lastDecoded);
    EXPECT_EQ(run.session.workspace.lastDecoded->picture.cacheKey(), opened.cacheKey());
    const QString grade = run.session.grading.panel.lblSpercendt;

    // Reload of the unchanged file: the same decoded picture, graded the same.
    run.session.grading.GradingCompleted = false;
    run.window->handlers().ReloadImage();
    ASSERT_TRUE(run.session.grading.GradingCompleted);
    EXPECT_EQ(run.session.workspace.imgSave.cacheKey(), opened.cacheKey());
    EXPECT_EQ(run.session.grading.panel.lblSpercendt, grade);

    // The file changed behind the program's back, its modification time put back: read again.
    const std::optional<struct stat> times = orv::testing::StatusOf(path);
    ASSERT_TRUE(times);
    QThread::msleep(20);  // past the file system's clock tick, which a change of status times in
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) stamp.setPixel(x, y, qRgb(200, 0, 0));
    ASSERT_TRUE(platform::WriteJpeg(stamp, path, 300, 300));
    ASSERT_TRUE(orv::testing::PutTimesBack(path, *times));
    run.session.grading.GradingCompleted = false;
    run.window->handlers().ReloadImage();
    ASSERT_TRUE(run.session.grading.GradingCompleted);
    EXPECT_NE(run.session.workspace.imgSave.cacheKey(), opened.cacheKey());
    EXPECT_EQ(run.session.workspace.imgSave, FreshDecode(path));
    EXPECT_NE(run.session.workspace.imgSave, opened);
    EXPECT_TRUE(run.prompter.titles().isEmpty());
}

}  // namespace
}  // namespace orv::grading
