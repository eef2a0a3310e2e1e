// The six real photographs beside the checkout as regression cases. Their eight lines were measured by hand on the
// photographs (tests/real_photos/reference.json says how, with each line's uncertainty); each photograph is graded
// as a user grades it, and every line must be where the reference file says the program puts it today: within the
// tolerance where the program is right, beyond it where a rule of the finders fails on that photograph (the file
// says which rule and why). The photographs are read from where they lie, never copied into the repository; a
// missing one is skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "support/graded_main_window.h"
#include "support/source_mapping.h"
#include "support/synthetic_stamp.h"
#include "support/test_data.h"

namespace orv::testing {
namespace {

const char* const kCodes[8] = {"LO", "RO", "TO", "BO", "LI", "RI", "TI", "BI"};
const char* const kPhotos[6] = {"199210401.jpg",     "199221001.jpg",     "sc03-mint-15r.jpg",
                                "sc05-mint-25r.jpg", "sc07-mint-75r.jpg", "sc14-mint-5r.jpg"};

QJsonObject Reference() {
    QFile file(TestDataFile(QStringLiteral("real_photos/reference.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QLineF LineOf(const QJsonObject& line) {
    return {line[QStringLiteral("x1")].toDouble(), line[QStringLiteral("y1")].toDouble(),
            line[QStringLiteral("x2")].toDouble(), line[QStringLiteral("y2")].toDouble()};
}

// The reference file itself: every photograph with its eight lines, an uncertainty and a verdict for each, a reason
// for every wrong line, and lines that make a stamp (each inner line inside its outer line).
TEST(RealPhotoReference, HoldsEightMeasuredLinesPerPhotograph) {
    const QJsonObject ref = Reference();
    ASSERT_FALSE(ref.isEmpty());
    EXPECT_GT(ref[QStringLiteral("tolerancePixels")].toDouble(), 0);
    for (const QString& key : {QStringLiteral("method"), QStringLiteral("uncertainty"), QStringLiteral("coordinates")})
        EXPECT_FALSE(ref[key].toString().isEmpty()) << key.toStdString();
    const QJsonObject photos = ref[QStringLiteral("photos")].toObject();
    ASSERT_EQ(photos.size(), 6);
    for (const char* name : kPhotos) {
        SCOPED_TRACE(name);
        const QJsonObject photo = photos[QLatin1String(name)].toObject();
        const QJsonObject lines = photo[QStringLiteral("lines")].toObject();
        ASSERT_EQ(lines.size(), 8);
        for (const char* code : kCodes) {
            const QJsonObject line = lines[QLatin1String(code)].toObject();
            EXPECT_GE(line[QStringLiteral("uncertainty")].toDouble(), 0.5) << code;
            const QString verdict = line[QStringLiteral("program")].toString();
            EXPECT_TRUE(verdict == QLatin1String("right") || verdict == QLatin1String("wrong")) << code;
            if (verdict == QLatin1String("wrong")) {
                EXPECT_FALSE(line[QStringLiteral("why")].toString().isEmpty()) << code;
            }
        }
        auto line = [&](const char* code) { return LineOf(lines[QLatin1String(code)].toObject()); };
        EXPECT_GT(line("LI").center().x(), line("LO").center().x());
        EXPECT_LT(line("RI").center().x(), line("RO").center().x());
        EXPECT_GT(line("TI").center().y(), line("TO").center().y());
        EXPECT_LT(line("BI").center().y(), line("BO").center().y());
    }
}

class RealPhotographs : public ::testing::TestWithParam<const char*> {};

TEST_P(RealPhotographs, LinesAreWhereTheReferenceSays) {
    const QString name = QString::fromLatin1(GetParam());
    const QString path = StampPhoto(name);
    if (path.isEmpty()) GTEST_SKIP() << "real photograph not found: " << name.toStdString();
    const QJsonObject ref = Reference();
    const QJsonObject photo = ref[QStringLiteral("photos")].toObject()[name].toObject();
    ASSERT_FALSE(photo.isEmpty()) << "no reference for " << name.toStdString();
    const double tolerance = ref[QStringLiteral("tolerancePixels")].toDouble();

    GradedMainWindow program;
    ASSERT_EQ(photo[QStringLiteral("outcome")].toString(), QStringLiteral("graded"));
    ASSERT_TRUE(program.open(path) && program.prompter.empty())
        << program.prompter.titles().join(QStringLiteral(", ")).toStdString();
    const auto found = LinesInFile(program.session);
    ASSERT_TRUE(found.has_value()) << "the lines cannot be carried back onto the photograph";

    const QJsonObject lines = photo[QStringLiteral("lines")].toObject();
    for (int i = 0; i < 8; ++i) {
        const QJsonObject line = lines[QLatin1String(kCodes[i])].toObject();
        const double allowed = tolerance + line[QStringLiteral("uncertainty")].toDouble();
        const double error = AcrossDistance((*found)[i], LineOf(line));
        if (line[QStringLiteral("program")].toString() == QLatin1String("wrong")) {
            EXPECT_GT(error, allowed) << kCodes[i] << " is no longer wrong (" << error
                                      << " px): the reference file says why it was; update it";
        } else {
            EXPECT_LE(error, allowed) << kCodes[i] << " off by " << error << " px";
        }
    }
    // No outer line lies on the photograph's edge, not even where the photograph cuts the teeth.
    EXPECT_EQ(program.session.grading.panel.SideOnPictureEdge, (std::array<bool, 4>{}));
    EXPECT_FALSE(program.window->statusPanel(5)->isVisibleTo(program.window));
}

// A photograph cropped tight, through the stamp's edge on one side (and, for the first, only through its teeth, as
// the photograph's own edges already cut them): the side whose outer line the program lays on the picture's edge is
// marked, and that line is off the stamp's edge by more than the reference allows; nothing else is marked.
TEST(RealPhotographsCroppedTight, TheSideCutByTheCropIsMarked) {
    const QJsonObject ref = Reference();
    struct Crop {
        const char* photo;
        QRect kept;  // of the photograph
        const char* marked;
    };
    const Crop crops[] = {
        {"199210401.jpg", QRect(5, 0, 636, 440), ""},       // the teeth cut 5 pixels deeper, hole bottoms 5 in
        {"sc14-mint-5r.jpg", QRect(22, 0, 315, 367), "L"},  // across the tilted left side
        {"sc03-mint-15r.jpg", QRect(0, 0, 300, 367), "R"},  // through the right margin
        {"199221001.jpg", QRect(0, 16, 644, 471), "T"},     // 6 pixels into the top margin
        {"sc05-mint-25r.jpg", QRect(0, 0, 346, 345), "B"},  // across the tilted bottom side
    };
    for (const Crop& c : crops) {
        SCOPED_TRACE(c.photo);
        const QString path = StampPhoto(QString::fromLatin1(c.photo));
        if (path.isEmpty()) GTEST_SKIP() << "real photograph not found: " << c.photo;
        GradedMainWindow program;
        const QString cropped = QDir(program.folder()).filePath(QStringLiteral("cropped.bmp"));
        ASSERT_TRUE(QImage(path).copy(c.kept).save(cropped));
        ASSERT_TRUE(program.open(cropped) && program.prompter.empty())
            << program.prompter.titles().join(QStringLiteral(", ")).toStdString();
        const auto& marked = program.session.grading.panel.SideOnPictureEdge;
        std::string sides;
        for (size_t i = 0; i < marked.size(); ++i)
            if (marked[i]) sides += "LRTB"[i];
        EXPECT_EQ(sides, c.marked);
        const auto found = LinesInFile(program.session);
        ASSERT_TRUE(found.has_value());
        const QJsonObject photo = ref[QStringLiteral("photos")].toObject()[QLatin1String(c.photo)].toObject();
        for (size_t i = 0; i < marked.size(); ++i) {
            if (!marked[i]) continue;
            const QJsonObject line = photo[QStringLiteral("lines")].toObject()[QLatin1String(kCodes[i])].toObject();
            const double allowed =
                ref[QStringLiteral("tolerancePixels")].toDouble() + line[QStringLiteral("uncertainty")].toDouble();
            EXPECT_GT(AcrossDistance((*found)[i], LineOf(line).translated(-c.kept.topLeft())), allowed) << kCodes[i];
        }
    }
}

// A scan at a higher resolution is straightened by the same angle. Each photograph, and a generated stamp, is
// enlarged two and four times with a smooth filter (a scan at that resolution) and graded through File > Open: the
// automatic branch turns it by the angle it turns the picture at its own size, to within a tenth of a degree.
//
// Where it does not, the case says why and holds that the turns differ, so that it says when they agree. On four of
// the photographs the stamp lies on a dark grey surround, not a black one: up to two thirds of the surround's pixels
// along the picture's edges are brighter than the near-black tolerance (60). The edge samples of the straightening
// then stop on surround pixels where the noise is bright, and the four sides' tilts differ by one to several
// degrees, so that the side taken by the angle choice follows the noise. How much of that noise reaches the samples
// depends on the resolution: at the picture's own size a bright speck of one pixel is blended with its dark
// neighbours by the trial turn and the top samples' confirmation passes over it, enlarged it covers several pixels
// and stops the sample. What differs is the surround. On a black surround the one figure of the straightening tied to
// the picture's size, the five pixels by which the edge samples keep off the stamp's corners, moves the angle by
// 0.03 to 0.05 degrees at four times, well inside the bound.
struct Straightening {
    const char* name;  // a photograph or "generated"
    bool held;         // at two and four times
    const char* why;   // for what is not held
};

const Straightening kStraightenings[] = {
    {"199210401.jpg", true, ""},
    {"199221001.jpg", true, ""},
    {"generated", true, ""},
    {"sc03-mint-15r.jpg", false,
     "grey surround: 1.03 degrees at its own size (the stamp's printed frame says about 0.8), -0.27 at two times, "
     "-0.47 at four"},
    {"sc05-mint-25r.jpg", false, "grey surround: -1.75 degrees at its own size, -1.90 at two times, -2.09 at four"},
    {"sc07-mint-75r.jpg", false,
     "grey surround: -0.44 degrees at its own size, -1.21 at two times, -1.24 at four; the stamp's printed frame "
     "says about +2.2, so the turn is wrong at every size"},
    {"sc14-mint-5r.jpg", false,
     "grey surround, the stamp cut by the picture's top edge: 3.56 degrees at its own size (the stamp's printed "
     "frame says about 4.2), 4.82 at two times, 6.52 at four"},
};

void PrintTo(const Straightening& c, std::ostream* os) {
    *os << c.name;
}

constexpr double kSameAngle = 0.1;  // degrees

class StraightenedAtEveryResolution : public ::testing::TestWithParam<Straightening> {};

TEST_P(StraightenedAtEveryResolution, ByTheAngleOfThePictureAtItsOwnSize) {
    const Straightening& c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    QImage picture;
    if (name == QLatin1String("generated")) {
        SyntheticStampSpec spec = EndToEndStampSpec();
        spec.tiltDegrees = 0.9;
        picture = MakeSyntheticStamp(spec).image;
    } else {
        const QString path = StampPhoto(name);
        if (path.isEmpty()) GTEST_SKIP() << "real photograph not found: " << name.toStdString();
        picture = QImage(path);
    }
    ASSERT_FALSE(picture.isNull());
    const auto turnAt = [&](int scale) -> std::optional<double> {
        QImage scan = picture;
        if (scale != 1) {
            scan = picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scan.setDotsPerMeterX(picture.dotsPerMeterX() * scale);
            scan.setDotsPerMeterY(picture.dotsPerMeterY() * scale);
        }
        GradedMainWindow program;
        const QString path = QDir(program.folder()).filePath(QStringLiteral("scan.bmp"));
        if (!scan.convertToFormat(QImage::Format_RGB32).save(path, "BMP")) return std::nullopt;
        if (!program.open(path) || !program.prompter.empty()) return std::nullopt;
        const auto map = MapMeasuredToSource(program.session);
        if (!map) return std::nullopt;
        return map->turnDegrees();
    };
    const auto own = turnAt(1);
    ASSERT_TRUE(own.has_value());
    for (int scale : {2, 4}) {
        SCOPED_TRACE(::testing::Message() << scale << " times");
        const auto large = turnAt(scale);
        ASSERT_TRUE(large.has_value()) << "not graded";
        if (c.held)
            EXPECT_LE(std::abs(*large - *own), kSameAngle) << *own << " degrees at its own size, " << *large;
        else
            EXPECT_GT(std::abs(*large - *own), kSameAngle)
                << "straightened alike now (" << *own << " and " << *large << " degrees); it was not because " << c.why;
    }
}

INSTANTIATE_TEST_SUITE_P(Photographs, StraightenedAtEveryResolution, ::testing::ValuesIn(kStraightenings),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

INSTANTIATE_TEST_SUITE_P(Photographs, RealPhotographs, ::testing::ValuesIn(kPhotos), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

}  // namespace
}  // namespace orv::testing
