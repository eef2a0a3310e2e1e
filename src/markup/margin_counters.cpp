#include "markup/margin_counters.h"

#include <QStringList>
#include <cstdlib>
#include <functional>

#include "foundation/colour.h"
#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "foundation/work_picture.h"
#include "shell/session.h"

namespace orv::markup {

namespace {

struct Positions {
    int16_t outer = 0;
    int16_t inner = 0;
};

// "O=<outer>, I=<inner>".
Positions ParseCorner(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2) Fail("corner label without an inner position");
    QString outer = parts.at(0);
    QString inner = parts.at(1);
    outer.remove(QStringLiteral("O="));
    inner.remove(QStringLiteral(" I="));
    return {numbers::ToInt16(numbers::ParseNumberOrFail(outer)), numbers::ToInt16(numbers::ParseNumberOrFail(inner))};
}

bool IsMagenta(const WorkPicture& p, int x, int y) {
    return p.point(x, y) == kMagenta;
}

// One band: lines (rows of a vertical band, columns of a horizontal one) from `from` to `to`; in each the scan
// starts at `start` (moved on by the magenta it first steps over, for the following lines as well), steps by
// `step` and counts the pixels that are not magenta until it meets magenta again or `past` says it is beyond the
// band limit. A scan never leaves the picture.
int32_t CountBand(const WorkPicture& p, bool vertical, int from, int to, int start, int step,
                  const std::function<bool(int)>& past) {
    auto magenta = [&](int pos, int line) { return vertical ? IsMagenta(p, pos, line) : IsMagenta(p, line, pos); };
    const int extent = vertical ? p.width() : p.height();
    const int lines = vertical ? p.height() : p.width();
    const int dir = to >= from ? 1 : -1;
    int32_t count = 0;
    for (int line = from;; line += dir) {
        if (line >= 0 && line < lines) {
            int pos = start;
            while (pos >= 0 && pos < extent && magenta(pos, line)) pos += step;
            start = pos;
            while (pos >= 0 && pos < extent && !magenta(pos, line)) {
                ++count;
                pos += step;
                if (past(pos)) break;
            }
        }
        if (line == to) break;
    }
    return count;
}

// One side's outer and inner line: their positions (outer, inner) at the side's two ends, and the ends' coordinate
// along the side (y for the left and right sides, x for the top and bottom).
struct Side {
    bool vertical;
    Positions at1;
    Positions at2;
    int end1;
    int end2;
};

const QString& Sense(const Session& s) {
    return s.outerEdges.outer.RotationSense;
}

// Draws the side's two lines in magenta on the markup picture, hides its two Line controls, and adds the distance
// between the ends to what `count` finds between the lines.
int32_t CountSide(Session& s, QImage& picture1, const Side& side, LineIndex outer, LineIndex inner,
                  const std::function<int32_t(const WorkPicture&)>& count) {
    WorkPicture p;
    p.setPicture(picture1);
    for (const bool isOuter : {true, false}) {
        const int a = isOuter ? side.at1.outer : side.at1.inner;
        const int b = isOuter ? side.at2.outer : side.at2.inner;
        if (side.vertical)
            p.drawLine(a, side.end1, b, side.end2, kMagenta);
        else
            p.drawLine(side.end1, a, side.end2, b, kMagenta);
    }
    s.markup.LineVisible[outer] = false;
    s.markup.LineVisible[inner] = false;
    const int32_t counted = count(p);
    picture1 = p.surface();
    return counted + std::abs(side.end2 - side.end1);
}

}  // namespace

int32_t CountLeftMarginPixels(Session& s, QImage& picture1, const QString& lblTL, const QString& lblBL,
                              const QString& lblLt, const QString& lblLb) {
    const Side side{true, ParseCorner(lblTL), ParseCorner(lblBL), ParseCorner(lblLt).inner, ParseCorner(lblLb).inner};
    return CountSide(s, picture1, side, LO, LI, [&](const WorkPicture& p) {
        const auto past = [](int x) { return x > 100; };
        return Sense(s) == QLatin1String("CW") ? CountBand(p, true, side.end2, side.end1, side.at2.outer, 1, past)
                                               : CountBand(p, true, side.end1, side.end2, side.at1.outer, 1, past);
    });
}

int32_t CountRightMarginPixels(Session& s, QImage& picture1, const QString& lblTR, const QString& lblBR,
                               const QString& lblRt, const QString& lblRb) {
    const Side side{true, ParseCorner(lblTR), ParseCorner(lblBR), ParseCorner(lblRt).inner, ParseCorner(lblRb).inner};
    return CountSide(s, picture1, side, RO, RI, [&](const WorkPicture& p) {
        const int limit = p.width() - 100;
        const auto past = [limit](int x) { return x < limit; };
        return Sense(s) == QLatin1String("CCW") ? CountBand(p, true, side.end2, side.end1, side.at2.outer, -1, past)
                                                : CountBand(p, true, side.end1, side.end2, side.at1.outer, -1, past);
    });
}

int32_t CountTopMarginPixels(Session& s, QImage& picture1, const QString& lblTL, const QString& lblTR,
                             const QString& lblLt, const QString& lblRt) {
    const Side side{false, ParseCorner(lblLt), ParseCorner(lblRt), ParseCorner(lblTL).inner, ParseCorner(lblTR).inner};
    return CountSide(s, picture1, side, TO, TI, [&](const WorkPicture& p) {
        // Stepping up from the inner line the scan still ends below row 100, which ends every scan there after its
        // first pixel; that is how the counter has always measured.
        const auto past = [](int y) { return y > 100; };
        return Sense(s) == QLatin1String("CW") ? CountBand(p, false, side.end2, side.end1, side.at2.inner, -1, past)
                                               : CountBand(p, false, side.end2, side.end1, side.at2.outer, 1, past);
    });
}

int32_t CountBottomMarginPixels(Session& s, QImage& picture1, const QString& lblBL, const QString& lblBR,
                                const QString& lblLb, const QString& lblRb) {
    const Side side{false, ParseCorner(lblLb), ParseCorner(lblRb), ParseCorner(lblBL).inner, ParseCorner(lblBR).inner};
    return CountSide(s, picture1, side, BO, BI, [&](const WorkPicture& p) {
        const int height = p.height();
        return Sense(s) == QLatin1String("CW") ? CountBand(p, false, side.end2, side.end1, side.at2.outer, -1,
                                                           [height](int y) { return y < height - 200; })
                                               : CountBand(p, false, side.end2, side.end1, side.at2.inner, 1,
                                                           [height](int y) { return y > height - 10; });
    });
}

std::array<std::optional<int32_t>, 4> Command1_Click(Session& s, QImage& picture1) {
    const auto& o = s.outerEdges.outer;
    std::array<std::optional<int32_t>, 4> counts;
    const std::function<int32_t()> counters[4] = {
        [&] { return CountLeftMarginPixels(s, picture1, o.lblTL, o.lblBL, o.lblLt, o.lblLb); },
        [&] { return CountRightMarginPixels(s, picture1, o.lblTR, o.lblBR, o.lblRt, o.lblRb); },
        [&] { return CountTopMarginPixels(s, picture1, o.lblTL, o.lblTR, o.lblLt, o.lblRt); },
        [&] { return CountBottomMarginPixels(s, picture1, o.lblBL, o.lblBR, o.lblLb, o.lblRb); }};
    for (int i = 0; i < 4; ++i) {
        try {
            counts[i] = counters[i]();
        } catch (const std::exception&) {
        }
    }
    return counts;
}

}  // namespace orv::markup
