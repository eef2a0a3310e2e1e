/*
 * Checks the two halves of the grade table. LookupGrade finds the first row whose inclusive Low to
 * High range holds the unrounded value, returns its name and rounds the value half to even.
 * ParseGradeFile reads one name^low^high row per line and refuses the whole file on any bad line.
 * A failed lookup leaves the caller's name and value as they were, and a failed parse gives an
 * empty table, the 1-based bad line and a reason. A locale fixture checks that bounds are read
 * with a period even under a comma locale.
 */
#include "grading/grade_table.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <string>

namespace orv::grading {
namespace {

GradeTable ThreeRowTable() {
    return {{QStringLiteral("Low"), 0, 59}, {QStringLiteral("Mid"), 60, 79}, {QStringLiteral("High"), 80, 100}};
}

// Both bounds are inclusive (59 is Low, 80 is High); 82.5 becomes 82 and 83.5 becomes 84.
TEST(GradeLookup, FirstMatchingRowNamesAndRoundsTheValue) {
    const GradeTable table = ThreeRowTable();
    struct Case {
        double value;
        const char* name;
        double after;
    } cases[] = {
        {79, "Mid", 79},    {80, "High", 80},   {59, "Low", 59},
        {0, "Low", 0},      {100, "High", 100}, {82.5, "High", 82},  // halves to the even neighbour
        {83.5, "High", 84},
    };
    for (const Case& c : cases) {
        double v = c.value;
        QString name = QStringLiteral("previous");
        EXPECT_TRUE(LookupGrade(table, v, name)) << c.value;
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.value;
        EXPECT_EQ(v, c.after) << c.value;
    }
}

TEST(GradeLookup, ValueBetweenRowsKeepsTheCallersNameAndFraction) {
    double v = 59.5;  // above one High and below the next Low: compared unrounded, so no row
    QString name = QStringLiteral("previous");
    EXPECT_FALSE(LookupGrade(ThreeRowTable(), v, name));
    EXPECT_EQ(name, QStringLiteral("previous"));
    EXPECT_EQ(v, 59.5);
    EXPECT_FALSE(LookupGrade(GradeTable{}, v, name));
}

// Rows are tried in order, and the first match wins even when a later row also holds the value.
TEST(GradeLookup, OverlappingRowsGiveTheFirst) {
    const GradeTable table{{QStringLiteral("A"), 50, 100}, {QStringLiteral("B"), 0, 100}};
    double v = 70;
    QString name;
    LookupGrade(table, v, name);
    EXPECT_EQ(name, QStringLiteral("A"));
}

// Names keep their spaces, bounds may carry decimals, and fields past the third are ignored.
TEST(GradeFile, RowsInFileOrderWithNamesTakenWhole) {
    const GradeFileParse p =
        ParseGradeFile(QStringLiteral("Gem  ^97.5^100\r\nXF^90^97.4\r\nVG-F ^55^89.9\r\nPoor^0^54.9^extra\r\n"));
    ASSERT_TRUE(p.ok) << p.reason.toStdString();
    ASSERT_EQ(p.table.size(), 4u);
    EXPECT_EQ(p.table[0], (GradeRange{QStringLiteral("Gem  "), 97.5, 100}));
    EXPECT_EQ(p.table[1], (GradeRange{QStringLiteral("XF"), 90, 97.4}));
    EXPECT_EQ(p.table[2].Name, QStringLiteral("VG-F "));
    EXPECT_EQ(p.table[3], (GradeRange{QStringLiteral("Poor"), 0, 54.9}));
}

// A bare line feed also ends a line, and a last line with no break still counts.
TEST(GradeFile, LastLineWithoutLineBreakAndPlainLineFeeds) {
    const GradeFileParse p = ParseGradeFile(QStringLiteral("A^0^50\nB^50.5^100"));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.table.size(), 2u);
    EXPECT_EQ(p.table[1], (GradeRange{QStringLiteral("B"), 50.5, 100}));
    EXPECT_TRUE(ParseGradeFile(QString()).ok);  // no lines: an empty table
}

// Good lines read before the bad one are dropped too; badLine counts from 1.
TEST(GradeFile, DamagedLineRefusesTheWholeFile) {
    struct Case {
        const char* text;
        int badLine;
    } cases[] = {
        {"A^0^50\r\nB^51\r\nC^60^100\r\n", 2},  // two fields
        {"A^0^50\r\n\r\nC^60^100\r\n", 2},      // empty line in the middle
        {"A^0^fifty\r\n", 1},                   // bound that is no number
        {"A^^50\r\n", 1},                       // empty bound
        {"A^0,5^50\r\n", 1},                    // comma decimal: the file is written with "."
        {"A^0^50\r\nB^60^100x\r\n", 2},         // trailing letters
        {"NoSeparators\r\n", 1},
    };
    for (const Case& c : cases) {
        const GradeFileParse p = ParseGradeFile(QString::fromLatin1(c.text));
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_TRUE(p.table.empty()) << c.text;
        EXPECT_EQ(p.badLine, c.badLine) << c.text;
        EXPECT_FALSE(p.reason.isEmpty());
    }
}

// Under a locale whose decimal point is a comma the file is still read with ".".
class GermanLocale : public ::testing::Test {
protected:
    // Both the C library locale and Qt's default are switched, so a comma decimal from either
    // would show up. The test is skipped when the German locale is not installed.
    void SetUp() override {
        const char* old = std::setlocale(LC_ALL, nullptr);
        saved_ = old ? old : "C";
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
            GTEST_SKIP() << "de_DE.UTF-8 is not installed";
        savedQt_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Restores both locales so later tests in the same process are not read under German rules.
    void TearDown() override {
        std::setlocale(LC_ALL, saved_.c_str());
        QLocale::setDefault(savedQt_);
    }

private:
    std::string saved_;
    QLocale savedQt_;
};

TEST_F(GermanLocale, BoundsAreReadWithAPeriod) {
    // Confirms the C locale really uses a comma; otherwise the parse below would prove nothing.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    const GradeFileParse p = ParseGradeFile(QStringLiteral("Gem^97.5^100\r\n"));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.table.size(), 1u);
    EXPECT_EQ(p.table[0].Low, 97.5);
    EXPECT_EQ(p.table[0].High, 100);
    // The comma form is refused even under this locale, as a bound that is no number.
    EXPECT_FALSE(ParseGradeFile(QStringLiteral("Gem^97,5^100\r\n")).ok);
}

}  // namespace
}  // namespace orv::grading
