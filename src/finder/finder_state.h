#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "foundation/work_picture.h"

namespace orv::finder {

// One point of the finder's point lists, in PixelBuffer indices of the turned side picture.
struct FinderPoint {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(const FinderPoint&, const FinderPoint&) = default;
};

// One row's inward scan of the design side analysis: from StartX on Row, the first pixel darker than the margin is
// (StartX + Width - 1, Row).
struct InwardRun {
    int16_t StartX = 0;
    int16_t Row = 0;
    int16_t Width = 0;
    friend bool operator==(const InwardRun&, const InwardRun&) = default;
};

// How many inward runs share one Width; X and Y are the StartX and Row of the first of them.
struct WidthBucket {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Width = 0;
    int16_t Count = 0;
    friend bool operator==(const WidthBucket&, const WidthBucket&) = default;
};

// One record of the design side analysis' scan trace: the first pixel of a row that passed the pre-test, or all
// zero with an empty side when none did.
struct ScanTraceRecord {
    int16_t x = 0;
    int16_t y = 0;
    int16_t n = 0;
    QString side;
};

struct FinderColour {
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
    friend bool operator==(const FinderColour&, const FinderColour&) = default;
};

struct FinderPixelValue {
    float red = 0;
    float green = 0;
    float blue = 0;
};

// The worker's picture areas. Each keeps what is drawn on it; a drawing travels with the picture only once folded.
struct FindDesignPictures {
    WorkPicture picPerfLine;      // the side picture of the perforation stage
    WorkPicture imgSave;          // the prepared picture; from the completion on, with the four green outer lines
    WorkPicture picDisplayPL;     // collects the final perforation line of each side
    WorkPicture picDisplayFinal;  // picDisplayPL after the fourth side, scanned for the green lines
    WorkPicture picDisplay;       // the clean prepared picture; the four green lines; at the end the finished one
    WorkPicture picImage;         // design stages A and B
    WorkPicture picTemp;          // design stage C: the magenta lines are drawn here
};

// The finder's settings. The worker's controls that held them are never changed by anything, so they are constants.
namespace settings {
constexpr int16_t kWandTolerance = 80;        // hsBackToll: colour tolerance of the binarising magic wand
constexpr int16_t kBackgroundTolerance = 40;  // hsBakGround: copied into BackgroundTolerance
constexpr int16_t kTraceTolerance = 40;       // cToll: colour tolerance of the design edge trace
constexpr int16_t kTraceRange = 22;           // xRange: width of the trace window
constexpr int16_t kEdgeRunLength = 1;         // "Do Change 2" ticked: run length of the edge point scan (else 4)
constexpr int16_t kMarginChannelFloor = 90;   // "Do Change 1" ticked: margin colour counts channels above this
}  // namespace settings

// The finder's module state and its hidden worker ("Find Design"), held as plain values. Lives as long as the
// program; each run resets it (ResetFindDesignState) and rebuilds every picture area from picFDSave.
struct FinderState {
    // The worker is loaded: from the first run on, until a successful run ends (it unloads it) or shutdown.
    bool FindDesignLoaded = false;
    FindDesignPictures pictures;

    QString DesignSide;       // "L", "B", "R" or "T": the side of design stages A and B
    QString PerfSide;         // the side whose hole-bottom file the final perforation fit reads
    QString FinderLineSense;  // "CW" or "CCW": lean of the last fitted line
    int16_t FinderTopRow = 0;
    int16_t FinderBottomRow = 0;
    bool PerfStraightEdge = false;  // the side has no perforation teeth
    FinderColour FinderMarginColor;
    FinderPixelValue FinderPixel;  // the channels of the pixel a scan read last

    std::vector<FinderPoint> GreenLinePoints{FinderPoint{}};
    std::vector<FinderPoint> FinderEdgePoints{FinderPoint{}};
    std::vector<FinderPoint> FinderRowPoints{FinderPoint{}};
    std::vector<FinderPoint> MarginPoints{FinderPoint{}};
    std::vector<InwardRun> InwardRuns{InwardRun{}};
    std::vector<WidthBucket> WidthBuckets{WidthBucket{}};
    std::vector<ScanTraceRecord> ScanTrace{ScanTraceRecord{}};
    // The lists the perforation fits hand to the side-line fit: rows as X, columns as Y; index 0 takes no part.
    std::vector<double> X{0.0};
    std::vector<double> Y{0.0};

    // Quarter turns made by the current run, of a picture or of a side's view of one (23 for a run that completes).
    int QuarterTurns = 0;
};

}  // namespace orv::finder
