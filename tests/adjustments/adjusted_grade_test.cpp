// Closing the adjustments window with chosen lines: the adjusted grade by the rule the recalculation shares, its
// label and scale marker, AdjustmentsActive and "AdjGrade.txt".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "adjustments/catalog.h"
#include "adjustments/chosen_adjustments.h"
#include "platform/fake_prompter.h"
#include "shell/data_files.h"
#include "support/failing_writes.h"
#include "support/session_fixture.h"

namespace orv::adjustments {
namespace {

class AdjustedGrade : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalog line holds one category, Cat, followed by name and value pairs: m25 is -2.5,
        // m05 is -0.5, p5 is 5, m5 is -5 and p25 is 2.5. Each is chosen as "Cat - name".
        s->adjustments.catalog = ParseAdjustmentCatalog({QStringLiteral("Cat^m25^-2.5^m05^-0.5^p5^5^m5^-5^p25^2.5")});
        // Three rows with a gap: 85 < grade < 88 lies in none.
        s->grading.gradeTable = {
            {QStringLiteral("Low"), 0, 10}, {QStringLiteral("VF"), 75, 85}, {QStringLiteral("Top"), 88, 100}};
    }
    // Reads the list file back as bytes, or returns the marker (missing), so an absent file fails
    // a comparison with readable output.
    QByteArray adjGradeFile() {
        QFile f(s->paths.file(kAdjustmentListFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    orv::testing::TempSession s;
};

TEST_F(AdjustedGrade, TheSharedRuleOnAThreeRowTable) {
    struct Case {
        const char* what;
        double computed;
        QStringList chosen;
        double grade;
        const char* label;
        int16_t scale;
    };
    // Traced: 85 - 2.5 - 0.5 = 82 lies in VF. 85 + 2.5 = 87.5 lies in no row, so the label shows 0
    // with the fraction, while the scale rounds it to 88. 82.5 gives 82, so a half goes to the
    // even neighbour. 98 + 5 = 103 becomes 100, and 2 - 5 = -3 becomes 0, before the lookup. The
    // marker is four times the scale grade.
    const Case cases[] = {
        {"two lowering adjustments", 85, {"Cat - m25", "Cat - m05"}, 82, "VF  82", 82},
        {"the row holding 82.5 names it, then it is rounded", 85, {"Cat - m25"}, 82, "VF  82", 82},
        {"no row: name 0 and the fraction kept", 85, {"Cat - p25"}, 87.5, "0  87.5", 88},
        {"clamped to 100 before the lookup", 98, {"Cat - p5"}, 100, "Top  100", 100},
        {"clamped to 0", 2, {"Cat - m5"}, 0, "Low  0", 0},
        {"a duplicate line counts twice", 85, {"Cat - m25", "Cat - m25"}, 80, "VF  80", 80},
        {"a line the catalog does not hold adds nothing", 80, {"Gone - m25"}, 80, "VF  80", 80},
    };
    // All cases share one session, so each application must replace the previous choice whole,
    // file included; the byte comparison checks that.
    for (const Case& c : cases) {
        s->grading.ComputedGrade = c.computed;
        const AppliedAdjustments applied = ApplyChosenAdjustments(*s, c.chosen);
        EXPECT_TRUE(applied.active) << c.what;
        EXPECT_TRUE(s->adjustments.AdjustmentsActive) << c.what;
        EXPECT_EQ(s->grading.AdjustedGrade, c.grade) << c.what;
        EXPECT_EQ(s->grading.panel.lblAdjGrade, QString::fromLatin1(c.label)) << c.what;
        EXPECT_EQ(applied.scaleGrade, c.scale) << c.what;
        EXPECT_EQ(s->grading.scale.markerHeight, c.scale * 4) << c.what;
        EXPECT_EQ(adjGradeFile(), c.chosen.join(QStringLiteral("\r\n")).toUtf8() + "\r\n") << c.what;
        EXPECT_TRUE(applied.saved) << c.what;
    }
}

TEST_F(AdjustedGrade, NoneChosenClearsTheChoiceAndKeepsTheScale) {
    s->grading.ComputedGrade = 85;
    ApplyChosenAdjustments(*s, {QStringLiteral("Cat - m25")});
    const int16_t marker = s->grading.scale.markerHeight;
    // The first choice left the marker at 82 × 4 = 328. An empty choice clears the flag, the label
    // and the file, but leaves the marker.
    const AppliedAdjustments applied = ApplyChosenAdjustments(*s, {});
    EXPECT_FALSE(applied.active);
    EXPECT_FALSE(s->adjustments.AdjustmentsActive);
    EXPECT_TRUE(s->grading.panel.lblAdjGrade.isEmpty());
    EXPECT_FALSE(QFile::exists(s->paths.file(kAdjustmentListFileName)));
    EXPECT_EQ(s->grading.scale.markerHeight, marker);
}

TEST_F(AdjustedGrade, AFileThatCannotBeWrittenIsReportedAndTheGradeStands) {
    platform::FakePrompter prompter;
    s->services.prompter = &prompter;
    // A choice is put on file first, to show that a failed write leaves the old file whole rather
    // than truncated.
    ASSERT_TRUE(WriteAdjustmentListFile(s->paths, {QStringLiteral("Cat - m05")}));
    s->grading.ComputedGrade = 85;
    AppliedAdjustments applied;
    {
        orv::testing::FailingWrites full;  // every write of this scope fails as on a full disk
        applied = ApplyChosenAdjustments(*s, {QStringLiteral("Cat - m25")});
    }
    EXPECT_TRUE(applied.active);
    EXPECT_FALSE(applied.saved);
    EXPECT_EQ(s->grading.panel.lblAdjGrade, "VF  82");
    // Exactly one prompt is expected: the failure is reported once, and the grade is still shown.
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, shell::kFileNotSavedTitle);
    EXPECT_TRUE(prompter.last().text().contains(kAdjustmentListFileName));
    // The earlier choice is still on file, whole.
    EXPECT_EQ(adjGradeFile(), "Cat - m05\r\n");
}

TEST(AdjustmentListFile, ReadsWhatWasWrittenAndNothingWhenMissing) {
    orv::testing::TempSession s;
    EXPECT_TRUE(ReadAdjustmentListFile(s->paths).isEmpty());
    const QStringList lines = {QStringLiteral("Gum - No gum"), QStringLiteral("Gum - No gum"),
                               QStringLiteral("Colour - Fresh colour")};
    // Duplicate lines are written and read back as two, in their order.
    ASSERT_TRUE(WriteAdjustmentListFile(s->paths, lines));
    EXPECT_EQ(ReadAdjustmentListFile(s->paths), lines);
    // The deletion of a new picture finds the file whatever the letter case of its name.
    ASSERT_TRUE(QFile::rename(s->paths.file(kAdjustmentListFileName), s->paths.file(QStringLiteral("ADJGRADE.TXT"))));
    s->adjustments.AdjustmentsActive = true;
    s->grading.panel.lblAdjGrade = QStringLiteral("VF  82");
    // ClearGradeAdjustments resets the flag and the label and deletes the file under whatever
    // letter case its name has.
    ClearGradeAdjustments(*s);
    EXPECT_FALSE(s->adjustments.AdjustmentsActive);
    EXPECT_TRUE(s->grading.panel.lblAdjGrade.isEmpty());
    EXPECT_TRUE(QDir(s->paths.programFolder)
                    .entryList(QDir::Files)
                    .filter(QStringLiteral("adjgrade"), Qt::CaseInsensitive)
                    .isEmpty());
}

}  // namespace
}  // namespace orv::adjustments
