#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace orv {
struct Session;
}

namespace orv::outer_edges {
enum class FindEdgesStage;
}

namespace orv::design_edges {
struct DesignEdgesState;
}

namespace orv::grading {

class RunHost;
class TimingReport;
struct RunSteps;

// What the status bar says the automatic branch is doing, step by step, in this order (the brightness only with "Use
// Auto Border Toll" ticked and "Heavy Cancle" not). Short: the panel beside "Processing...Please Wait" is narrow; the
// edges named alone are the stamp's outer edges.
namespace steps {
inline const QString kPreparing = QStringLiteral("Preparing");
inline const QString kStraightening = QStringLiteral("Straightening");
inline const QString kLayingOut = QStringLiteral("Markup window");
inline const QString kBrightness = QStringLiteral("Brightness");
inline const QString kOutline = QStringLiteral("Stamp outline");
inline const QString kLeftEdge = QStringLiteral("Left edge");
inline const QString kRightEdge = QStringLiteral("Right edge");
inline const QString kTopEdge = QStringLiteral("Top edge");
inline const QString kBottomEdge = QStringLiteral("Bottom edge");
inline const QString kMargins = QStringLiteral("Margins");
inline const QString kDesignEdges = QStringLiteral("Design edges");
inline const QString kDesignLines = QStringLiteral("Design lines");
inline const QString kGrading = QStringLiteral("Grading");
// Magic Button 3's filtered work picture, made before its re-run measures it (Magic Button 1's brightness loop is
// kBrightness).
inline const QString kFiltering = QStringLiteral("Filtering");
}  // namespace steps

// The words of a stage of the outer and design edges' search.
const QString& StepWords(outer_edges::FindEdgesStage stage);

// The automatic branch of the grading run: the narrow border, the deskew, the final border, the markup window laid
// out, the eight lines found, the recalculation and the grade display. True when it reached its end; false when a
// step left ErrorFlag set (the run then takes the failure path).
bool RunAutomaticBranch(Session& session, RunHost& host, TimingReport& report, const RunSteps& steps);

// "Change to Black": a pixel becomes white when its red, green and blue are all at least `whiteSetting`
// (WhiteSetting, 185 unless changed), every other pixel black.
QImage BinarisePicture(const QImage& picture, int whiteSetting);

// "Use Auto Border Toll": picM1 := picTemp at half its size, MagicButton1 measures its brightness into lblM1, and the
// border tolerance HScroll1 becomes 40 for a mean above 120, else 60. Nothing while "Heavy Cancle" is ticked.
void AutoBorderTolerance(Session& session, RunHost& host);

// Whether the picture as loaded has the dark surround every measuring step relies on: at least half of the pixels
// along its four edges are near black (no channel above `backgroundTolerance`). Without it the steps find no outer
// edge distinct from the surround, and what they take for the stamp is the whole picture: a blank or paper-only
// picture, noise, a stamp on a light backing or cropped inside its edges. An empty picture has none.
bool PictureHasDarkSurround(const QImage& picture, int16_t backgroundTolerance);

// The line the "Not Graded" box adds for such a picture.
inline const QString kNoStampFoundText =
    QStringLiteral("No stamp was found: the picture shows no dark background around a stamp.");

// Whether the inner-line step found the design's edge on no side at all: every inner line is the fallback 12 pixels
// inside its outer line. A grade from such lines measures nothing (a blank card, a stamp with nothing printed).
bool NoDesignFound(const design_edges::DesignEdgesState& designEdges);

// The line the "Not Graded" box adds then.
inline const QString kNoDesignFoundText =
    QStringLiteral("No design was found: on no side of the stamp does a printed design begin inside its margin.");

// Whether the lines FindEdges has just found measure a stamp: one rule for every run that finds lines with it (the
// grading run and the magic buttons' re-runs). When the picture as loaded has no dark surround, or no side found a
// design edge, ErrorFlag is set with the line the box adds (kNoStampFoundText, kNoDesignFoundText) and the words of
// the step that found nothing are returned (the stamp outline, the design edges), for the status bar to name while
// the box is up. Empty when the lines measure a stamp.
QString CheckFoundLines(Session& session);

}  // namespace orv::grading
