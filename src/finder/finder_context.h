#pragma once

#include <QString>
#include <array>
#include <functional>

#include "finder/finder_state.h"
#include "foundation/geometry.h"
#include "foundation/pixel_buffer.h"
#include "foundation/run_status.h"
#include "outer_edges/deskew_state.h"
#include "outer_edges/outer_line_state.h"

namespace orv {
struct Session;
}

namespace orv::finder {

// The finder's failure codes, one per trapping step. The texts are exact: #203 has no colon, #216 a full stop.
namespace codes {
inline const QString kBinarise = QStringLiteral("Err: #200 PSR");          // BinariseByMagicWand
inline const QString kScanStampEdge = QStringLiteral("Err: #201 ITI");     // ScanStampEdge
inline const QString kTopBorder = QStringLiteral("Err: #202 GTB");         // GetTopBorder
inline const QString kBottomBorder = QStringLiteral("Err #203 GBB");       // GetBottomBorder
inline const QString kRunAcross = QStringLiteral("Err: #204 NAS");         // IsStampRunAcross
inline const QString kFitEdgeLine = QStringLiteral("Err: #205 LXA");       // FitEdgeLine
inline const QString kTiltAngle = QStringLiteral("Err: #206 FAE");         // FinderTiltAngle
inline const QString kEdgePoints = QStringLiteral("Err: #207 DLP");        // CollectEdgePoints
inline const QString kGreenLinePixels = QStringLiteral("Err: #207 BGL");   // ListGreenLinePixels
inline const QString kHoleBottoms = QStringLiteral("Err: #208 WPL");       // FindHoleBottoms
inline const QString kDrawPerfLine = QStringLiteral("Err: #209 DTL");      // DrawPerfLine
inline const QString kFitHoleBottoms = QStringLiteral("Err: #210 LXP");    // FitHoleBottomLine
inline const QString kDarkerThanMargin = QStringLiteral("Err: #213 IPT");  // IsDarkerThanMargin
inline const QString kTraceDesignEdge = QStringLiteral("Err: #214 WTL");   // TraceDesignEdge
inline const QString kDrawDesignLine = QStringLiteral("Err: #215 NGO");    // DrawDesignLine
inline const QString kFitDesignLine = QStringLiteral("Err. #216 LXI");     // FitDesignLine
}  // namespace codes

// Everything a finder step touches besides its pictures: the finder's own state, the run's failure state, the one
// PixelBuffer, the side-line fit's result block, the point-file folder, and the shared state of other subsystems that
// the finder's reset clears. Built from the Session at the edge (FinderContextOf); a test can build one over values
// of its own.
struct FinderContext {
    FinderState& state;
    RunStatus& status;
    PixelBuffer& pixelBuffer;
    outer_edges::FittedSideLinesRecord& fittedSideLines;
    QString lineDataFolder;  // ends with the path separator
    QString outputFolder;    // the "OutputFiles" folder the driver makes sure of

    // Shared state the reset clears; a null pointer is left alone.
    std::array<LineEnds, 8>* lineTable = nullptr;  // the four inner entries go to 0
    std::array<outer_edges::SamplePair, outer_edges::kSideCount>* outerEdgeSamples = nullptr;
    LineEnds* leftInnerLineCopy = nullptr;
    int16_t* backgroundTolerance = nullptr;  // written (40), never read

    // Lets pending window events run; the finder calls it at row and step boundaries. May be empty.
    std::function<void()> pendingEvents;

    void letEventsRun() const {
        if (pendingEvents) pendingEvents();
    }
    // A file of the point-file folder.
    QString pointFile(const QString& name) const { return lineDataFolder + name; }
};

// The context over the Session's state. `pendingEvents` is what the caller offers for letting events run.
FinderContext FinderContextOf(Session& session, std::function<void()> pendingEvents = {});

// Runs one finder step in its own trap (the finder's "Skip Error Trap" is never ticked, so it always traps): any
// failure sets ErrorFlag to 1 and, when this step is the one that set it, ErrorText to `code` (an empty code leaves
// ErrorText alone). Returns true when the step ran to its end.
bool FinderTrap(RunStatus& status, const QString& code, const std::function<void()>& step);

// True once a step of this run has failed: the driver's stop test.
inline bool Stopped(const RunStatus& status) {
    return status.ErrorFlag == 1;
}

}  // namespace orv::finder
