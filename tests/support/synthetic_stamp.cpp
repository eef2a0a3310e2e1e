#include "support/synthetic_stamp.h"

#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv::testing {

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Deterministic noise in [-1, 1] per pixel and channel.
double Noise(uint32_t seed, int x, int y, int channel) {
    uint64_t h = (static_cast<uint64_t>(seed) << 40) ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 20) ^
                 static_cast<uint64_t>(static_cast<uint32_t>(y)) ^ (static_cast<uint64_t>(channel) << 60);
    h += 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    return static_cast<double>(h % 2001) / 1000.0 - 1.0;
}

// Area coverage of a pixel by a shape from the signed distance of its centre to the shape's edge (inside
// positive), exact for a straight edge aligned with the pixel grid and within a few hundredths otherwise.
double Coverage(double signedDistance) {
    return std::clamp(signedDistance + 0.5, 0.0, 1.0);
}

// Signed distance from the paper edge with perforation holes, inside the paper positive. Stamp coordinates: u to
// the right, v down, origin at the stamp's centre; a and b are the paper's half extents (teeth included).
double PaperDistance(double u, double v, double a, double b, const SyntheticStampSpec& spec) {
    double d = std::min(a - std::abs(u), b - std::abs(v));
    if (!spec.perforated) return d;
    const double r = spec.holeRadius;
    const double pitch = spec.holePitch;
    // The nearest holes along the vertical sides (centres at u = +-a) and the horizontal ones (v = +-b).
    auto nearestAlong = [&](double along, double halfLength, double across, double edge) {
        double best = 1e9;
        const long k0 = std::lround(along / pitch);
        for (long k = k0 - 1; k <= k0 + 1; ++k) {
            const double centre = static_cast<double>(k) * pitch;
            if (std::abs(centre) > halfLength) continue;
            best = std::min(best, std::hypot(along - centre, across - edge) - r);
        }
        return best;
    };
    d = std::min(d, nearestAlong(v, b, u, u < 0 ? -a : a));
    d = std::min(d, nearestAlong(u, a, v, v < 0 ? -b : b));
    return d;
}

int Channel(double v) {
    return static_cast<int>(std::clamp(std::lround(v), 1L, 254L));
}

int32_t Pack(const Rgb& c) {
    return Channel(c.r) + 256 * Channel(c.g) + 65536 * Channel(c.b);
}

}  // namespace

SyntheticStamp MakeSyntheticStamp(const SyntheticStampSpec& spec) {
    const double theta = spec.tiltDegrees * std::numbers::pi / 180.0;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    const double teeth = spec.perforated ? spec.holeRadius : 0.0;
    const double a = spec.width / 2 + teeth;
    const double b = spec.height / 2 + teeth;

    const double extentX = std::abs(cs) * a + std::abs(sn) * b;
    const double extentY = std::abs(sn) * a + std::abs(cs) * b;
    const int w = spec.canvasWidth > 0 ? spec.canvasWidth
                                       : static_cast<int>(std::ceil(2 * extentX)) + 2 * std::max(spec.surround, 0);
    const int h = spec.canvasHeight > 0 ? spec.canvasHeight
                                        : static_cast<int>(std::ceil(2 * extentY)) + 2 * std::max(spec.surround, 0);
    const QPointF centre(w / 2.0 + spec.shiftX, h / 2.0 + spec.shiftY);

    const Rgb surround{22, 24, 28};
    const Rgb paper = spec.darkMargin ? Rgb{200, 186, 158} : Rgb{236, 229, 208};
    const Rgb design{92, 70, 118};
    const Rgb bar{78, 74, 96};

    const double designLeft = -spec.width / 2 + spec.insetLeft;
    const double designRight = spec.width / 2 - spec.insetRight;
    const double designTop = -spec.height / 2 + spec.insetTop;
    const double designBottom = spec.height / 2 - spec.insetBottom;
    // The design's own frame: centred on the design rectangle, turned by designTiltDegrees against the paper.
    const double designCx = (designLeft + designRight) / 2, designCy = (designTop + designBottom) / 2;
    const double designHalfW = (designRight - designLeft) / 2, designHalfH = (designBottom - designTop) / 2;
    const double dRad = spec.designTiltDegrees * std::numbers::pi / 180.0;
    const double dcs = std::cos(dRad), dsn = std::sin(dRad);

    SyntheticStamp out;
    out.image = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Picture to stamp coordinates: the inverse of a clockwise turn (y down) about the centre.
            const double px = x + 0.5 - centre.x();
            const double py = y + 0.5 - centre.y();
            const double u = cs * px + sn * py;
            const double v = -sn * px + cs * py;

            Rgb c{surround.r + 6 * Noise(spec.seed, x, y, 0), surround.g + 6 * Noise(spec.seed, x, y, 1),
                  surround.b + 6 * Noise(spec.seed, x, y, 2)};
            const double paperCover = Coverage(PaperDistance(u, v, a, b, spec));
            if (paperCover > 0) {
                Rgb inner{paper.r + 3 * Noise(spec.seed + 7, x, y, 0), paper.g + 3 * Noise(spec.seed + 7, x, y, 1),
                          paper.b + 3 * Noise(spec.seed + 7, x, y, 2)};
                const double du = dcs * (u - designCx) + dsn * (v - designCy);
                const double dv = -dsn * (u - designCx) + dcs * (v - designCy);
                const double designCover = Coverage(
                    std::min({du + designHalfW, designHalfW - du, dv + designHalfH, designHalfH - dv}));
                if (designCover > 0) {
                    const double t = std::sin(u * 0.21) * std::cos(v * 0.17);
                    const double s = std::sin((u + v) * 0.05);
                    const Rgb textured{design.r + 28 * t, design.g + 22 * s, design.b + 24 * t * s};
                    inner = Mix(inner, textured, designCover);
                }
                if (spec.cancellation) {
                    // Three wavy bars, 7 px thick, across the whole paper.
                    for (int k = -1; k <= 1; ++k) {
                        const double mid = k * spec.height / 4 + 6 * std::sin(u / 18.0);
                        const double barCover = Coverage(3.5 - std::abs(v - mid));
                        if (barCover > 0) inner = Mix(inner, bar, barCover);
                    }
                }
                c = Mix(c, inner, paperCover);
            }
            line[x] = qRgb(Channel(c.r), Channel(c.g), Channel(c.b));
        }
    }

    out.dpi = spec.dpi;
    const int dotsPerMetre = static_cast<int>(std::lround(spec.dpi / 0.0254));
    out.image.setDotsPerMeterX(dotsPerMetre);
    out.image.setDotsPerMeterY(dotsPerMetre);

    auto toPicture = [&](double u, double v) {
        return QPointF(centre.x() + cs * u - sn * v, centre.y() + sn * u + cs * v);
    };
    const double L = -spec.width / 2, R = spec.width / 2, T = -spec.height / 2, B = spec.height / 2;
    SyntheticStampTruth& t = out.truth;
    t.outerLeft = QLineF(toPicture(L, T), toPicture(L, B));
    t.outerRight = QLineF(toPicture(R, T), toPicture(R, B));
    t.outerTop = QLineF(toPicture(L, T), toPicture(R, T));
    t.outerBottom = QLineF(toPicture(L, B), toPicture(R, B));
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
    t.designColour = Pack(design);
    t.surroundColour = Pack(surround);
    return out;
}

QImage MakeUniformPicture(int width, int height, int red, int green, int blue) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(red, green, blue));
    return image;
}

bool SaveSyntheticStamp(const SyntheticStamp& stamp, const QString& path) {
    QImageWriter writer(path, "bmp");
    return writer.write(stamp.image);
}

double LineTiltDegrees(const QLineF& line) {
    const double dx = line.x2() - line.x1();
    const double dy = line.y2() - line.y1();
    // A side running mostly across turns clockwise when its right end goes down; one running mostly down when its
    // bottom end goes left.
    if (std::abs(dx) >= std::abs(dy)) return std::atan2(dy, std::abs(dx)) * 180.0 / std::numbers::pi;
    return std::atan2(-dx, std::abs(dy)) * 180.0 / std::numbers::pi;
}

}  // namespace orv::testing
