// The adjustment catalog: reading its lines, what the window offers of a category, and what chosen lines are worth.
#include "adjustments/catalog.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "shell/data_files.h"
#include "shell/shipped_data.h"
#include "support/session_fixture.h"

namespace orv::adjustments {
namespace {

// A category with twelve named pairs: pairs 2 and 4 have no name, pair 6 a value that is no number, pairs 11 and 12
// lie beyond the ten the window offers.
const QString kTwelve =
    QStringLiteral("Twelve^a1^-1^^0^a3^-3^^0^a5^-5^a6^x^a7^-7^a8^-8^a9^-9^a10^-10^a11^-11^a12^-12^^0^^0^^0");

AdjustmentCatalog Catalog() {
    return ParseAdjustmentCatalog({
        kTwelve,
        QString(),                                  // an empty line is skipped
        QStringLiteral("Short^s1^2.5^s2"),          // fewer than 31 fields: the rest are empty
        QStringLiteral("Twelve^b1^4^a13^-13"),      // a second entry of the same name
        QStringLiteral(" Blank ^ padded ^ -1.5 "),  // fields are kept as stored
    });
}

TEST(AdjustmentCatalog, LinesBecomeEntriesOfThirtyOneFields) {
    const AdjustmentCatalog c = Catalog();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].name(), "Twelve");
    EXPECT_EQ(c[0].adjustmentName(12), "a12");
    EXPECT_EQ(c[0].adjustmentValue(15), "0");
    EXPECT_EQ(c[1].name(), "Short");
    EXPECT_EQ(c[1].adjustmentName(2), "s2");
    EXPECT_EQ(c[1].adjustmentValue(2), "");
    EXPECT_EQ(c[1].adjustmentName(15), "");
    EXPECT_EQ(c[3].name(), " Blank ");
    EXPECT_EQ(c[3].adjustmentName(1), " padded ");
    // Fields after the 31st are ignored.
    const AdjustmentCatalog longer = ParseAdjustmentCatalog({kTwelve + QStringLiteral("^extra^99")});
    EXPECT_EQ(longer[0].fields.back(), "0");
}

TEST(AdjustmentCatalog, TheWindowOffersTheNamedNumericPairsOfTheFirstTen) {
    const AdjustmentCatalog c = Catalog();
    EXPECT_EQ(FillAdjustmentList(c, QStringLiteral("Twelve")),
              QStringList({"a1", "a3", "a5", "a7", "a8", "a9", "a10"}));
    // A missing value is no number either.
    EXPECT_EQ(FillAdjustmentList(c, QStringLiteral("Short")), QStringList({"s1"}));
    EXPECT_EQ(FillAdjustmentList(c, QStringLiteral(" Blank ")), QStringList({" padded "}));
    EXPECT_TRUE(FillAdjustmentList(c, QStringLiteral("twelve")).isEmpty());  // case counts
    EXPECT_TRUE(FillAdjustmentList(c, QStringLiteral("Nowhere")).isEmpty());
}

TEST(AdjustmentCatalog, ChosenLinesAreValuedFromAnyOfTheFifteenPairs) {
    const AdjustmentCatalog c = Catalog();
    struct Case {
        const char* line;
        double value;
    };
    const Case cases[] = {
        {"Twelve - a1", -1},
        {"Twelve - a12", -12},  // beyond the ten offered, still valued
        {"Twelve - a13", -13},  // found in the second entry of the name
        {"Twelve - b1", 4},
        {"Twelve - a6", 0},  // a value that is no number counts as 0
        {"Short - s2", 0},   // a missing value too
        {"Short - s1", 2.5},
        {" Blank  -  padded ", -1.5},
        {"Twelve - nothing", 0},
        {"Nowhere - a1", 0},
        {"Twelve a1", 0},  // no " - "
        {"", 0},
    };
    for (const Case& k : cases) EXPECT_EQ(AdjustmentValueOf(c, QString::fromLatin1(k.line)), k.value) << k.line;
    // The same line twice counts twice.
    EXPECT_EQ(
        AdjustmentSumOf(c, {QStringLiteral("Short - s1"), QStringLiteral("Short - s1"), QStringLiteral("Twelve - a3")}),
        2.0);
    EXPECT_EQ(AdjustmentLine(QStringLiteral("Gum"), QStringLiteral("No gum")), "Gum - No gum");
}

// A program folder with a codec and a prompter.
class CatalogFile : public ::testing::Test {
protected:
    void SetUp() override {
        s->services.prompter = &prompter;
        s->services.codec = &codec;
    }
    orv::testing::TempSession s;
    platform::FakePrompter prompter;
    platform::DataCodec codec;
};

TEST_F(CatalogFile, DecodedFromTheShippedFile) {
    ASSERT_TRUE(shell::InstallShippedData(s->paths).isEmpty());
    ASSERT_TRUE(LoadAdjustmentCatalog(*s));
    ASSERT_EQ(s->adjustments.catalog.size(), 10u);
    EXPECT_EQ(s->adjustments.catalog[5].name(), "Colour");
    EXPECT_EQ(FillAdjustmentList(s->adjustments.catalog, QStringLiteral("Colour")).value(1), "Fresh colour");
    EXPECT_EQ(AdjustmentValueOf(s->adjustments.catalog, QStringLiteral("Colour - Fresh colour")), 1.5);
    EXPECT_TRUE(prompter.empty());
}

TEST_F(CatalogFile, ADamagedCatalogIsReplacedByTheShippedOne) {
    // Not a stored file at all.
    QFile damaged(s->paths.file(kCatalogFileName));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("Thins^Tiny thin^-3\r\n");
    damaged.close();
    ASSERT_TRUE(LoadAdjustmentCatalog(*s));
    EXPECT_EQ(s->adjustments.catalog.size(), 10u);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, shell::kDataFileReplacedTitle);
}

TEST_F(CatalogFile, AFailedDecodeLeavesTheCatalogEmpty) {
    platform::FakeDataCodec failing;
    failing.failDecode = true;
    s->services.codec = &failing;
    ASSERT_TRUE(shell::InstallShippedData(s->paths).isEmpty());
    s->adjustments.catalog = Catalog();  // from an earlier opening
    EXPECT_FALSE(LoadAdjustmentCatalog(*s));
    EXPECT_TRUE(s->adjustments.catalog.empty());
    EXPECT_EQ(s->status.ErrorFlag, 1);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, shell::kUnrecoverableErrorTitle);
}

}  // namespace
}  // namespace orv::adjustments
