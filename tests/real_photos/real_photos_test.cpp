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
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <array>
#include <string>

#include "support/graded_main_window.h"
#include "support/source_mapping.h"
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
    const QString path = QDir(StampPhotosFolder()).filePath(name);
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "real photograph not found: " << path.toStdString();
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
        const QString path = QDir(StampPhotosFolder()).filePath(QString::fromLatin1(c.photo));
        if (!QFileInfo::exists(path)) GTEST_SKIP() << "real photograph not found: " << path.toStdString();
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

INSTANTIATE_TEST_SUITE_P(Photographs, RealPhotographs, ::testing::ValuesIn(kPhotos), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

}  // namespace
}  // namespace orv::testing
