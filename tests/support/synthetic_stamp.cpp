/*
 * Renders a test picture of a turned, perforated stamp pixel by pixel and records where its lines,
 * corners, colours and surround objects lie. MakeSyntheticStamp first sizes the canvas and places
 * the centre, moving it for any edge cut. It then maps each pixel centre back into stamp
 * coordinates and layers surround noise, the neighbour strip and the paper, each blended by
 * Coverage of a signed distance from PaperDistance; paperColour adds toning, design, frame, bars
 * and postmark. Watermark glyphs and dust specks are painted afterwards over the finished pixels
 * and kept off the paper by clearOfPaper. The truth is filled last with the same toPicture
 * mapping.
 */
#include "support/synthetic_stamp.h"

#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv::testing {

namespace {

// Channels are kept as doubles so blends and noise may leave 0..255 until Channel rounds and
// clamps them.
struct Rgb {
    double r, g, b;
};

// Linear blend from a (t = 0) to b (t = 1); callers pass a coverage in [0, 1], so t = 0.25 moves a
// quarter of the way towards b.
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Deterministic noise in [-1, 1] per pixel and channel.
double Noise(uint32_t seed, int x, int y, int channel) {
    // Seed, x, y and channel are shifted into one 64-bit word, then mixed by xors, shifts and
    // multiplications so neighbouring pixels get unrelated values; the same inputs always give the
    // same result.
    uint64_t h = (static_cast<uint64_t>(seed) << 40) ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 20) ^
                 static_cast<uint64_t>(static_cast<uint32_t>(y)) ^ (static_cast<uint64_t>(channel) << 60);
    h += 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    // h % 2001 lies in 0..2000, so the result runs from -1.0 to 1.0 in steps of 0.001.
    return static_cast<double>(h % 2001) / 1000.0 - 1.0;
}

// Deterministic value in [0, 1].
double Unit(uint32_t seed, int a, int b, int c = 0) {
    // Maps Noise's [-1, 1] onto [0, 1]; a noise of 0.2, for example, gives 0.6.
    return (Noise(seed, a, b, c) + 1.0) / 2.0;
}

// Area coverage of a pixel by a shape from the signed distance of its centre to the shape's edge (inside
// positive), exact for a straight edge aligned with the pixel grid and within a few hundredths otherwise.
double Coverage(double signedDistance) {
    // Blending spans half a pixel either side of the edge: a centre 0.5 px inside is fully
    // covered, one on the edge gets 0.5, one 0.5 px outside gets 0.
    return std::clamp(signedDistance + 0.5, 0.0, 1.0);
}

// Seeds of the feature noises, apart from the surround's (seed) and the paper's (seed + 7).
constexpr uint32_t kPerfSeed = 11;
// These offsets are added to spec.seed, so each feature draws from its own noise stream and
// switching one on leaves the others' values unchanged.
constexpr uint32_t kSpeckSeed = 13;
constexpr uint32_t kTextSeed = 17;

// Side numbers of the perforation noise.
enum { kSideLeft = 0, kSideRight = 1, kSideTop = 2, kSideBottom = 3 };

// Irregular perforations: the shift of hole k of a side along the side, and how far the tip of tooth k (between the
// nominal holes k and k + 1) is torn back.
double HoleShift(const SyntheticStampSpec& spec, int side, long k) {
    // Without jitter the holes stay at exact multiples of the pitch and no noise is drawn.
    if (spec.perfJitter <= 0) return 0;
    // The shift is at most perfJitter either way and is keyed by side and hole index, so every
    // query about the same hole sees the same position.
    return spec.perfJitter * Noise(spec.seed + kPerfSeed, side, static_cast<int>(k), 0);
}

double ToothCut(const SyntheticStampSpec& spec, int side, double along) {
    if (!spec.perforated) return 0;
    // Tooth k spans along positions [k * pitch, (k + 1) * pitch), between nominal holes k and k +
    // 1; with pitch 16, along = -5 gives k = -1, the tooth just left of the middle hole.
    const long k = static_cast<long>(std::floor(along / spec.holePitch));
    // The cut is capped at holeRadius - 1, so a tooth tip always stays at least 1 pixel beyond the
    // hole bottoms on the outer line.
    const double most = std::max(spec.holeRadius - 1, 0.0);
    // The short tooth takes the full allowed cut, leaving its tip 1 pixel beyond the outer line,
    // with or without jitter.
    if (spec.shortTooth && side == kSideTop && k == -1) return most;
    if (spec.perfJitter <= 0) return 0;
    // Unit in [0, 1] scales the jitter, and the result is capped by most.
    return std::min(most, spec.perfJitter * Unit(spec.seed + kPerfSeed, side, static_cast<int>(k), 1));
}

// Signed distance from the paper edge with perforation holes, inside the paper positive. Stamp coordinates: u to
// the right, v down, origin at the stamp's centre; a and b are the paper's half extents (teeth included).
double PaperDistance(double u, double v, double a, double b, const SyntheticStampSpec& spec) {
    // Only irregular perforations need the per-side cuts; the regular branch skips ToothCut
    // entirely, so pictures without these features keep their old pixels.
    const bool irregular = spec.perforated && (spec.perfJitter > 0 || spec.shortTooth);
    // Distance to the nearer straight paper edge, each edge pulled in by its side's tooth cut at
    // this point: the left and right cuts follow v, the top and bottom cuts follow u.
    double d = irregular ? std::min(a - ToothCut(spec, u < 0 ? kSideLeft : kSideRight, v) - std::abs(u),
                                    b - ToothCut(spec, v < 0 ? kSideTop : kSideBottom, u) - std::abs(v))
                         : std::min(a - std::abs(u), b - std::abs(v));
    // An imperforate stamp is just the rectangle, and a and b then equal the outer lines' half
    // extents.
    if (!spec.perforated) return d;
    const double r = spec.holeRadius;
    const double pitch = spec.holePitch;
    // The nearest holes along the vertical sides (centres at u = +-a) and the horizontal ones (v = +-b).
    auto nearestAlong = [&](double along, double halfLength, double across, double edge, int side) {
        // Starts far outside any hole, so a point with no hole in range leaves d to the straight
        // edges.
        double best = 1e9;
        const long k0 = std::lround(along / pitch);
        // Only the nominal hole nearest along and its two neighbours are tried; with pitch 16 and
        // along 37, k0 = 2 and the holes tried are at 16, 32 and 48.
        for (long k = k0 - 1; k <= k0 + 1; ++k) {
            const double nominal = static_cast<double>(k) * pitch;
            // Holes lie only within the side's half length, so none is placed past a corner; with
            // b = 185 and pitch 16, k runs from -11 to 11.
            if (std::abs(nominal) > halfLength) continue;
            const double centre = nominal + HoleShift(spec, side, k);
            // Distance to the hole's rim, negative inside the hole; taking the minimum with d
            // carves the hole out of the paper.
            best = std::min(best, std::hypot(along - centre, across - edge) - r);
        }
        return best;
    };
    // A point tests only the vertical side nearer to it in u and the horizontal side nearer to it
    // in v.
    d = std::min(d, nearestAlong(v, b, u, u < 0 ? -a : a, u < 0 ? kSideLeft : kSideRight));
    d = std::min(d, nearestAlong(u, a, v, v < 0 ? -b : b, v < 0 ? kSideTop : kSideBottom));
    return d;
}

// Rounds and clamps to 1..254, so no stored channel is ever 0 or 255 and no pure marker colour can
// appear.
int Channel(double v) {
    return static_cast<int>(std::clamp(std::lround(v), 1L, 254L));
}

int32_t Pack(const Rgb& c) {
    // Packs red + 256 green + 65536 blue after the same clamp; paper (236, 229, 208) gives 236 +
    // 58624 + 13631488 = 13690348.
    return Channel(c.r) + 256 * Channel(c.g) + 65536 * Channel(c.b);
}

// A 5 x 7 blocky glyph cell of the watermark text: on or off.
bool GlyphCell(uint32_t seed, int glyph, int cx, int cy) {
    // Every sixth glyph is blank, splitting the text into words of five glyphs.
    if (glyph % 6 == 5) return false;  // a word gap
    // Each cell draws its own value, indexed cx + 5 cy from 0 to 34; cells below 0.45 are lit.
    return Unit(seed + kTextSeed, glyph, cx + 5 * cy) < 0.45;
}

}  // namespace

SyntheticStamp MakeSyntheticStamp(const SyntheticStampSpec& spec) {
    // Tilt in radians; a positive angle turns clockwise on screen because y runs down.
    const double theta = spec.tiltDegrees * std::numbers::pi / 180.0;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    // The teeth reach holeRadius past the outer lines, so a and b are the paper's half extents
    // including teeth.
    const double teeth = spec.perforated ? spec.holeRadius : 0.0;
    const double a = spec.width / 2 + teeth;
    const double b = spec.height / 2 + teeth;

    // Half extents of the turned paper's bounding box; a = 155 and b = 185 give 155 and 185 at 0
    // degrees, 185 and 155 at 90.
    const double extentX = std::abs(cs) * a + std::abs(sn) * b;
    const double extentY = std::abs(sn) * a + std::abs(cs) * b;
    // A fitted canvas is the bounding box rounded up plus the surround on both sides, a negative
    // surround counting as 0; the defaults give 310 + 96 = 406 columns.
    const int w = spec.canvasWidth > 0 ? spec.canvasWidth
                                       : static_cast<int>(std::ceil(2 * extentX)) + 2 * std::max(spec.surround, 0);
    const int h = spec.canvasHeight > 0 ? spec.canvasHeight
                                        : static_cast<int>(std::ceil(2 * extentY)) + 2 * std::max(spec.surround, 0);
    // The stamp's centre in continuous picture coordinates; edge cuts below may still move it.
    QPointF centre(w / 2.0 + spec.shiftX, h / 2.0 + spec.shiftY);
    // Stamp to picture: a clockwise turn by theta about the centre. The pixel loop applies its
    // inverse, and the truth is built with this same mapping.
    auto toPicture = [&](double u, double v) {
        return QPointF(centre.x() + cs * u - sn * v, centre.y() + sn * u + cs * v);
    };
    // Outer-line positions in stamp coordinates, without the teeth.
    const double L = -spec.width / 2, R = spec.width / 2, T = -spec.height / 2, B = spec.height / 2;
    {
        // Corners are taken before any cut moves the centre; moving the centre shifts every corner
        // equally, so each cut side ends exactly edgeCut from its edge.
        const QPointF tl = toPicture(L, T), tr = toPicture(R, T), bl = toPicture(L, B), br = toPicture(R, B);
        const auto cut = [&spec](StampSide side) { return spec.edgeCut[static_cast<size_t>(side)]; };
        // Left: moves the centre so the leftmost outer corner lies at x = cut, and a negative cut
        // pushes it past the edge. Right and bottom measure from w and h, top from 0.
        if (!std::isnan(cut(StampSide::Left))) centre.rx() -= std::min(tl.x(), bl.x()) - cut(StampSide::Left);
        if (!std::isnan(cut(StampSide::Right))) centre.rx() += w - cut(StampSide::Right) - std::max(tr.x(), br.x());
        if (!std::isnan(cut(StampSide::Top))) centre.ry() -= std::min(tl.y(), tr.y()) - cut(StampSide::Top);
        if (!std::isnan(cut(StampSide::Bottom))) centre.ry() += h - cut(StampSide::Bottom) - std::max(bl.y(), br.y());
    }

    // Base colours without noise; the truth packs these, not the noisy pixels.
    const Rgb surround = spec.greyBacking ? Rgb{118, 118, 122} : Rgb{22, 24, 28};
    const Rgb paper = spec.darkMargin ? Rgb{200, 186, 158} : Rgb{236, 229, 208};
    const Rgb design{92, 70, 118};
    // The pale ink sits 18 to 22 below the paper in each channel, before its texture of at most 4.
    const Rgb pale{paper.r - 20, paper.g - 22, paper.b - 18};
    const Rgb frameInk{58, 64, 74};
    const Rgb bar{78, 74, 96};
    const PostmarkSpec& pm = spec.postmark;
    const Rgb postmarkInk{static_cast<double>(pm.red), static_cast<double>(pm.green), static_cast<double>(pm.blue)};

    // The design rectangle in stamp coordinates, measured inward from the outer lines (not the
    // tooth tips) by the insets.
    const double designLeft = -spec.width / 2 + spec.insetLeft;
    const double designRight = spec.width / 2 - spec.insetRight;
    const double designTop = -spec.height / 2 + spec.insetTop;
    const double designBottom = spec.height / 2 - spec.insetBottom;
    // The design's own frame: centred on the design rectangle, turned by designTiltDegrees against the paper.
    const double designCx = (designLeft + designRight) / 2, designCy = (designTop + designBottom) / 2;
    const double designHalfW = (designRight - designLeft) / 2, designHalfH = (designBottom - designTop) / 2;
    // The design's own turn about its centre, in the same clockwise sense as the stamp's tilt.
    const double dRad = spec.designTiltDegrees * std::numbers::pi / 180.0;
    const double dcs = std::cos(dRad), dsn = std::sin(dRad);

    // The postmark in stamp coordinates.
    const double pmU = std::isnan(pm.centreU) ? designRight : pm.centreU;
    // NaN centre coordinates fall back to the design's top-right corner (designRight, designTop).
    const double pmV = std::isnan(pm.centreV) ? designTop : pm.centreV;
    // A radius of 0 falls back to a share of the smaller side; the default 300 x 360 stamp gives
    // 0.22 * 300 = 66.
    const double pmR = pm.radius > 0 ? pm.radius : 0.22 * std::min(spec.width, spec.height);
    // Lines end half a ring width past the ring's left extreme, so they run into the ring's ink
    // without a gap.
    const double pmLineEnd = pmU - pmR + pm.ringWidth / 2;  // the lines run into the ring
    // Zero length leaves the start unbounded; ink is only drawn on paper, so the lines then reach
    // the paper's left edge.
    const double pmLineStart = pm.lineLength > 0 ? pmU - pmR - pm.lineLength : -1e9;
    auto wavyLineV = [&](int i, double u) {
        // Lines are centred about the middle index; three lines, spacing 0.5, offset 0.6 and
        // radius 66 put their middles at pmV + 6.6, 39.6 and 72.6.
        const double mid = pmV + pmR * (pm.lineOffset + (i - (pm.wavyLines - 1) / 2.0) * pm.lineSpacing);
        return mid + pm.waveAmplitude * std::sin(2 * std::numbers::pi * (u - pmU) / pm.wavePeriod);
    };
    auto postmarkCover = [&](double u, double v) {
        // Ring coverage from the distance to the ring's middle circle: full within ringWidth / 2
        // of it, fading over the next half pixel.
        double cover = pm.ring ? Coverage(pm.ringWidth / 2 - std::abs(std::hypot(u - pmU, v - pmV) - pmR)) : 0.0;
        for (int i = 0; i < pm.wavyLines; ++i) {
            // Coverage across the line's thickness, measured vertically rather than square to the
            // wave.
            const double across = Coverage(pm.lineWidth / 2 - std::abs(v - wavyLineV(i, u)));
            if (across <= 0) continue;
            // Multiplied by a coverage along u that softens the line's ends; ring and lines
            // combine by maximum, not by adding.
            cover = std::max(cover, across * Coverage(std::min(u - pmLineStart, pmLineEnd - u)));
        }
        return cover;
    };

    // The colour of the paper at stamp coordinates (u, v) of a stamp whose own coordinates are (su, sv): paper,
    // toning, design, bars and, on this stamp only, the postmark.
    auto paperColour = [&](double su, double sv, int x, int y, bool thisStamp) {
        // Paper noise uses seed + 7, so its values differ from the surround's at the same pixel.
        Rgb inner{paper.r + spec.paperTexture * Noise(spec.seed + 7, x, y, 0),
                  paper.g + spec.paperTexture * Noise(spec.seed + 7, x, y, 1),
                  paper.b + spec.paperTexture * Noise(spec.seed + 7, x, y, 2)};
        if (spec.edgeToning > 0) {
            // Distance in from the nearest outer line in the stamp's own coordinates, so the
            // neighbour strip tones its own edges.
            const double e = std::min(spec.width / 2 - std::abs(su), spec.height / 2 - std::abs(sv));
            const double tw = spec.toningWidth;
            // Full toning within tw of the line, falling linearly to none at 2 tw; tw = 8 and e =
            // 12 give f = 0.5. Points on the teeth (e negative) are fully toned.
            const double f = e <= tw ? 1.0 : e >= 2 * tw ? 0.0 : (2 * tw - e) / tw;
            inner.r -= 0.1 * spec.edgeToning * f;
            inner.g -= 0.4 * spec.edgeToning * f;
            inner.b -= spec.edgeToning * f;
        }
        // Turns into the design's own frame, the inverse of designCorner's turn, so inside is the
        // distance to the turned design rectangle.
        const double du = dcs * (su - designCx) + dsn * (sv - designCy);
        const double dv = -dsn * (su - designCx) + dcs * (sv - designCy);
        // The minimum over the four sides: positive inside the design, negative outside.
        const double inside = std::min({du + designHalfW, designHalfW - du, dv + designHalfH, designHalfH - dv});
        // With a frame line the body starts frameLine + frameGap inside the design edge, for
        // example 2 + 3 = 5 pixels.
        const int body = spec.frameLine > 0 ? spec.frameLine + spec.frameGap : 0;
        const double designCover = Coverage(inside - body);
        if (designCover > 0) {
            // A smooth sine texture in stamp coordinates, so the design body is not a flat colour
            // and its pattern turns with the stamp.
            const double t = std::sin(su * 0.21) * std::cos(sv * 0.17);
            const double s = std::sin((su + sv) * 0.05);
            const Rgb textured = spec.paleDesign ? Rgb{pale.r + 4 * t, pale.g + 4 * s, pale.b + 4 * t * s}
                                                 : Rgb{design.r + 28 * t, design.g + 22 * s, design.b + 24 * t * s};
            inner = Mix(inner, textured, designCover);
        }
        if (spec.frameLine > 0) {
            // Coverage of the band from the design edge to frameLine inside it; the difference of
            // two coverages softens both of its edges.
            const double frameCover = Coverage(inside) - Coverage(inside - spec.frameLine);
            if (frameCover > 0) inner = Mix(inner, frameInk, frameCover);
        }
        if (spec.cancellation) {
            // Three wavy bars, 7 px thick, across the whole paper.
            for (int k = -1; k <= 1; ++k) {
                // Bars centred at v = -height / 4, 0 and +height / 4, each waved up to 6 pixels
                // along u; they mark paper and design alike.
                const double mid = k * spec.height / 4 + 6 * std::sin(su / 18.0);
                const double barCover = Coverage(3.5 - std::abs(sv - mid));
                if (barCover > 0) inner = Mix(inner, bar, barCover);
            }
        }
        // Postmark ink only on this stamp; the neighbour strip passes thisStamp as false.
        if (thisStamp && pm.enabled) {
            const double ink = postmarkCover(su, sv);
            if (ink > 0) inner = Mix(inner, postmarkInk, ink);
        }
        return inner;
    };
    // The neighbouring stamp: the same stamp moved right along the paper by its width and the gap.
    const double neighbourShift = 2 * a + spec.neighbourGap;

    SyntheticStamp out;
    // The loop below writes every pixel, so the image's initial content never shows.
    out.image = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Picture to stamp coordinates: the inverse of a clockwise turn (y down) about the centre.
            const double px = x + 0.5 - centre.x();
            const double py = y + 0.5 - centre.y();
            // The transpose of the toPicture turn, taking the pixel centre back to stamp
            // coordinates.
            const double u = cs * px + sn * py;
            const double v = -sn * px + cs * py;

            Rgb base = surround;
            if (spec.surroundGradient) {
                // Runs from 20 at the left to 90 at the right edge, sampled at pixel centres; it
                // replaces the surround colour, so greyBacking has no effect alongside it.
                const double g = 20 + 70 * (x + 0.5) / w;
                base = Rgb{g, g + 2, g + 5};
            }
            // Surround noise of up to 6 per channel, drawn from spec.seed.
            Rgb c{base.r + 6 * Noise(spec.seed, x, y, 0), base.g + 6 * Noise(spec.seed, x, y, 1),
                  base.b + 6 * Noise(spec.seed, x, y, 2)};
            if (spec.neighbourStrip) {
                // The neighbour is blended first and this stamp over it, so where the two overlap
                // this stamp shows; the neighbour uses its own coordinates, u less neighbourShift.
                const double cover = Coverage(PaperDistance(u - neighbourShift, v, a, b, spec));
                if (cover > 0) c = Mix(c, paperColour(u - neighbourShift, v, x, y, false), cover);
            }
            // Partial coverage blends the paper over the surround along its edges and hole rims.
            const double paperCover = Coverage(PaperDistance(u, v, a, b, spec));
            if (paperCover > 0) c = Mix(c, paperColour(u, v, x, y, true), paperCover);
            // Channel keeps every stored channel within 1..254.
            line[x] = qRgb(Channel(c.r), Channel(c.g), Channel(c.b));
        }
    }

    SyntheticStampTruth& t = out.truth;

    // Bright objects of the surround, painted over it where the paper is not: they are placed clear of the paper.
    auto clearOfPaper = [&](double x, double y, double reach) {
        // The same inverse turn as the pixel loop, without the half-pixel offset, since callers
        // pass continuous coordinates.
        const double px = x - centre.x(), py = y - centre.y();
        const double u = cs * px + sn * py, v = -sn * px + cs * py;
        // A rectangle test on the paper's half extents plus reach in the stamp frame, so points
        // near a turned stamp's corners are rejected too.
        const bool offOurs = std::abs(u) > a + reach || std::abs(v) > b + reach;
        const bool offNeighbour =
            !spec.neighbourStrip || std::abs(u - neighbourShift) > a + reach || std::abs(v) > b + reach;
        return offOurs && offNeighbour;
    };
    auto paint = [&](int x, int y, const Rgb& colour, double cover) {
        // Off-canvas and zero-coverage paints are ignored, so glyphs and specks may overhang the
        // edge.
        if (x < 0 || y < 0 || x >= w || y >= h || cover <= 0) return;
        QRgb& p = reinterpret_cast<QRgb*>(out.image.scanLine(y))[x];
        const Rgb now{static_cast<double>(qRed(p)), static_cast<double>(qGreen(p)), static_cast<double>(qBlue(p))};
        // Blends with the pixel as it now stands, so overlapping objects build on each other.
        const Rgb mixed = Mix(now, colour, std::min(cover, 1.0));
        p = qRgb(Channel(mixed.r), Channel(mixed.g), Channel(mixed.b));
    };

    if (spec.watermarkText) {
        // Glyphs of 5 x 7 cells of 2 pixels, 12 pixels apart, centred in the surround below the stamp.
        const int glyphs = std::max(0, std::min(24, (w - 20) / 12));
        // The last glyph is 10 pixels wide, not 12, so 24 glyphs span 286 pixels.
        const double textWidth = glyphs * 12.0 - 2;
        const double stampBottom = centre.y() + extentY;
        // Centred between the stamp's lowest extent and the bottom edge, but starting no lower
        // than h - 16, so its 14 rows fit.
        const double top = std::round(std::min((stampBottom + h) / 2 - 7, h - 16.0));
        const double left = std::round((w - textWidth) / 2);
        // The truth keeps the whole text box even where cells near the paper were skipped.
        t.watermark = QRectF(left, top, textWidth, 14);
        const Rgb ink{232, 232, 226};
        for (int g = 0; g < glyphs; ++g)
            for (int cy = 0; cy < 7; ++cy)
                for (int cx = 0; cx < 5; ++cx) {
                    if (!GlyphCell(spec.seed, g, cx, cy)) continue;
                    // Each lit cell is a 2 x 2 pixel block.
                    const int x0 = static_cast<int>(left) + g * 12 + 2 * cx, y0 = static_cast<int>(top) + 2 * cy;
                    for (int yy = y0; yy < y0 + 2; ++yy)
                        for (int xx = x0; xx < x0 + 2; ++xx)
                            if (clearOfPaper(xx + 0.5, yy + 0.5, 2)) paint(xx, yy, ink, 1);
                }
    }

    // Tries are capped at 100 times (dustSpecks + 1), so a cramped canvas can end with fewer
    // specks; the truth lists only those placed.
    for (int i = 0, tries = 0; i < spec.dustSpecks && tries < 100 * (spec.dustSpecks + 1); ++tries) {
        // Radius from 1 to 2.5 pixels.
        const double r = 1 + 1.5 * Unit(spec.seed + kSpeckSeed, tries, 0);
        // Keeps the speck's centre at least r + 2 pixels from each picture edge.
        const double x = r + 2 + (w - 2 * r - 4) * Unit(spec.seed + kSpeckSeed, tries, 1);
        const double y = r + 2 + (h - 2 * r - 4) * Unit(spec.seed + kSpeckSeed, tries, 2);
        const QRectF box(x - r, y - r, 2 * r, 2 * r);
        // A spot within r + 4 of either paper, or overlapping the watermark box grown by 3 pixels,
        // is skipped without counting as a speck.
        if (!clearOfPaper(x, y, r + 4) || box.intersects(t.watermark.adjusted(-3, -3, 3, 3))) continue;
        // Brightness 190 to 245, with blue 6 lower.
        const double level = 190 + 55 * Unit(spec.seed + kSpeckSeed, tries, 3);
        // The painted square reaches one pixel past the disc so its soft rim is drawn.
        for (int yy = static_cast<int>(std::floor(y - r - 1)); yy <= static_cast<int>(y + r + 1); ++yy)
            for (int xx = static_cast<int>(std::floor(x - r - 1)); xx <= static_cast<int>(x + r + 1); ++xx)
                paint(xx, yy, Rgb{level, level, level - 6}, Coverage(r - std::hypot(xx + 0.5 - x, yy + 0.5 - y)));
        t.dustSpecks.push_back(box);
        ++i;
    }

    out.dpi = spec.dpi;
    // Dots per metre from dpi: 300 dpi gives lround(300 / 0.0254) = 11811.
    const int dotsPerMetre = static_cast<int>(std::lround(spec.dpi / 0.0254));
    out.image.setDotsPerMeterX(dotsPerMetre);
    out.image.setDotsPerMeterY(dotsPerMetre);

    // Left and right lines run top to bottom, top and bottom lines left to right, all through the
    // outer-line corners.
    t.outerLeft = QLineF(toPicture(L, T), toPicture(L, B));
    t.outerRight = QLineF(toPicture(R, T), toPicture(R, B));
    t.outerTop = QLineF(toPicture(L, T), toPicture(R, T));
    t.outerBottom = QLineF(toPicture(L, B), toPicture(R, B));
    // Corners of the turned design rectangle in stamp coordinates, then mapped into the picture.
    auto designCorner = [&](double su, double sv) {  // su, sv: -1 or +1
        const double lu = su * designHalfW, lv = sv * designHalfH;
        return toPicture(designCx + dcs * lu - dsn * lv, designCy + dsn * lu + dcs * lv);
    };
    t.innerLeft = QLineF(designCorner(-1, -1), designCorner(-1, 1));
    t.innerRight = QLineF(designCorner(1, -1), designCorner(1, 1));
    t.innerTop = QLineF(designCorner(-1, -1), designCorner(1, -1));
    t.innerBottom = QLineF(designCorner(-1, 1), designCorner(1, 1));
    t.outerCorners[0] = toPicture(L, T);
    t.outerCorners[1] = toPicture(R, T);
    t.outerCorners[2] = toPicture(L, B);
    t.outerCorners[3] = toPicture(R, B);
    t.centre = centre;
    t.tiltDegrees = spec.tiltDegrees;
    t.teeth = teeth;
    t.paperColour = Pack(paper);
    t.designColour = Pack(spec.paleDesign ? pale : design);
    // With a gradient the truth records its left-edge base colour, without noise.
    t.surroundColour = spec.surroundGradient ? Pack(Rgb{20, 22, 25}) : Pack(surround);
    if (spec.neighbourStrip)
        t.neighbourOuterLeft = QLineF(toPicture(neighbourShift + L, T), toPicture(neighbourShift + L, B));
    // The point 1 pixel above the top outer line at u = -pitch / 2, the middle of tooth -1.
    if (spec.perforated && spec.shortTooth) t.shortToothTip = toPicture(-spec.holePitch / 2, T - 1);
    if (pm.enabled) {
        t.postmark.centre = toPicture(pmU, pmV);
        t.postmark.radius = pmR;
        if (pm.ring) t.postmark.ringWidth = pm.ringWidth;
        t.postmark.lineWidth = pm.lineWidth;
        t.postmark.inkColour = Pack(postmarkInk);
        for (int i = 0; i < pm.wavyLines; ++i) {
            QPolygonF poly;
            // Sampled every 2 pixels from the later of the line start and the paper's left tooth
            // tip up to the line end.
            for (double u = std::max(pmLineStart, -a); u <= pmLineEnd; u += 2) poly << toPicture(u, wavyLineV(i, u));
            t.postmark.lines.push_back(poly);
        }
    }
    return out;
}

// Only size, insets and dpi are set; the default surround of 48 and teeth of 5 give the 526 x 606
// canvas.
SyntheticStampSpec EndToEndStampSpec() {
    SyntheticStampSpec spec;
    spec.width = 420;
    spec.height = 500;
    spec.insetLeft = 36;
    spec.insetRight = 54;
    spec.insetTop = 45;
    spec.insetBottom = 60;
    spec.dpi = 300;
    return spec;
}

// Surround and dpi are truncated to integers after scaling; scale 1.5 gives surround 72 and dpi
// 450.
SyntheticStampSpec ScaledEndToEndStampSpec(double scale) {
    SyntheticStampSpec spec = EndToEndStampSpec();
    spec.width *= scale;
    spec.height *= scale;
    spec.insetLeft *= scale;
    spec.insetRight *= scale;
    spec.insetTop *= scale;
    spec.insetBottom *= scale;
    spec.holePitch *= scale;
    spec.holeRadius *= scale;
    spec.surround = static_cast<int>(spec.surround * scale);
    spec.dpi = static_cast<int>(spec.dpi * scale);
    return spec;
}

// Insets and perforations follow the width; width 1100 gives height 1155, pitch 44 and hole radius
// 13.2, while the surround stays 48.
SyntheticStampSpec SizedStampSpec(double width) {
    SyntheticStampSpec spec;
    spec.width = width;
    spec.height = width * 1.05;
    spec.insetLeft = width * 0.09;
    spec.insetRight = width * 0.12;
    spec.insetTop = width * 0.1;
    spec.insetBottom = width * 0.13;
    spec.holePitch = width * 0.04;
    spec.holeRadius = width * 0.012;
    spec.dpi = 1200;
    return spec;
}

SyntheticStampSpec BenchmarkStampSpec(double megapixels) {
    // The 2400-dpi layout, pixels; other scans scale it by their resolution.
    const double scale = std::sqrt(megapixels / 24.0);
    SyntheticStampSpec spec;
    spec.dpi = static_cast<int>(std::lround(2400 * scale));
    spec.width = 3700 * scale;
    spec.height = 4900 * scale;
    spec.tiltDegrees = 1.5;
    // Gauge 12 perforations: 2.1 mm pitch.
    spec.holePitch = 200 * scale;
    spec.holeRadius = 56 * scale;
    spec.insetLeft = 288 * scale;
    spec.insetRight = 432 * scale;
    spec.insetTop = 360 * scale;
    spec.insetBottom = 480 * scale;
    spec.canvasWidth = static_cast<int>(std::lround(4300 * scale));
    spec.canvasHeight = static_cast<int>(std::lround(5580 * scale));
    return spec;
}

QImage MakeUniformPicture(int width, int height, int red, int green, int blue) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(red, green, blue));
    return image;
}

bool SaveSyntheticStamp(const SyntheticStamp& stamp, const QString& path) {
    // Always written as BMP, whatever the path's extension; the writer's result is passed back.
    QImageWriter writer(path, "bmp");
    return writer.write(stamp.image);
}

double LineTiltDegrees(const QLineF& line) {
    const double dx = line.x2() - line.x1();
    const double dy = line.y2() - line.y1();
    // A side running mostly across turns clockwise when its right end goes down; one running mostly down when its
    // bottom end goes left.
    if (std::abs(dx) >= std::abs(dy)) return std::atan2(dy, std::abs(dx)) * 180.0 / std::numbers::pi;
    // A line from (0, 0) to (-1, 100) runs mostly down and gives atan2(1, 100), about 0.57
    // degrees.
    return std::atan2(-dx, std::abs(dy)) * 180.0 / std::numbers::pi;
}

}  // namespace orv::testing
