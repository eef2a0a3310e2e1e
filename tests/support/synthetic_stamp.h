#pragma once

#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QString>
#include <cstdint>

// Synthetic stamp pictures with exact ground truth, for every finder test.
//
// A picture is rendered pixel by pixel from stamp coordinates: a dark, lightly noisy surround; a cream paper
// rectangle whose edges carry round perforation holes (or plain cut edges); a textured design rectangle at unequal
// insets; optional cancellation bars; the whole stamp turned about its centre with smooth (area-weighted) edges.
// No channel of the paper, the design or the bars is ever 0 or 255, so the stamp never contains a pure marker
// colour (red, green, blue, white, cyan, magenta, yellow) that the finders draw and look for.
//
// Coordinates of the truth are continuous picture coordinates: pixel (x, y), counted from 0 at the left and top
// edge, covers [x, x+1) x [y, y+1), so its centre lies at (x + 0.5, y + 0.5). The first stamp pixel that a scan
// from the left meets near an edge at continuous x = e is column round(e) (the first whose centre lies past e).
namespace orv::testing {

struct SyntheticStampSpec {
    // Size of the stamp between its outer lines (hole bottoms, or the cut edges of an imperforate stamp), pixels.
    double width = 300;
    double height = 360;
    // Turn about the stamp's centre in degrees, positive clockwise as seen on screen (y down).
    double tiltDegrees = 0;

    // Perforations: round holes of the surround colour centred on the paper edge, so the teeth reach `holeRadius`
    // beyond the outer line and the hole bottoms lie on it. Holes sit at a fixed pitch, symmetric about each
    // side's middle.
    bool perforated = true;
    double holePitch = 16;
    double holeRadius = 5;

    // Design rectangle, inset from the outer lines (deliberately unequal).
    double insetLeft = 34;
    double insetRight = 46;
    double insetTop = 40;
    double insetBottom = 52;

    // The design turned against the paper about its own centre, degrees clockwise (a misprinted design).
    double designTiltDegrees = 0;
    bool darkMargin = false;    // a darker paper (below 215 in every channel) for the dark-margin path
    bool cancellation = false;  // three dark wavy bars across the stamp

    // Surround: at least this many pixels of it on every side of the turned stamp (teeth included).
    int surround = 48;
    // A canvas of one's own size (0 = fitted) and a shift of the stamp's centre from the canvas centre, pixels;
    // with these a stamp can be made to touch or leave the frame.
    int canvasWidth = 0;
    int canvasHeight = 0;
    double shiftX = 0;
    double shiftY = 0;

    int dpi = 600;
    uint32_t seed = 1;  // of the surround and paper noise; the same seed gives the same picture
};

// The ground truth of one picture, in its continuous picture coordinates (see above).
struct SyntheticStampTruth {
    // Outer lines along the hole bottoms or cut edges; inner lines along the design edges. Left and right run from
    // the top end to the bottom end, top and bottom from the left end to the right end (as the LineTable keeps them).
    QLineF outerLeft, outerRight, outerTop, outerBottom;
    QLineF innerLeft, innerRight, innerTop, innerBottom;
    // Corners of the outer rectangle: top-left, top-right, bottom-left, bottom-right (stamp's own sense of "top").
    QPointF outerCorners[4];
    QPointF centre;
    double tiltDegrees = 0;
    // Reach of the paper beyond the outer lines (the teeth): holeRadius, or 0 when imperforate.
    double teeth = 0;
    // Colours used (packed red + 256*green + 65536*blue).
    int32_t paperColour = 0;
    int32_t designColour = 0;
    int32_t surroundColour = 0;
};

struct SyntheticStamp {
    QImage image;  // Format_RGB32, dots per metre set from the dpi
    int dpi = 0;
    SyntheticStampTruth truth;
};

SyntheticStamp MakeSyntheticStamp(const SyntheticStampSpec& spec = {});

// A picture of one colour only (degenerate-picture tables): Format_RGB32.
QImage MakeUniformPicture(int width, int height, int red, int green, int blue);

// Writes the picture as a BMP file with its resolution in the header. Returns false when it cannot be written.
bool SaveSyntheticStamp(const SyntheticStamp& stamp, const QString& path);

// The tilt in degrees of a line of the truth against its axis, positive clockwise (for comparing with finders).
double LineTiltDegrees(const QLineF& line);

}  // namespace orv::testing
