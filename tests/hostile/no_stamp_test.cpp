// A picture in which there is no stamp to find, or a stamp without a design, ends "Not Graded", said in words, instead
// of being given a grade: before, a blank or paper-only picture was graded "XF 85" with a design of 43.6 x 52.1 mm,
// noise "VG-F 62", and a blank card on a dark background "XF 85".
#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <array>

#include "design_edges/design_edges_state.h"
#include "grading/automatic_branch.h"
#include "grading/grading_run.h"
#include "opened_pictures.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv {
namespace {

constexpr int16_t kTolerance = 80;  // the background tolerance every run starts with

QImage Noise(int w, int h, bool grey, uint32_t seed) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int v = rng.bounded(256);
            row[x] = grey ? qRgb(v, v, v) : qRgb(v, rng.bounded(256), rng.bounded(256));
        }
    }
    return img;
}

// The stamp alone, cut out inside its perforations: paper to every edge.
QImage CroppedInsideTheStamp() {
    const testing::SyntheticStamp stamp = testing::MakeSyntheticStamp(testing::EndToEndStampSpec());
    const QRectF paper(stamp.truth.outerCorners[0], stamp.truth.outerCorners[3]);
    return stamp.image.copy(paper.toRect().adjusted(12, 12, -12, -12));
}

TEST(DarkSurround, TellsPicturesWithAStampFromPicturesWithout) {
    testing::SyntheticStampSpec grey = testing::EndToEndStampSpec();
    grey.greyBacking = true;
    testing::SyntheticStampSpec tight = testing::EndToEndStampSpec();
    tight.surround = 2;
    struct Case {
        const char* what;
        QImage picture;
        bool surround;
    };
    const Case cases[] = {
        {"all white", testing::MakeUniformPicture(540, 640, 255, 255, 255), false},
        {"all paper", testing::MakeUniformPicture(540, 640, 238, 228, 200), false},
        {"mid grey", testing::MakeUniformPicture(540, 640, 128, 128, 128), false},
        {"colour noise", Noise(540, 640, false, 7), false},
        {"grey noise (a third of it near black)", Noise(540, 640, true, 8), false},
        {"stamp cut out inside its edges", CroppedInsideTheStamp(), false},
        {"stamp on a grey backing card", testing::MakeSyntheticStamp(grey).image, false},
        {"an empty picture", QImage(), false},
        {"generated stamp", testing::MakeSyntheticStamp(testing::EndToEndStampSpec()).image, true},
        {"stamp with two pixels of surround", testing::MakeSyntheticStamp(tight).image, true},
        {"just above the tolerance", testing::MakeUniformPicture(40, 40, 81, 0, 0), false},
        {"at the tolerance", testing::MakeUniformPicture(40, 40, 80, 80, 80), true},
        {"1 x 1 black", testing::MakeUniformPicture(1, 1, 0, 0, 0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(grading::PictureHasDarkSurround(c.picture, kTolerance), c.surround) << c.what;

    // Half the edge dark is enough: a stamp touching two sides of the picture.
    QImage half = testing::MakeUniformPicture(100, 100, 10, 10, 10);
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x) half.setPixel(x, y, qRgb(230, 220, 200));
    EXPECT_TRUE(grading::PictureHasDarkSurround(half, kTolerance));
    half.setPixel(49, 0, qRgb(230, 220, 200));
    half.setPixel(49, 99, qRgb(230, 220, 200));
    EXPECT_FALSE(grading::PictureHasDarkSurround(half, kTolerance));
}

// Every real photograph beside the checkout has its stamp on a dark background (some cut close to the teeth).
TEST(DarkSurround, EveryRealPhotographHasOne) {
    const QDir folder(QStringLiteral(ORV_SOURCE_DIR) + "/../shared/testdata/stamps");
    const QStringList photos = folder.entryList({"*.jpg", "*.bmp"}, QDir::Files);
    if (photos.isEmpty()) GTEST_SKIP() << "no real photographs at " << folder.absolutePath().toStdString();
    for (const QString& name : photos) {
        const QImage photo(folder.filePath(name));
        ASSERT_FALSE(photo.isNull()) << name.toStdString();
        EXPECT_TRUE(grading::PictureHasDarkSurround(photo, kTolerance)) << name.toStdString();
    }
}

class NoStamp : public testing::OpenedPictures {};

// A plain card on the dark background, nothing printed on it: the stamp's edges are there, a design is not. Before,
// every side fell back to a line 12 pixels inside its edge and the card was graded "XF 85".
QImage BlankCard(QRgb paper, int texture, uint32_t seed) {
    QRandomGenerator rng(seed);
    QImage card(700, 800, QImage::Format_RGB32);
    const auto noisy = [&](int v, int spread) {
        return std::clamp(v + int(rng.bounded(2 * spread + 1)) - spread, 0, 255);
    };
    for (int y = 0; y < card.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(card.scanLine(y));
        for (int x = 0; x < card.width(); ++x) {
            const bool onCard = x >= 150 && x < 550 && y >= 150 && y < 650;
            const int dark = noisy(14, 4);
            row[x] =
                onCard ? qRgb(noisy(qRed(paper), texture), noisy(qGreen(paper), texture), noisy(qBlue(paper), texture))
                       : qRgb(dark, dark, dark + 2);
        }
    }
    return card;
}

// Only a stamp on which no side found its design edge is no measurement; one side found is a grade (the others'
// lines are written down as the rules give them).
TEST(NoDesign, OnlyWhenEverySideFellBack) {
    const std::array<bool, 4> cases[] = {
        {true, true, true, true}, {false, true, true, true}, {true, true, true, false}, {false, false, false, false}};
    for (const auto& fallback : cases) {
        design_edges::DesignEdgesState state;
        state.InnerFallbackUsed = fallback;
        EXPECT_EQ(grading::NoDesignFound(state), fallback == cases[0]);
    }
}

TEST_F(NoStamp, BlankPaperNoiseAndABlankCardEndNotGradedAndSaySo) {
    struct Case {
        const char* name;
        QImage picture;
        QString why;
    };
    const Case cases[] = {
        {"white.bmp", testing::MakeUniformPicture(540, 640, 255, 255, 255), grading::kNoStampFoundText},
        {"paper.bmp", testing::MakeUniformPicture(540, 640, 238, 228, 200), grading::kNoStampFoundText},
        {"noise.bmp", Noise(540, 640, false, 3), grading::kNoStampFoundText},
        {"grey-noise.bmp", Noise(540, 640, true, 4), grading::kNoStampFoundText},
        {"cut-out.bmp", CroppedInsideTheStamp(), grading::kNoStampFoundText},
        {"white card.bmp", BlankCard(qRgb(250, 250, 250), 3, 1), grading::kNoDesignFoundText},
        {"cream card.bmp", BlankCard(qRgb(238, 228, 200), 3, 2), grading::kNoDesignFoundText},
        {"grey card.bmp", BlankCard(qRgb(200, 200, 200), 3, 3), grading::kNoDesignFoundText},
        {"flat white card.bmp", BlankCard(qRgb(245, 245, 245), 0, 4), grading::kNoDesignFoundText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openBmp(c.picture, c.name), QStringList{grading::kNotGradedTitle});
        EXPECT_EQ(run.prompter.last().lines, (QStringList{"Err: #999 - This image can not be graded", c.why}));
        Session& s = run.session;
        EXPECT_FALSE(s.grading.GradingCompleted);
        EXPECT_TRUE(s.grading.panel.lblVorantPlus.isEmpty());
        EXPECT_TRUE(s.grading.panel.lblHorizMM.isEmpty());
        EXPECT_FALSE(run.program.grading().IsMarkupLoaded());
        EXPECT_EQ(s.status.ErrorFlag, 0);
        EXPECT_TRUE(s.status.FailureDetail.isEmpty());
    }
    // A stamp opened next is graded as ever.
    EXPECT_TRUE(openBmp(testing::MakeSyntheticStamp(testing::EndToEndStampSpec()).image, "stamp.bmp").isEmpty())
        << run.prompter.last().text().toStdString();
    EXPECT_TRUE(run.session.grading.GradingCompleted);
    EXPECT_FALSE(run.session.grading.panel.lblVorantPlus.isEmpty());
    EXPECT_FALSE(grading::NoDesignFound(run.session.designEdges));
}

}  // namespace
}  // namespace orv
