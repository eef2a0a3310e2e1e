// Magic Wand 2 on the six real photographs beside the checkout: each photograph is opened and graded as a user does,
// then Magic Wand 2 is clicked in the tool box, and every line it places is compared with the line measured by hand
// (tests/real_photos/reference.json, with the same tolerance). Where a rule of the finder cannot see an edge on a
// photograph, the table below says which rule and why, and the test holds that line beyond the tolerance, so that
// a change of the finder's results shows here. Then each photograph (and a generated stamp) at four times its
// resolution: the same lines and grade as at its own size. The photographs are read from where they lie; a missing
// one is skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "shell/ui/toolbar_picture.h"
#include "support/program_windows.h"
#include "support/source_mapping.h"
#include "support/synthetic_stamp.h"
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
    const QString path = orv::testing::StampPhoto(name);
    if (path.isEmpty()) GTEST_SKIP() << "real photograph not found: " << name.toStdString();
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

// ---- Four and eight times the resolution --------------------------------------------------------------------------
// A collector scans at 600 to 2400 dpi. Each photograph, and the end-to-end stamp, is enlarged four times with a
// smooth filter (as a scan at four times the resolution) and opened through File > Open, and Magic Wand 2 is clicked
// on it and on the picture at its own size: it places all eight lines, each within 2 px x 4 of its line at the own
// size (compared in the file's own pixels: 2 px), and the grade moves by 3 points at most. Lines the finder misses
// at the own size (the table above) are not compared: nothing holds a wrong line in place. The end-to-end stamp,
// perforated and cut, and the larger photograph also at eight times (20 megapixels): in the normal build only, as
// the large scans are.
//
// The finder works on the picture the automatic branch has straightened. Where that branch turns the enlarged
// picture by another angle than the picture at its own size, the finder is handed another picture, and its lines are
// not compared; the case then holds that the turns differ, so that it says when they agree.

constexpr double kAcross = 2.0;  // pixels of the picture at its own size
constexpr int kGradeMoved = 3;
constexpr double kSameTurn = 0.5;  // degrees

struct EnlargedCase {
    const char* name;  // a photograph, "generated" or "generated cut"
    int scale;
    bool straightenedAlike;
    bool placed;                    // at four times the size
    std::set<QString> notHeld;      // lines found at both sizes that move further
    bool gradeHeld;
    const char* why;                // for what is not held
};

void PrintTo(const EnlargedCase& c, std::ostream* os) {
    *os << c.name << " x" << c.scale;
}

const EnlargedCase kEnlarged[] = {
    {"199210401.jpg", 4, true, true, {"RO"}, false,
     "at its own size the lines lie up to 1.8 px off the hand-measured ones (right outer 1.78 px), at four times within "
     "0.5 to 2.1 px (right outer 0.48 px): the right outer line moves 2.0 px, and with margins of 23 to 27 px the grade "
     "moves from 49 to 44 (the automatic branch grades 45)"},
    {"199221001.jpg", 4, true, true, {}, true, ""},
    {"sc03-mint-15r.jpg", 4, false, true, {}, false,
     "the automatic branch turns the picture by 1.03 degrees at its own size, by -0.47 at four times"},
    {"sc05-mint-25r.jpg", 4, true, true, {}, true, ""},
    {"sc07-mint-75r.jpg", 4, false, true, {}, false,
     "the automatic branch turns the picture by -0.44 degrees at its own size, by -1.24 at four times"},
    {"sc14-mint-5r.jpg", 4, false, false, {}, false,
     "the automatic branch turns the picture by 3.56 degrees at its own size, by 6.52 at four times: the stamp's sides "
     "then lean 3 degrees in the finder's picture, the right side's hole bottoms spread over 70 px, fewer than three "
     "lie near their mean, and the final perforation line is not fitted (\"Err: #210 LXP\")"},
    {"generated", 4, true, true, {}, true, ""},
    {"199221001.jpg", 8, true, true, {}, true, ""},
    {"generated", 8, true, true, {}, true, ""},
    {"generated cut", 8, true, true, {}, true, ""},
};

// What Magic Wand 2 gave on one picture: its lines in the pixels of the picture at its own size.
struct Wanded {
    bool placed = false;
    std::array<QLineF, 8> lines;
    int grade = 0;
    double turn = 0;  // the automatic branch's straightening, degrees
};

class MagicWand2OnEnlargedPictures : public orv::testing::ProgramWindows,
                                     public ::testing::WithParamInterface<EnlargedCase> {
protected:
    // Opens the picture `scale` times enlarged and clicks Magic Wand 2.
    Wanded openAndWand(const QImage& picture, int scale) {
        QImage scan = picture;
        if (scale != 1) {
            scan = picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scan.setDotsPerMeterX(picture.dotsPerMeterX() * scale);
            scan.setDotsPerMeterY(picture.dotsPerMeterY() * scale);
        }
        const QString path = QDir(folder.path()).filePath(QStringLiteral("scan%1.bmp").arg(scale));
        EXPECT_TRUE(scan.convertToFormat(QImage::Format_RGB32).save(path, "BMP"));
        Wanded out;
        prompter.clear();
        open(path);
        EXPECT_TRUE(grading().IsMarkupLoaded()) << prompter.titles().join(", ").toStdString();
        const auto map = orv::testing::MapMeasuredToSource(*session);
        if (!map) {
            ADD_FAILURE() << "no mapping to the file at " << scale << " times";
            return out;
        }
        out.turn = map->turnDegrees();
        if (!toolBox()) QTest::mouseClick(window->picture(QStringLiteral("imgTools")), Qt::LeftButton);
        QTest::mouseClick(toolBox()->tool(QStringLiteral("imgWand2")), Qt::LeftButton);
        out.placed = prompter.empty();
        for (int i = 0; i < 8; ++i) {
            const QLineF line = map->toSource(session->markup.Lines[i]);
            out.lines[size_t(i)] = QLineF(line.p1() / scale, line.p2() / scale);
        }
        out.grade = session->grading.ComputedGradeWhole;
        return out;
    }
};

TEST_P(MagicWand2OnEnlargedPictures, TheSameLinesAndGradeAsAtTheOwnSize) {
    const EnlargedCase& c = GetParam();
    if (orv::testing::kSanitizedBuild && c.scale > 4) GTEST_SKIP() << "a large picture: run in the normal build only";
    const QString name = QString::fromLatin1(c.name);
    QImage picture;
    if (name.startsWith(QLatin1String("generated"))) {
        orv::testing::SyntheticStampSpec spec = orv::testing::EndToEndStampSpec();
        spec.tiltDegrees = 0.9;
        spec.perforated = name == QLatin1String("generated");
        picture = orv::testing::MakeSyntheticStamp(spec).image;
    } else {
        const QString path = orv::testing::StampPhoto(name);
        if (path.isEmpty()) GTEST_SKIP() << "real photograph not found: " << name.toStdString();
        picture = QImage(path);
    }
    ASSERT_FALSE(picture.isNull());

    const Wanded own = openAndWand(picture, 1);
    ASSERT_TRUE(own.placed);
    const Wanded large = openAndWand(picture, c.scale);
    EXPECT_EQ(large.placed, c.placed) << (c.placed ? "Magic Wand 2 gave up" : "Magic Wand 2 places its lines now");
    if (!c.straightenedAlike) {
        EXPECT_GE(std::abs(large.turn - own.turn), kSameTurn)
            << "the automatic branch straightens both sizes alike now (" << own.turn << " and " << large.turn
            << " degrees): compare the lines; they were not compared because " << c.why;
        return;
    }
    ASSERT_LT(std::abs(large.turn - own.turn), kSameTurn);
    const auto missedHere = kMissed.find(name);
    for (int i = 0; i < 8; ++i) {
        const QString code = QString::fromLatin1(kCodes[i]);
        if (missedHere != kMissed.end() && missedHere->second.count(code)) continue;
        const double moved = orv::testing::AcrossDistance(large.lines[size_t(i)], own.lines[size_t(i)]);
        if (c.notHeld.count(code))
            EXPECT_GT(moved, kAcross) << kCodes[i] << " is held now (" << moved << " px); it was not because " << c.why;
        else
            EXPECT_LE(moved, kAcross) << kCodes[i] << " moved " << moved << " px";
    }
    if (c.gradeHeld)
        EXPECT_LE(std::abs(large.grade - own.grade), kGradeMoved) << own.grade << " at its own size";
    else
        EXPECT_GT(std::abs(large.grade - own.grade), kGradeMoved)
            << "the grade is held now (" << own.grade << ", " << large.grade << "); it was not because " << c.why;
}

INSTANTIATE_TEST_SUITE_P(Pictures, MagicWand2OnEnlargedPictures, ::testing::ValuesIn(kEnlarged),
                         [](const auto& info) {
                             std::string n = info.param.name + std::string("_x") + std::to_string(info.param.scale);
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace orv::finder
