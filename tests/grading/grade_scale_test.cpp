/*
 * Checks the grade scale: ticks and labels laid out for a container height, a marker standing on
 * the bottom line at 4 pixels per grade point, the green-to-red strip picture, and the frame
 * RenderGradeScale paints from a GradeScaleState and a look. The state is built up in order.
 * DrawGradeScale turns on the ticks, and PlaceGradeMarker adds the strip and the marker; before
 * either, the frame is only background. The last test checks that GradeScaleWidget paints the same
 * state it is given.
 */
#include "grading/grade_scale.h"

#include <gtest/gtest.h>

#include <QSet>

#include "foundation/colour.h"
#include "grading/grading_state.h"
#include "grading/recalculate.h"

namespace orv::grading {
namespace {

// Tick passes are told apart by their starting x: 25 for major, 30 for middle and 35 for minor
// ticks.
std::vector<TickMark> TicksOfPass(const std::vector<TickMark>& ticks, int x1) {
    std::vector<TickMark> out;
    for (const TickMark& t : ticks)
        if (t.x1 == x1) out.push_back(t);
    return out;
}

// On 400 pixels, major ticks fall every 40 (x 25 to 38), middle every 20 (to 40) and minor every 4
// (to 42), for 10 + 20 + 100 = 130. A TickMark reads {y, x1, x2}, and no pass has a tick at y 0.
TEST(GradeScale, TicksOnA400PixelContainer) {
    const auto ticks = GradeScaleTicks(400);
    const auto major = TicksOfPass(ticks, 25), middle = TicksOfPass(ticks, 30), minor = TicksOfPass(ticks, 35);
    ASSERT_EQ(major.size(), 10u);
    EXPECT_EQ(major.front(), (TickMark{40, 25, 38}));
    EXPECT_EQ(major.back(), (TickMark{400, 25, 38}));
    ASSERT_EQ(middle.size(), 20u);
    EXPECT_EQ(middle.front(), (TickMark{20, 30, 40}));
    ASSERT_EQ(minor.size(), 100u);
    EXPECT_EQ(minor.front(), (TickMark{4, 35, 42}));
    EXPECT_EQ(minor.back(), (TickMark{400, 35, 42}));
    EXPECT_EQ(ticks.size(), 130u);
}

// Only the minor pass and the "0" label follow the height: the last minor tick reaches 500, and
// "0" sits 12 pixels above the bottom (488).
TEST(GradeScale, TallerContainerGetsMoreTicksAndMovesOnlyTheZero) {
    const auto ticks = GradeScaleTicks(500);
    EXPECT_EQ(TicksOfPass(ticks, 35).back().y, 500);
    const auto texts = GradeScaleTexts(500);
    EXPECT_EQ(texts.back().text, "0");
    EXPECT_EQ(texts.back().rect, QRect(0, 488, 20, 15));
    EXPECT_EQ(texts[2].rect, QRect(0, 34, 20, 15));  // "90" keeps the 400-pixel layout
}

// Numbers and grade words alternate from "100", 21 texts in all, and the words keep their trailing
// spaces. Words start at x 5, numbers at x 0, and every rect is 15 pixels tall.
TEST(GradeScale, NumbersAndWordsExactly) {
    const auto texts = GradeScaleTexts(400);
    QStringList numbers, words;
    for (const ScaleText& t : texts) (t.isWord ? words : numbers) << t.text;
    EXPECT_EQ(numbers, (QStringList{"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"}));
    EXPECT_EQ(words, (QStringList{"Gem  ", "XF", "VF", "F", "VG-F ", "VG   ", "G-VG ", "Good ", "Fair ", "Poor "}));
    EXPECT_EQ(texts[0].rect, QRect(0, 0, 20, 15));
    EXPECT_EQ(texts[1].rect, QRect(5, 0, 25, 15));
    EXPECT_EQ(texts[3].rect, QRect(5, 34, 35, 15));    // "XF"
    EXPECT_EQ(texts[18].rect, QRect(0, 354, 20, 15));  // "10"
    EXPECT_EQ(texts.back().rect, QRect(0, 388, 20, 15));
}

// Height is grade × 4 and top is 400 minus the height, so the marker grows upward from the bottom
// line: 67 gives 268 and 132.
TEST(GradeScale, MarkerStandsOnTheBottomLine) {
    struct Case {
        int16_t grade, height, top;
    } cases[] = {{0, 0, 400}, {85, 340, 60}, {100, 400, 0}, {67, 268, 132}};
    for (const Case& c : cases) {
        GradeScaleState s;
        PlaceGradeMarker(s, c.grade);
        EXPECT_EQ(s.markerHeight, c.height) << c.grade;
        EXPECT_EQ(s.markerTop, c.top) << c.grade;
        EXPECT_TRUE(s.shown);
        EXPECT_TRUE(s.drawn);
    }
}

// Rows 0 to 183 are solid green. From row 184, red rises and green falls until row 399 is pure
// red, and red never decreases going down.
TEST(GradeScale, PictureShadesFromGreenToRed) {
    const QImage img = GradeScalePicture();
    ASSERT_EQ(img.size(), QSize(40, 400));
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 128, 0));
    EXPECT_EQ(img.pixel(39, 183), qRgb(0, 128, 0));
    EXPECT_EQ(img.pixel(0, 184), qRgb(1, 128, 0));
    EXPECT_EQ(img.pixel(0, 250), qRgb(87, 84, 0));
    EXPECT_EQ(img.pixel(0, 300), qRgb(148, 53, 0));
    EXPECT_EQ(img.pixel(0, 350), qRgb(202, 27, 0));
    EXPECT_EQ(img.pixel(0, 399), qRgb(255, 0, 0));
    for (int row = 185; row < 400; ++row) EXPECT_GE(qRed(img.pixel(0, row)), qRed(img.pixel(0, row - 1)));
}

TEST(GradeScale, RenderedFrame) {
    // White backgrounds make any tick, strip or marker pixel stand out. The checks at x 24 and 43
    // pin the tick ends, and (35, 5) shows nothing drawn between minor positions.
    GradeScaleLook look;
    look.containerBackground = Qt::white;
    look.text = Qt::black;
    look.stripBackground = Qt::white;
    look.marker = QColor(10, 20, 30);
    GradeScaleState state;
    const QSize size(117, 400);

    const QImage empty = RenderGradeScale(size, state, look);  // before start-up draws it
    EXPECT_EQ(empty.pixel(30, 40), qRgb(255, 255, 255));

    DrawGradeScale(state);
    const QImage scale = RenderGradeScale(size, state, look);
    EXPECT_EQ(FromQRgb(scale.pixel(25, 40)), kBlue);
    EXPECT_EQ(FromQRgb(scale.pixel(38, 80)), kBlue);
    EXPECT_EQ(FromQRgb(scale.pixel(30, 20)), kBlue);
    EXPECT_EQ(FromQRgb(scale.pixel(42, 4)), kBlue);
    EXPECT_EQ(FromQRgb(scale.pixel(24, 40)), kWhite);
    EXPECT_EQ(FromQRgb(scale.pixel(43, 4)), kWhite);
    EXPECT_EQ(FromQRgb(scale.pixel(35, 5)), kWhite);
    EXPECT_EQ(scale.pixel(53, 300), qRgb(255, 255, 255));  // no strip until a grade is put on the scale

    PlaceGradeMarker(state, 85);
    const QImage marked = RenderGradeScale(size, state, look);
    // The strip sits 2 pixels above the container and its picture one more: picture row r at y r - 3.
    EXPECT_EQ(marked.pixel(kStripLeft, 100), GradeScalePicture().pixel(0, 103));
    // The marker top is shifted by kStripTop like the strip, and its last row is 397. No marker
    // pixel is one row above or one column past kMarkerWidth.
    EXPECT_EQ(marked.pixel(kStripLeft + kMarkerLeft, 60 + kStripTop), look.marker.rgb());
    EXPECT_EQ(marked.pixel(kStripLeft + kMarkerLeft + kMarkerWidth - 1, 397), look.marker.rgb());
    EXPECT_NE(marked.pixel(kStripLeft + kMarkerLeft, 60 + kStripTop - 1), look.marker.rgb());
    EXPECT_NE(marked.pixel(kStripLeft + kMarkerLeft + kMarkerWidth, 200), look.marker.rgb());
}

}  // namespace
}  // namespace orv::grading

#include "grading/ui/grade_scale_widget.h"

namespace orv::grading {
namespace {

// The widget paints from the state it holds, with the palette's Button colour as the marker.
// Changing the state and calling update is enough to show the marker.
TEST(GradeScaleWindow, ShowsTheMarkerOfTheState) {
    GradingState g;
    GradeScaleWidget widget(g.scale);
    widget.resize(117, 400);
    widget.show();
    EXPECT_EQ(widget.objectName(), "picScaleContainer2");
    PlaceGradeMarker(g.scale, 100);
    widget.update();
    const QImage shown = widget.grab().toImage();
    const QRgb marker = widget.palette().color(QPalette::Button).rgb();
    EXPECT_EQ(shown.pixel(kStripLeft + kMarkerLeft + 2, 10), marker);
    EXPECT_EQ(FromQRgb(shown.pixel(25, 40)), kBlue);
}

}  // namespace
}  // namespace orv::grading
