// Magic Wand 2 on the six real photographs beside the checkout: each photograph is opened and graded as a user does,
// then Magic Wand 2 is clicked in the tool box, and every line it places is compared with the line measured by hand
// (tests/real_photos/reference.json, with the same tolerance). Where a rule of the finder cannot see an edge on a
// photograph, the table below says which rule and why, and the test holds that line beyond the tolerance, so that
// a change of the finder's results shows here. The photographs are read from where they lie; a missing one is
// skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

#include "shell/ui/toolbar_picture.h"
#include "support/program_windows.h"
#include "support/source_mapping.h"
#include "support/test_data.h"

namespace orv::finder {
namespace {

const char* const kCodes[8] = {"LO", "RO", "TO", "BO", "LI", "RI", "TI", "BI"};

// Why a rule of the finder misses an edge on these photographs.
const char* const kWatermark =
    "the watermark text below the stamp touches the bottom teeth: bright, it is stamp for the binarising wand, and "
    "the bottom edge points run into it";
const char* const kLighterSurround =
    "the surround beside this side is lighter than the corner's colour by more than the wand's tolerance (80): it "
    "binarises as stamp, and the edge found is that of the lighter surround";
const char* const kShortTeeth =
    "the teeth of this side are short: the row points jump too seldom, the straight-edge decision takes the side for "
    "a cut edge, and its line runs along the tooth tips instead of the hole bottoms";
const char* const kLeaningDesign =
    "the design leans against the outer line in the photograph (the inward runs widen from 13 to 21 pixels down the "
    "side); only the rows of one exact width are fitted, a short stretch, whose lean the whole line takes";
const char* const kFollowsOuter =
    "the design analysis starts from this side's outer line, which lies in the surround: its margin colour and "
    "inward runs are taken beside the wrong line";

// The lines Magic Wand 2 misses today, and why; every other line is within the tolerance.
const std::map<QString, std::map<QString, const char*>> kMissed = {
    {QStringLiteral("199210401.jpg"), {}},
    {QStringLiteral("199221001.jpg"), {}},
    {QStringLiteral("sc03-mint-15r.jpg"), {{"TO", kShortTeeth}, {"BO", kWatermark}}},
    {QStringLiteral("sc05-mint-25r.jpg"),
     {{"RO", kLighterSurround}, {"BO", kWatermark}, {"RI", kFollowsOuter}, {"BI", kFollowsOuter}}},
    {QStringLiteral("sc07-mint-75r.jpg"),
     {{"RO", kLighterSurround},
      {"BO", kWatermark},
      {"LI", kLeaningDesign},
      {"RI", kFollowsOuter},
      {"BI", kFollowsOuter}}},
    {QStringLiteral("sc14-mint-5r.jpg"), {{"BO", kWatermark}}},
};

QJsonObject Reference() {
    QFile file(orv::testing::TestDataFile(QStringLiteral("real_photos/reference.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class MagicWand2OnPhotographs : public orv::testing::ProgramWindows,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(MagicWand2OnPhotographs, LinesAgainstTheHandMeasuredReference) {
    const QString name = QString::fromLatin1(GetParam());
    const QString path = QDir(orv::testing::StampPhotosFolder()).filePath(name);
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "real photograph not found: " << path.toStdString();
    const QJsonObject ref = Reference();
    const QJsonObject lines =
        ref[QStringLiteral("photos")].toObject()[name].toObject()[QStringLiteral("lines")].toObject();
    ASSERT_EQ(lines.size(), 8);

    open(path);
    ASSERT_TRUE(grading().IsMarkupLoaded()) << prompter.titles().join(", ").toStdString();
    const auto map = orv::testing::MapMeasuredToSource(*session);
    ASSERT_TRUE(map.has_value());
    prompter.clear();

    QTest::mouseClick(window->picture(QStringLiteral("imgTools")), Qt::LeftButton);
    ASSERT_NE(toolBox(), nullptr);
    QTest::mouseClick(toolBox()->tool(QStringLiteral("imgWand2")), Qt::LeftButton);
    ASSERT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    ASSERT_TRUE(grading().IsMarkupLoaded());
    EXPECT_FALSE(session->shell.Wand2Running);

    const double tolerance = ref[QStringLiteral("tolerancePixels")].toDouble();
    const auto& missed = kMissed.at(name);
    for (int i = 0; i < 8; ++i) {
        const QJsonObject line = lines[QLatin1String(kCodes[i])].toObject();
        const QLineF reference(line[QStringLiteral("x1")].toDouble(), line[QStringLiteral("y1")].toDouble(),
                               line[QStringLiteral("x2")].toDouble(), line[QStringLiteral("y2")].toDouble());
        const double allowed = tolerance + line[QStringLiteral("uncertainty")].toDouble();
        const double error = orv::testing::AcrossDistance(map->toSource(session->markup.Lines[i]), reference);
        const auto why = missed.find(QString::fromLatin1(kCodes[i]));
        if (why != missed.end())
            EXPECT_GT(error, allowed) << kCodes[i] << " is no longer missed (" << error << " px); it was because "
                                      << why->second;
        else
            EXPECT_LE(error, allowed) << kCodes[i] << " off by " << error << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(Photographs, MagicWand2OnPhotographs,
                         ::testing::Values("199210401.jpg", "199221001.jpg", "sc03-mint-15r.jpg", "sc05-mint-25r.jpg",
                                           "sc07-mint-75r.jpg", "sc14-mint-5r.jpg"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
}  // namespace orv::finder
