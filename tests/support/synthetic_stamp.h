#pragma once

#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

// Synthetic stamp pictures with exact ground truth, for every finder test.
//
// A picture is rendered pixel by pixel from stamp coordinates: a dark, lightly noisy surround; a cream paper
// rectangle whose edges carry round perforation holes (or plain cut edges); a textured design rectangle at unequal
// insets; optional cancellation bars; the whole stamp turned about its centre with smooth (area-weighted) edges.
// No channel of the paper, the design or the bars is ever 0 or 255, so the stamp never contains a pure marker
// colour (red, green, blue, white, cyan, magenta, yellow) that the finders draw and look for.
//
// The features of real scans can be switched on one by one (all are off by default, and a picture without them is
// the same, pixel for pixel, whatever features were added later): bright objects in the surround (dust specks, a
// line of watermark text, a strip of the neighbouring stamp), an uneven surround (a brightness gradient, a grey
// backing), irregular perforations, paper texture and toned edges, a thin frame line and pale ink, a postmark, and
// teeth or paper cut by the picture's edge. Each keeps the truth exact: the outer lines stay on the hole bottoms and
// the inner lines on the design's outer edge (the outer edge of its frame line), in the picture or beyond its edge.
//
// Coordinates of the truth are continuous picture coordinates: pixel (x, y), counted from 0 at the left and top
// edge, covers [x, x+1) x [y, y+1), so its centre lies at (x + 0.5, y + 0.5). The first stamp pixel that a scan
// from the left meets near an edge at continuous x = e is column round(e) (the first whose centre lies past e).
namespace orv::testing {

// A postmark: a near-black ring (the date stamp) and wavy lines beside it, inked on the paper only (margin and
// design alike). Positions are stamp coordinates: pixels from the stamp's centre, u to the right and v down, before
// the stamp is turned.
struct PostmarkSpec {
    bool enabled = false;
    // Centre of the ring. The default (both NaN) puts it on the design's top-right corner, so that the ring crosses
    // the top and right margins and the design.
    double centreU = std::numeric_limits<double>::quiet_NaN();
    double centreV = std::numeric_limits<double>::quiet_NaN();
    double radius = 0;  // of the ring's middle; 0 = 22 % of the stamp's smaller side
    double ringWidth = 4;
    bool ring = true;  // false: the wavy lines alone (they still end where the ring's left edge would be)
    // Wavy lines: horizontal, running leftwards from the ring's left edge over `lineLength` pixels (0 = to the left
    // edge of the paper and beyond), `lineSpacing` apart and centred `lineOffset` below the ring's centre (as
    // fractions of the radius). A sine wave of `waveAmplitude` pixels and a period of `wavePeriod` pixels; with an
    // amplitude of 0 the lines are straight bars.
    int wavyLines = 3;
    double lineLength = 0;
    double lineSpacing = 0.5;
    double lineOffset = 0.6;
    double lineWidth = 3;
    double waveAmplitude = 3;
    double wavePeriod = 40;
    // Ink: near black. Any channel at most about 12 is passed over by the design-edge scan's black test on a light
    // paper; a dark grey is not.
    int red = 10, green = 10, blue = 14;
};

enum class StampSide { Left, Right, Top, Bottom };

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
    // Irregular perforations: every hole moves along its side by up to this many pixels (the pitch varies) and every
    // tooth's tip is torn back by up to this much (never below 1 pixel above the hole bottoms), so the hole bottoms
    // still lie on the outer line.
    double perfJitter = 0;
    // One tooth, the one left of the top side's middle hole, torn short: its tip lies 1 pixel beyond the outer line.
    bool shortTooth = false;

    // Design rectangle, inset from the outer lines (deliberately unequal).
    double insetLeft = 34;
    double insetRight = 46;
    double insetTop = 40;
    double insetBottom = 52;

    // The design turned against the paper about its own centre, degrees clockwise (a misprinted design).
    double designTiltDegrees = 0;
    bool darkMargin = false;    // a darker paper (below 215 in every channel) for the dark-margin path
    bool cancellation = false;  // three dark wavy bars across the stamp

    // Paper texture: noise of +- this much per channel and pixel.
    double paperTexture = 3;
    // Toned edges: within `toningWidth` pixels of the outer lines (teeth included) the paper is browned, blue by
    // `edgeToning`, green by 40 % and red by 10 % of it; over the next `toningWidth` pixels inward the toning fades
    // to nothing. The margin colour measured just inside the outer line is then the toned one, and the clean paper
    // further in differs from it by `edgeToning` in blue.
    double edgeToning = 0;
    double toningWidth = 8;

    // A thin dark frame line of this many pixels along the design's outer edge, inside the design rectangle, with
    // `frameGap` pixels of bare paper between it and the design's body (0 = no frame line).
    int frameLine = 0;
    int frameGap = 3;
    // The design's body printed in a pale ink close to the paper colour (within 26 in every channel).
    bool paleDesign = false;

    PostmarkSpec postmark;

    // Surround: at least this many pixels of it on every side of the turned stamp (teeth included).
    int surround = 48;
    // Bright dust specks (radius 1 to 2.5 pixels, brightness 190 to 245) scattered over the surround, at least 4
    // pixels from the paper and 2 from the picture's edge.
    int dustSpecks = 0;
    // A line of bright blocky watermark text in the surround below the stamp, centred across the picture (needs a
    // surround of at least 22 pixels).
    bool watermarkText = false;
    // The neighbouring stamp of the sheet beside the right side, `neighbourGap` pixels between the two stamps'
    // tooth tips, as much of it as the picture shows (0 = none).
    bool neighbourStrip = false;
    double neighbourGap = 12;
    // Uneven surround: a brightness rising from 20 at the left edge to 90 at the right edge of the picture, or a grey
    // backing card (about 120).
    bool surroundGradient = false;
    bool greyBacking = false;

    // A canvas of one's own size (0 = fitted) and a shift of the stamp's centre from the canvas centre, pixels;
    // with these a stamp can be made to touch or leave the frame.
    int canvasWidth = 0;
    int canvasHeight = 0;
    double shiftX = 0;
    double shiftY = 0;
    // The stamp cut by the picture's edge, per side (left, right, top, bottom; see CutByPictureEdge): unless NaN,
    // the picture's edge on that side lies this many pixels beyond the side's outer line at its outermost point (the
    // canvas keeps its size; the stamp moves towards that edge). From 0 up to the teeth's reach the edge cuts the
    // teeth and the hole bottoms stay in the picture; below 0 the stamp runs off the picture: its outer line and that
    // much of its paper lie beyond the edge. Opposite sides cannot both be cut.
    std::array<double, 4> edgeCut{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};

    int dpi = 600;
    uint32_t seed = 1;  // of the surround and paper noise; the same seed gives the same picture
};

// Where a postmark lies, in picture coordinates.
struct PostmarkTruth {
    QPointF centre;
    double radius = 0;
    double ringWidth = 0;          // 0 when the postmark has no ring
    std::vector<QPolygonF> lines;  // the wavy lines' middles, sampled every 2 pixels, clipped to nothing
    double lineWidth = 0;
    int32_t inkColour = 0;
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
    int32_t surroundColour = 0;  // at the picture's left edge for a gradient
    // The bright objects in the surround: each dust speck's and the watermark text's bounding box.
    std::vector<QRectF> dustSpecks;
    QRectF watermark;
    // The neighbouring stamp's outer line facing this stamp (its left side), when it is shown.
    QLineF neighbourOuterLeft;
    // The tooth torn short: its tip's middle (the short tooth's tip lies 1 pixel beyond the outer line).
    QPointF shortToothTip;
    PostmarkTruth postmark;
};

struct SyntheticStamp {
    QImage image;  // Format_RGB32, dots per metre set from the dpi
    int dpi = 0;
    SyntheticStampTruth truth;
};

SyntheticStamp MakeSyntheticStamp(const SyntheticStampSpec& spec = {});

// The picture's edge on `side` put `beyond` pixels outside the side's outer line (negative: inside it).
inline void CutByPictureEdge(SyntheticStampSpec& spec, StampSide side, double beyond) {
    spec.edgeCut[static_cast<size_t>(side)] = beyond;
}

// The stamp of the end-to-end tests: 420 x 500 pixels between the outer lines at 300 dpi, the design inset 36, 54,
// 45 and 60 pixels from the left, right, top and bottom outer lines; every edge of the untilted stamp falls on a pixel
// boundary (canvas 526 x 606, outer lines at columns 53 and 473 and rows 53 and 553).
SyntheticStampSpec EndToEndStampSpec();

// The end-to-end stamp with every length (size, insets, perforations, surround) and its dpi times `scale`: the same
// stamp scanned at a higher resolution, about 0.33 megapixels times scale squared.
SyntheticStampSpec ScaledEndToEndStampSpec(double scale);

// A stamp `width` pixels wide in the proportions of a real one (5 % taller than wide, unequal insets, perforations to
// scale) at 1200 dpi: the size chooses the band of the picture's outer area (1100 pixels: above 1,250,000; 1700:
// above 2,875,001; 2150: between 4,500,000 and 6,125,000; 2450: above 6,125,000, once bordered for measuring).
SyntheticStampSpec SizedStampSpec(double width);

// The grading benchmark's stamp: a 39 x 52 mm gauge-12 perforated stamp tilted 1.5 degrees, scanned at the
// resolution that makes the whole picture about `megapixels` (24: 2400 dpi, 4300 x 5580 pixels).
SyntheticStampSpec BenchmarkStampSpec(double megapixels);

// A picture of one colour only (degenerate-picture tables): Format_RGB32.
QImage MakeUniformPicture(int width, int height, int red, int green, int blue);

// Writes the picture as a BMP file with its resolution in the header. Returns false when it cannot be written.
bool SaveSyntheticStamp(const SyntheticStamp& stamp, const QString& path);

// The tilt in degrees of a line of the truth against its axis, positive clockwise (for comparing with finders).
double LineTiltDegrees(const QLineF& line);

}  // namespace orv::testing
