#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry.h"
#include "grading/result_panel.h"
#include "outer_edges/deskew_state.h"

namespace orv::grading {

// One named grade band; a value belongs to it when Low <= value <= High.
struct GradeRange {
    QString Name;
    double Low = 0;
    double High = 0;
    friend bool operator==(const GradeRange&, const GradeRange&) = default;
};

// The rows of the grade file "grades.dat", in file order (row 0 first). Filled once at start-up.
using GradeTable = std::vector<GradeRange>;

// Margin sides in the order the measurement walks them.
enum MarginSide { kLeftSide = 0, kRightSide, kTopSide, kBottomSide, kSideCount };

// The marker of the vertical grade scale (the rectangle linGrade2 inside the strip picGScale2), in pixels of the
// strip; the marker stands on y = 400 and reaches up by its height.
struct GradeScaleState {
    bool shown = false;         // strip, scale picture and marker made visible by ScaleAdjustedGrade
    int16_t markerHeight = 36;  // as designed until the first grade is put on the scale
    int16_t markerTop = 363;
    bool drawn = false;  // the ticks, numbers and words have been drawn (start-up and every marker change)
};

// What the measurement needs from windows and subsystems that are not plain state here. The main window and the
// markup window set these once; a missing callback is treated as described on each line.
struct GradingHooks {
    // Text of the resolution box txtResolution (dots per inch); missing: empty.
    std::function<QString()> resolutionText;
    // AdjustmentsActive and AdjustmentSum of the grade adjustments; missing: not active.
    std::function<bool()> adjustmentsActive;
    std::function<double()> adjustmentSum;
    // The hourglass pointer on the main window (true) or the normal pointer (false).
    std::function<void(bool)> setBusyPointer;
    // EnableMainCommands of the main window.
    std::function<void()> enableMainCommands;
    // Unload the markup window and the source-picture window (when the picture resources ran out).
    std::function<void()> unloadMarkupWindows;
    // Called after every recalculation, whatever its outcome, so that the windows show the new state.
    std::function<void()> resultsChanged;
    // The grade scale's marker changed (ScaleAdjustedGrade, TakeGradeOffScale): the main window repaints the scale.
    std::function<void()> gradeScaleChanged;
};

// Flags and results of the grading run and the measurement model.
struct GradingState {
    GradeTable gradeTable;  // the GradeTable, filled at start-up from "grades.dat"
    ResultPanel panel;      // the result labels of the main window

    // Line capture (16-bit pixels of the picture on show). The right, top and bottom lines of the CurrentLineSet
    // are the markup LineTable's own entries; its left outer line is held in the outer-edge EdgePointPair, and its
    // left inner line here.
    LineEnds LeftInnerLineCopy;                // current left inner line
    std::array<LineEnds, 8> SavedLineTable{};  // the lines at 100 %, indexed by markup::LineIndex

    // Margin measurement.
    std::array<LineEnds, 8> AreaLines{};                  // indexed by markup::LineIndex
    std::array<std::array<int32_t, 2>, 4> AreaCorners{};  // P1..P4 (x, y) of the quadrilateral measured last
    int32_t ScanHitCount = 0;
    std::array<double, kSideCount> MarginMeasures{};  // mean margin widths, pixels of the picture on show
    int32_t OuterArea = 0;
    int32_t InnerArea = 0;

    // Computed and adjusted grade.
    double ComputedGrade = 0;
    QString ComputedGradeName;
    int16_t ComputedGradeWhole = 0;
    double AdjustedGrade = 0;
    QString AdjustedGradeName;
    double AdjustedGradeShown = 0;

    // Zoom: the text of the main window's hidden zoom box ddlZoom ("100 %", "200 %", "300 %"; its design text
    // "Zoom In" means 100 %) and the zoom last applied. Whether the picture is enlarged is the markup state's.
    QString ddlZoomText = QStringLiteral("Zoom In");
    QString PreviousZoom;

    // Where the picture as loaded lies in the measured picture, set by the automatic branch once the picture is
    // straightened and framed; the recalculation marks the sides whose outer line lies on its edge.
    outer_edges::PictureOutline PictureEdge;

    bool UserRecalculated = false;
    bool GradingCompleted = false;
    bool MagicCancelMode = false;
    // Set by Magic Wands 1 and 3 just before their re-run and cleared at its end: while it is set the markup window
    // keeps its place when it is laid out.
    bool WandRerun = false;
    // The hidden label lblM1: the mean brightness of picM1 as MagicButton1 last wrote it.
    QString lblM1;

    GradeScaleState scale;

    // Status-bar text left by a recalculation the user started and that failed; empty otherwise.
    QString recalcStatusText;

    // The Default Image Directory of the preferences that the automatic saving last found missing and said so: the
    // user is told once per session and folder that the pictures go to "UserData" instead.
    QString toldMissingImageFolder;

    GradingHooks hooks;
};

}  // namespace orv::grading
