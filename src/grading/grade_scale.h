#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

namespace orv::grading {

struct GradeScaleState;
struct GradingState;

// The layout of the frame "Grade", in pixels of the container picScaleContainer2 (117 x 400 as designed):
// numbers at x 0..19, ticks at x 25..42, the strip picGScale2 at x 44 (20 wide, 2 above the container's top) with
// the marker 5 wide at x 7 inside it, and the words picture picWords at x 66.
constexpr int kScaleHeight = 400;  // a grade g sits at 400 - 4 g
constexpr int kStripLeft = 44;
constexpr int kStripTop = -2;
constexpr int kStripWidth = 20;
constexpr int kStripPictureTop = -1;  // imgGrade2 inside the strip
constexpr int kMarkerLeft = 7;        // linGrade2 inside the strip
constexpr int kMarkerWidth = 5;
constexpr int kWordsLeft = 66;
constexpr int kWordsWidth = 44;
constexpr int kWordsHeight = 398;

// One tick: a one-pixel horizontal line from x1 to x2, both included.
struct TickMark {
    int y = 0;
    int x1 = 0;
    int x2 = 0;
    friend bool operator==(const TickMark&, const TickMark&) = default;
};

// The ticks for a container `containerHeight` pixels high, in drawing order (every 40, 20 and 4 pixels; later
// ones draw over earlier ones).
std::vector<TickMark> GradeScaleTicks(int containerHeight);

// One text of the scale. Numbers go into the container right-aligned, words into picWords left-aligned; `rect` is
// in the coordinates of the picture the text goes into.
struct ScaleText {
    QString text;
    QRect rect;
    bool isWord = false;
};

// The numbers 100 .. 10 with the words "Gem  " .. "Poor ", then "0" at 12 pixels above the container's bottom.
std::vector<ScaleText> GradeScaleTexts(int containerHeight);

// The scale bar picture imgGrade2: 40 x 400, one colour a row, green for the upper grades shading to red.
QImage GradeScalePicture();

// Colours and font of the scale; the defaults follow the application palette.
struct GradeScaleLook {
    QColor containerBackground;
    QColor text;  // window-text foreground of the container and the words
    QColor stripBackground;
    QColor marker;  // button face
    QFont font;
    static GradeScaleLook FromApplication();
};

// DrawGradeScale: the container is shown with its ticks, numbers and words.
void DrawGradeScale(GradeScaleState& scale);

// The marker for a grade (0 to 100): height grade / 100 x 400 rounded halves to even, standing on y = 400; the
// scale is drawn and the strip, its picture and the marker are shown.
void PlaceGradeMarker(GradeScaleState& scale, int16_t grade);

// ScaleAdjustedGrade: the marker placed for a grade, and the main window told to show it (GradingHooks::
// gradeScaleChanged). Every grade put on the scale goes through here, so the scale on screen follows every
// recalculation, re-run, zoom, adjustment and grading run.
void ScaleAdjustedGrade(GradingState& grading, int16_t grade);

// The scale as start-up draws it, without the strip and the marker: a picture without a grade (a new picture being
// graded, one that could not be graded) shows no grade, not the one of the picture before.
void TakeGradeOffScale(GradingState& grading);

// The whole frame as the user sees it, into a picture of the container's size.
QImage RenderGradeScale(QSize containerSize, const GradeScaleState& scale, const GradeScaleLook& look);

}  // namespace orv::grading
