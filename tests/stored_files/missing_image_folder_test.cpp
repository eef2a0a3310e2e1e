// A Default Image Directory that names no folder (renamed, on a disk not mounted): the graded pictures are saved in
// the program's "UserData" folder, as before, and the user is told so the first time in a session, with both
// folders named. Before, they went there silently.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "grading/picture_saving.h"
#include "support/graded_main_window.h"

namespace orv {
namespace missing_image_folder {

QStringList PicturesIn(const QString& folder) {
    return QDir(folder).entryList({"Source-*.bmp", "MarkUp-*.bmp"}, QDir::Files);
}

TEST(MissingImageFolder, ThePicturesGoToUserDataAndTheUserIsToldOnce) {
    testing::GradedMainWindow run;
    const QString stamp = run.syntheticStampFile("stamp.bmp");
    auto& prefs = run.session.shell.prefs;
    prefs.AutoSaveSourceImage = true;
    prefs.AutoSaveMarkUpImage = true;
    const QString missing = QDir(run.folder()).filePath("Pictures/");
    prefs.DefaultImageFolder = missing;
    const QString userData = QDir::cleanPath(run.session.paths.userDataFolder());

    ASSERT_TRUE(run.open(stamp));
    ASSERT_EQ(run.prompter.titles(), QStringList{grading::kSaveFolderMissingTitle});
    EXPECT_EQ(run.prompter.last().icon, platform::PromptIcon::Information);
    EXPECT_EQ(run.prompter.last().lines.join('\n').toStdString(),
              (QStringList{"The Default Image Directory \"" + QDir::toNativeSeparators(missing) +
                               "\" of the Preferences was not found.",
                           "Graded pictures are saved in \"" + QDir::toNativeSeparators(userData) + "\" instead.",
                           "Choose another folder in Edit > Preferences, or make this one available again."})
                  .join('\n')
                  .toStdString());
    EXPECT_EQ(PicturesIn(userData).size(), 2);

    // Once in a session: the next grading saves there without a word.
    run.prompter.clear();
    ASSERT_TRUE(run.open(stamp));
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();

    // Another folder that is missing is told about in its turn; one that exists gets the pictures, silently.
    prefs.DefaultImageFolder = QDir(run.folder()).filePath("Elsewhere");
    ASSERT_TRUE(run.open(stamp));
    EXPECT_EQ(run.prompter.titles(), QStringList{grading::kSaveFolderMissingTitle});
    run.prompter.clear();
    ASSERT_TRUE(QDir().mkpath(missing));
    prefs.DefaultImageFolder = missing;
    ASSERT_TRUE(run.open(stamp));
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
    EXPECT_EQ(PicturesIn(missing).size(), 2);

    // Without a folder in the preferences, "UserData" is the place chosen: nothing to tell.
    prefs.DefaultImageFolder.clear();
    ASSERT_TRUE(run.open(stamp));
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
}

}  // namespace missing_image_folder
}  // namespace orv
