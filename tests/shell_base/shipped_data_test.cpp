/*
 * Tests the data files delivered with the program and their installation. BuiltLines decodes a
 * built file with the real codec and checks its CR LF line endings, and the tests then check the
 * fields of each line: grades must cover the whole scale from 0 to 100, and every category of
 * grade adjustments must be well formed. InstallShippedData copies the shipped files that are
 * missing into the program folder, keeps those already there, and returns the names it could not
 * copy.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "foundation/numbers.h"
#include "foundation/program_paths.h"
#include "platform/data_codec.h"
#include "shell/data_files.h"
#include "shell/shipped_data.h"
#include "support/session_fixture.h"

using namespace orv;
namespace ot = orv::testing;

namespace {

// Returns an empty list when the decode fails, after the failed expectation has already been
// recorded.
QStringList BuiltLines(const QString& name) {
    platform::DataCodec codec;
    const auto plain = codec.decodeFile(ot::BuiltDataFolder() + "/" + name);
    EXPECT_TRUE(plain.has_value()) << name.toStdString();
    EXPECT_TRUE(!plain || plain->endsWith("\r\n")) << "lines end in CR LF";
    // The check works on a copy, because replace changes its array: once every CR LF pair is
    // removed, any LF that is left was a bare one.
    EXPECT_TRUE(!plain || !QByteArray(*plain).replace("\r\n", "").contains('\n')) << "no bare LF";
    return plain ? shell::SplitDataLines(*plain) : QStringList();
}

struct Row {
    QString name;
    double low;
    double high;
};

}  // namespace

// Each line holds name^low^high, and the ten scale words must come in order from best to worst.
TEST(ShippedGrades, CoverEveryGradeFromZeroToHundredWithTheScaleWords) {
    std::vector<Row> rows;
    for (const QString& line : BuiltLines("grades.dat")) {
        const QStringList f = line.split('^');
        ASSERT_EQ(f.size(), 3) << line.toStdString();
        const auto low = numbers::ParseNumber(f[1]);
        const auto high = numbers::ParseNumber(f[2]);
        ASSERT_TRUE(low && high) << line.toStdString();
        EXPECT_LE(*low, *high);
        rows.push_back({f[0], *low, *high});
    }
    QStringList names;
    for (const Row& r : rows) names << r.name;
    EXPECT_EQ(names, (QStringList{"Gem", "XF", "VF", "F", "VG-F", "VG", "G-VG", "Good", "Fair", "Poor"}));
    // Every value from 0 to 100, also between whole numbers, falls in some row.
    for (int hundredths = 0; hundredths <= 10000; ++hundredths) {
        const double g = hundredths / 100.0;
        bool found = false;
        for (const Row& r : rows) found = found || (r.low <= g && g <= r.high);
        EXPECT_TRUE(found) << g;
    }
}

// A line is the category followed by fifteen name and value pairs: pair k sits at fields 2k-1 and
// 2k, so pair 1 is f[1], f[2] and pair 15 is f[29], f[30], which makes 31 fields.
TEST(ShippedAdjustments, EveryCategoryIsWellFormed) {
    const QStringList lines = BuiltLines("GradeAdjustments.dat");
    ASSERT_GE(lines.size(), 5);
    QSet<QString> categories;
    for (const QString& line : lines) {
        const QStringList f = line.split('^');
        ASSERT_GE(f.size(), 31) << line.toStdString();
        EXPECT_FALSE(f[0].isEmpty());
        EXPECT_FALSE(categories.contains(f[0])) << "duplicate category " << f[0].toStdString();
        categories.insert(f[0]);
        int named = 0;
        for (int k = 1; k <= 15; ++k) {
            const QString name = f[2 * k - 1];
            if (name.isEmpty()) continue;
            ++named;
            // The window lists only the first ten pairs; the chosen line is split again at " - ".
            EXPECT_LE(k, 10) << name.toStdString();
            EXPECT_FALSE(name.contains(" - ")) << name.toStdString();
            EXPECT_TRUE(numbers::ParseNumber(f[2 * k]).has_value()) << name.toStdString();
        }
        EXPECT_GT(named, 0) << f[0].toStdString();
    }
}

// Six lines, each ending in CR LF; the fourth is empty and the other five are "0".
TEST(ShippedPreferences, DefaultFileHasSixLinesAllOff) {
    QFile f(ot::BuiltDataFolder() + "/OrvalisPreferencesDefault.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0\r\n0\r\n0\r\n\r\n0\r\n0\r\n"));
}

// The first install copies every shipped file and nothing else; after that, an edited file stays
// as the user left it and only the removed one is copied again.
TEST(InstallShippedData, CopiesWhatIsMissingAndKeepsWhatIsThere) {
    QTemporaryDir dir;
    const ProgramPaths paths = ProgramPaths::At(dir.filePath("Orvalis3"), ot::BuiltDataFolder());
    EXPECT_TRUE(shell::InstallShippedData(paths).isEmpty());
    for (const QString& name : shell::ShippedDataFiles()) EXPECT_TRUE(QFile::exists(paths.file(name))) << name.toStdString();
    EXPECT_EQ(QDir(paths.programFolder).entryList(QDir::Files).size(), shell::ShippedDataFiles().size());

    {
        QFile f(paths.file("OrvalisPreferencesDefault.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1\r\n");
    }
    QFile::remove(paths.file("grades.dat"));
    EXPECT_TRUE(shell::InstallShippedData(paths).isEmpty());
    EXPECT_TRUE(QFile::exists(paths.file("grades.dat")));
    QFile f(paths.file("OrvalisPreferencesDefault.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1\r\n"));
}

// With no resources folder, every shipped name comes back, in the order of ShippedDataFiles, and
// no file is created.
TEST(InstallShippedData, ReportsFilesThatCannotBeCopied) {
    QTemporaryDir dir;
    const ProgramPaths paths = ProgramPaths::At(dir.filePath("Orvalis3"), dir.filePath("no-resources"));
    EXPECT_EQ(shell::InstallShippedData(paths), shell::ShippedDataFiles());
    EXPECT_TRUE(QDir(paths.programFolder).entryList(QDir::Files).isEmpty());
}
