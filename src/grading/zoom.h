#pragma once

#include <QString>

namespace orv {
struct Session;
}

namespace orv::grading {

class RunHost;

// The markup picture at 100, 200 or 300 %: ApplyZoom applies the zoom box text (GradingState::ddlZoomText).
// Every enlargement is made from picTemp; zooming in takes the lines from the SavedLineTable times the factor,
// zooming out divides the lines on show. A failure never leaves the windows locked: the markup window, the
// commands and the status bar come back and the user is told.
void ApplyZoom(Session& session, RunHost& host);

// The six line rescaling routines, on the eight Line controls (then read back, drawn on picZoom and, where said,
// with the balls placed). The restoring ones fail on a 16-bit overflow.
void RestoreLinesAt200(Session& session);
void RestoreLinesAt200Copy(Session& session);
void RestoreLinesAt300(Session& session);
void RestoreLinesAt300NoHandles(Session& session);
void ScaleLinesDownFrom200(Session& session);
void ScaleLinesDownFrom300(Session& session);

// A click on an entry of the zoom pop-up menu: "Cancel", "Zoom 100 %", "Zoom 200 %" or "Zoom 300 %". A zoom to 200
// or 300 % first runs ReCalculate Measurement on the lines on show; when that fails, its status text stands in
// panel 5 once the zoom has ended.
enum class ZoomMenuEnd { Closed, StaysHidden };
ZoomMenuEnd ZoomMenuChoice(Session& session, RunHost& host, const QString& entry);

inline const QString kZoomFailedTitle = QStringLiteral("Zoom Not Changed");

}  // namespace orv::grading
