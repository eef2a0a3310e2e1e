#pragma once

#include <QImage>
#include <functional>

namespace orv {
struct Session;
class PixelBuffer;
}

namespace orv::outer_edges {

// Finds the two ends of every side of the stamp on the silhouette in picTemp (pure blue stamp on pure green) and
// fills CornerTable: the silhouette is turned by +15 degrees, its extreme blue points marked, turned back, trimmed
// and framed in green, and the marks found by colour; then the same with -15 degrees. picTemp ends as it was.
// A trapped failure sets ErrorFlag and may leave picTemp as the search left it. `pendingEvents` (when given) is
// called between the rows and lines the search reads, to let window events run.
void GetTLandBRcornersAgain(Session& session, const std::function<void()>& pendingEvents = {});

// Marker layouts of the blue scans: the four PixelBuffer pixels that must also have blue 255.
enum class MarkerLayout { BelowRight, AboveRight, BelowLeft };
bool IsMarkerPixel(const PixelBuffer& buffer, int x, int y, MarkerLayout layout);

// The corner search's turn with a green fill, and its turn back followed by the trim and a 15-pixel green frame,
// which gives a silhouette of `savedSize` back at that size and place.
QImage TurnSilhouette(const QImage& picture, int hundredths);
QImage TurnSilhouetteBack(const QImage& picture, int hundredths, QSize savedSize);

}  // namespace orv::outer_edges
