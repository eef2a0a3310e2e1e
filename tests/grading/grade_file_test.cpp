/*
 * Checks loading the grade table from the encoded grades.dat in the session folder. A good file
 * fills the table in file order. A damaged or missing file is replaced by the copy in the resource
 * folder with one notice. When that copy is unusable too, the load fails with one
 * unrecoverable-error prompt, ErrorFlag 1 and an empty table. A fake codec and fake prompter are
 * placed in the session services so prompts can be counted and compared.
 */
#include "grading/grade_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "shell/data_files.h"
#include "support/session_fixture.h"

namespace orv::grading {
namespace {

class GradeFileLoad : public ::testing::Test {
protected:
    void SetUp() override {
        session->services.codec = &codec;
        session->services.prompter = &prompter;
    }
    // Encodes plain table text the way the loader expects, so a test can write any content,
    // damaged or not.
    void store(const QByteArray& plain) {
        QFile f(session->paths.file("grades.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::DataCodec::Encode(plain));
    }
    testing::TempSession session;
    platform::FakeDataCodec codec;
    platform::FakePrompter prompter;
};

// The shipped file is copied byte for byte because it is stored already encoded. Every whole grade
// from 0 to 100 must fall in some row, with no prompt.
TEST_F(GradeFileLoad, ShippedGradeFileCoversEveryWholeGrade) {
    QFile shipped(testing::BuiltDataFolder() + "/grades.dat");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray stored = shipped.readAll();
    QFile copy(session->paths.file("grades.dat"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(stored);
    copy.close();
    ASSERT_TRUE(LoadGradeTable(*session));
    EXPECT_TRUE(prompter.empty());
    const GradeTable& table = session->grading.gradeTable;
    for (int g = 0; g <= 100; ++g) {
        double v = g;
        QString name;
        EXPECT_TRUE(LookupGrade(table, v, name)) << g;
    }
}

// The grade file is shipped data: a damaged line or a missing file brings back the delivered copy, said once.
TEST_F(GradeFileLoad, DamagedLineOrMissingFileBringsBackTheShippedCopy) {
    // One pass has a second line with only two fields, the other has no file. Both must end with
    // the 10-row shipped table, ErrorFlag still 0 and only the replaced-file notice.
    for (bool missing : {false, true}) {
        prompter.clear();
        if (missing)
            QFile::remove(session->paths.file("grades.dat"));
        else
            store("Gem^95^100\r\nXF^85\r\n");
        session->status.ErrorFlag = 0;
        EXPECT_TRUE(LoadGradeTable(*session));
        EXPECT_EQ(session->grading.gradeTable.size(), 10u);
        EXPECT_EQ(session->status.ErrorFlag, 0);
        EXPECT_EQ(prompter.titles(), QStringList{shell::kDataFileReplacedTitle});
    }
}

// Without a delivered copy to go back to, the failure box is shown once, naming the file and the damaged
// installation, and the table stays empty.
TEST_F(GradeFileLoad, WithoutAShippedCopyTheDecodingFailureIsShownOnce) {
    // This folder does not exist, so no delivered copy can be found.
    session->paths.resourceFolder = session.folder() + "/no-resources";
    const QStringList installAgain{
        "Delivered copy: " + QDir::toNativeSeparators(session.folder() + "/no-resources/grades.dat"),
        "Install Orvalis again, then start Orvalis again."};
    store("Gem^95^100\r\nXF^85\r\n");
    EXPECT_FALSE(LoadGradeTable(*session));
    EXPECT_TRUE(session->grading.gradeTable.empty());
    EXPECT_EQ(session->status.ErrorFlag, 1);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "Unrecoverable Error!");
    EXPECT_EQ(prompter.last().lines,
              QStringList{"CFU Error #Ovl1007, the data file \"grades.dat\" is damaged, and so is the copy delivered "
                          "with Orvalis."} +
                  installAgain);

    // A missing session file changes only the wording, from "damaged" to "missing"; the flag is
    // reset first so the check sees this load set it.
    QFile::remove(session->paths.file("grades.dat"));
    prompter.clear();
    session->status.ErrorFlag = 0;
    EXPECT_FALSE(LoadGradeTable(*session));
    EXPECT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().lines,
              QStringList{"CFU Error #Ovl1007, the data file \"grades.dat\" is missing, and so is the copy delivered "
                          "with Orvalis."} +
                  installAgain);
    EXPECT_EQ(session->status.ErrorFlag, 1);

    // Without the codec nothing is known: the internal error with the support lines.
    session->services.codec = nullptr;
    prompter.clear();
    EXPECT_FALSE(LoadGradeTable(*session));
    EXPECT_EQ(prompter.last().lines, shell::DecodeFailureLines(*session));
}

TEST_F(GradeFileLoad, GoodFileFillsTheTableInOrder) {
    // Rows are kept in file order, not sorted by range, and bounds keep their decimals.
    store("Gem^97.5^100\r\nRest^0^97.4\r\n");
    ASSERT_TRUE(LoadGradeTable(*session));
    ASSERT_EQ(session->grading.gradeTable.size(), 2u);
    EXPECT_EQ(session->grading.gradeTable[0], (GradeRange{"Gem", 97.5, 100}));
}


}  // namespace
}  // namespace orv::grading
