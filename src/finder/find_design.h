#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "finder/finder_context.h"
#include "finder/side_canvas.h"
#include "markup/markup_state.h"

// The alternative finder behind Magic Wand 2: its driver, which runs the stages over the four sides, each handled as
// the left side of the picture turned by clockwise quarter turns (L, B, R, T after 0, 1, 2, 3 turns), completes the
// outer lines edge to edge and hands the eight lines of its finished picture to the markup window.
namespace orv::finder {

// The side letters in the finder's order; the side at position k lies on the left after k clockwise quarter turns.
inline const std::array<QString, 4> kFinderSides = {QStringLiteral("L"), QStringLiteral("B"), QStringLiteral("R"),
                                                    QStringLiteral("T")};

// The stage steps the driver calls. Each reports failure through ErrorFlag (and ErrorText) alone; an empty member
// takes the program's own step. `beforeStep` (tests) is told each step's name and side just before it runs.
struct FinderSteps {
    // Perforation stage, per side, on picPerfLine turned so that the side lies on the left.
    std::function<void(FinderContext&, WorkPicture& picPerfLine)> BinariseByMagicWand;
    std::function<void(FinderContext&, WorkPicture& picPerfLine)> ScanStampEdge;
    std::function<void(FinderContext&, WorkPicture& picPerfLine, const QString& side)> CollectEdgePoints;
    std::function<void(FinderContext&, WorkPicture& picPerfLine)> ListGreenLinePixels;
    std::function<void(FinderContext&, WorkPicture& picPerfLine, const QString& side)> FindHoleBottoms;
    // Draws the side's final perforation line in pure green, top to bottom, into picDisplayPL's picture, which
    // stays upright: the canvas shows it turned as picPerfLine is. The PixelBuffer is empty.
    std::function<void(FinderContext&, WorkPicture& picPerfLine, SideCanvas picDisplayPL)> DrawPerfLine;
    // Design stage A on picImage (upright; the PixelBuffer loaded from it seen turned so that the side lies on the
    // left; DesignSide set). Its marks go into the buffer, which it stores into picImage.
    std::function<void(FinderContext&, WorkPicture& picImage)> AnalyseDesignSide;
    // Design stage B (PixelBuffer loaded from picImage seen turned, PixelBuffer::load with the side's quarter turns).
    std::function<void(FinderContext&, const QString& side)> TraceDesignEdge;
    // Design stage C: the side's inner line in pure magenta, top to bottom, into picTemp's picture (upright, seen
    // turned so that the side lies on the left).
    std::function<void(FinderContext&, SideCanvas picTemp, const QString& side)> DrawDesignLine;

    std::function<void(const QString& step, const QString& side)> beforeStep;
};

// One quarter turn clockwise, k times, of a picture area's picture (lossless: the bottom row becomes column 0, and
// four turns give the picture back pixel for pixel). The area's unfolded drawing is dropped. Counts the turns in
// the state.
void TurnPicture(FinderState& state, WorkPicture& area, int quarterTurns = 1);

// A quarter turn of a picture that is only drawn on, through a SideCanvas: counted as TurnPicture counts it, while
// the picture stays upright and the next side's view is turned instead.
void CountTurnOfView(FinderState& state);

// A quarter turn of a picture that nothing reads again: counted as TurnPicture counts it, and the picture let go
// instead of turned (on a large scan a turn takes as long as a whole step).
void CountTurnOfUnusedPicture(FinderState& state, WorkPicture& area);

// The reset at the start of a run and of design stage A: the finder's state, the four inner LineTable entries,
// FittedSideLines with its tilts and TiltScratch, OuterEdgeSamples, LeftInnerLineCopy, ErrorFlag and ErrorText.
void ResetFindDesignState(FinderContext& ctx);

// Loading the worker: BackgroundTolerance := 40. Loading a loaded worker does nothing.
void LoadFindDesign(FinderContext& ctx);
// Unloading it drops its pictures.
void UnloadFindDesign(FinderState& state);

// A line as the completion draws it, in picture pixels counted from 0.
struct DrawnLine {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
};

// The completion's read-back: from the first pure-green pixel of PixelBuffer rows 2 and H - 2 (left and right
// lines) and columns 2 and W - 2 (top and bottom lines), the four outer lines (left, right, top, bottom) drawn edge
// to edge: a vertical line from row 0 to row H, a horizontal one from column 0 to column W. The left and top scans
// run to the middle (round(W / 2)), the right and bottom scans from the far edge to round(W / 1.5). Nothing when a
// scan finds no green: the run fails then (rather than drawing the line at the previous line's ends).
std::optional<std::array<DrawnLine, 4>> CompleteOuterLines(const PixelBuffer& pb);

// Design stage A for the side named by DesignSide, on picImage, which stays upright: the PixelBuffer sees it turned
// by `quarterTurns` (the side's place in L, B, R, T). Traps its failures without a code.
void cmdGo_Click(FinderContext& ctx, int quarterTurns, const FinderSteps& steps = {});

// The whole finder run on the picture of picFDSave: preparation, perforation stage, completion, design stages A,
// B and C, hand-over to `markup` (nothing is handed over when the markup window is not loaded). Stops at the first
// failure with ErrorFlag 1 and ErrorText holding the first code (or empty); a failed picture operation or copy of
// the driver itself is such a failure too. After a success ErrorFlag is 0 and the worker is unloaded.
void cmdStart_Click(FinderContext& ctx, const QImage& picFDSave, markup::MarkupState& markup,
                    const FinderSteps& steps = {});

// What Magic Wand 2 calls: loads the worker when it is not loaded, runs it, and gives BackgroundTolerance back the
// value it had before.
void RunFindDesign(FinderContext& ctx, const QImage& picFDSave, markup::MarkupState& markup,
                   const FinderSteps& steps = {});

}  // namespace orv::finder
