#include "outer_edges/corner_search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "platform/image_ops.h"
#include "shell/session.h"

namespace orv::outer_edges {

namespace {

constexpr int kTurn = 1500;           // hundredths of a degree
constexpr int kGreenFrame = 15;       // pixels
constexpr int kMarkSize = 4;          // pixels on a side

constexpr PackedColour kMarkRed = PackColour(255, 0, 0);
constexpr PackedColour kMarkWhite = PackColour(255, 255, 255);
constexpr PackedColour kMarkMagenta = PackColour(255, 0, 255);
constexpr PackedColour kMarkCyan = PackColour(0, 255, 255);

int Whole(double v) { return numbers::ToInt16(v); }

void PaintCornerMark(PixelBuffer& pb, int x, int y, PackedColour colour) {
    for (int yy = y; yy < y + kMarkSize; ++yy)
        for (int xx = x; xx < x + kMarkSize; ++xx) {
            pb.set(3, xx, yy, RedOf(colour));
            pb.set(2, xx, yy, GreenOf(colour));
            pb.set(1, xx, yy, BlueOf(colour));
        }
}

// Walks `lines` (outer) and `pixels` (inner) in order; the first blue pixel that the layout confirms gets the mark.
// `columns` says whether the outer walk is over columns (x) or rows (y).
struct Range {
    int from;
    int to;
    int step() const { return from <= to ? 1 : -1; }
};

// The four scans of a pass over a turned silhouette of SW x SH pixels, in the order they run.
struct PassScan {
    bool columns;
    Range lines;
    Range pixels;
    MarkerLayout layout;
    PackedColour mark;
};

std::array<PassScan, 4> PassScans(bool first, double SW, double SH) {
    const Range leftHalf{1, Whole(SW / 2)};
    const Range rightHalf{Whole(SW - 1), Whole(SW / 2)};
    const Range topHalf{1, Whole(SH / 2)};
    const Range bottomHalf{Whole(SH - 1), Whole(SH / 2)};
    const Range across{1, Whole(SW - 1)};
    const Range acrossBack{Whole(SW - 1), 1};
    const Range down{1, Whole(SH - 1)};
    const Range up{Whole(SH - 1), 1};
    if (first)
        // The first column scan walks down to row SH itself.
        return {{{true, leftHalf, Range{1, Whole(SH)}, MarkerLayout::BelowRight, kMarkRed},
                 {false, topHalf, acrossBack, MarkerLayout::BelowLeft, kMarkWhite},
                 {false, bottomHalf, across, MarkerLayout::AboveRight, kMarkCyan},
                 {true, rightHalf, up, MarkerLayout::BelowLeft, kMarkMagenta}}};
    return {{{false, topHalf, across, MarkerLayout::BelowLeft, kMarkWhite},
             {false, bottomHalf, acrossBack, MarkerLayout::BelowLeft, kMarkCyan},
             {true, leftHalf, up, MarkerLayout::BelowLeft, kMarkRed},
             {true, rightHalf, down, MarkerLayout::BelowLeft, kMarkMagenta}}};
}

void BlueScan(PixelBuffer& pb, bool columns, Range lines, Range pixels, MarkerLayout layout, PackedColour mark) {
    for (int a = lines.from;; a += lines.step()) {
        for (int b = pixels.from;; b += pixels.step()) {
            const int x = columns ? a : b;
            const int y = columns ? b : a;
            if (pb.get(1, x, y) == 255 && IsMarkerPixel(pb, x, y, layout)) {
                PaintCornerMark(pb, x, y, mark);
                return;
            }
            if (b == pixels.to) break;
        }
        if (a == lines.to) break;
    }
}

struct ColourEntry {
    PackedColour colour;
    int entry;
};

void ColourScan(Session& session, const ColourEntry (&entries)[4]) {
    PixelBuffer& pb = session.workspace.pixelBuffer;
    const WorkPicture& picTemp = session.workspace.picTemp;
    pb.load(picTemp);
    const int lastX = Whole(picTemp.width() - 1);
    const int lastY = Whole(picTemp.height() - 1);
    auto& table = session.outerEdges.outer.CornerTable;
    for (int x = 1; x <= lastX; ++x)
        for (int y = 1; y <= lastY; ++y) {
            const PackedColour c = pb.colour(x, y);
            for (const ColourEntry& e : entries)
                if (c == e.colour) table[e.entry] = {numbers::ToInt16(x), numbers::ToInt16(y)};
        }
}

void SaveDebugPicture(Session& session, const QString& name) {
    if (!session.settings.Debug) return;
    if (!session.workspace.picTemp.picture().save(session.paths.lineDataFolder() + name, "BMP"))
        Fail("cannot save " + name.toStdString());
}

void Pass(Session& session, bool first) {
    WorkPicture& picTemp = session.workspace.picTemp;
    PixelBuffer& pb = session.workspace.pixelBuffer;
    const int angle = first ? kTurn : -kTurn;
    const QSize savedSize = picTemp.picture().size();
    picTemp.setPicture(TurnSilhouette(picTemp.picture(), angle));
    pb.load(picTemp);
    const double SW = picTemp.width(), SH = picTemp.height();
    for (const PassScan& scan : PassScans(first, SW, SH))
        BlueScan(pb, scan.columns, scan.lines, scan.pixels, scan.layout, scan.mark);
    pb.store(picTemp);
    picTemp.setPicture(TurnSilhouetteBack(picTemp.picture(), -angle, savedSize));
}

// ---- The same search without turning pictures ------------------------------------------------------------------
//
// A pass turns the silhouette by 15 degrees (nearest pixel, green fill), paints up to four 4 x 4 marks where its
// scans find blue pixels, turns the result back, trims it to the saved size and looks the marks up by colour. Only
// the marks' places matter, so the pass below reads the pixels its scans reach straight from the silhouette through
// the turn's own nearest-pixel formula, keeps the marks as a list, and looks for each mark's colour only around the
// place the turn back takes it to. Every pixel it reads has the value the turned pictures hold; lines of a scan that
// cannot hold a blue pixel (all of their pixels lie in the picture, and the line misses the turned stamp and the
// marks) are passed over, which changes nothing, since a scan stops only at a blue pixel.

// Per row of the silhouette, the first and last blue pixel (-1 when the row has none).
class SilhouetteExtents {
public:
    SilhouetteExtents(const QImage& silhouette, const std::function<void()>& pendingEvents) {
        const int w = silhouette.width(), h = silhouette.height();
        first_.assign(size_t(h), -1);
        last_.assign(size_t(h), -1);
        for (int y = 0; y < h; ++y) {
            if (pendingEvents) pendingEvents();
            const auto* row = reinterpret_cast<const QRgb*>(silhouette.constScanLine(y));
            int x = 0;
            while (x < w && !IsBlue(row[x])) ++x;
            if (x == w) continue;
            int r = w - 1;
            while (!IsBlue(row[r])) --r;
            first_[size_t(y)] = x;
            last_[size_t(y)] = r;
        }
    }
    // The box (continuous canvas coordinates) that the blue pixels' squares go to under a turn.
    bool canvasBox(const platform::TurnGeometry& turn, double& x0, double& y0, double& x1, double& y1) const {
        bool any = false;
        for (size_t y = 0; y < first_.size(); ++y) {
            if (first_[y] < 0) continue;
            // A row's squares reach furthest in any direction at its first or last square's corners.
            for (double cx : {double(first_[y]), double(last_[y]) + 1})
                for (double cy : {double(y), double(y) + 1}) {
                    double px, py;
                    turn.canvasPoint(cx, cy, px, py);
                    if (!any) {
                        x0 = x1 = px;
                        y0 = y1 = py;
                        any = true;
                    }
                    x0 = std::min(x0, px), x1 = std::max(x1, px);
                    y0 = std::min(y0, py), y1 = std::max(y1, py);
                }
        }
        return any;
    }

private:
    static bool IsBlue(QRgb p) { return (p & 0xFFu) == 0xFFu; }  // blue channel 255: what the scans test
    std::vector<int> first_, last_;
};

struct Mark {
    int x, y;  // PixelBuffer indices of the top-left pixel
    PackedColour colour;
};

// The turned silhouette with the marks painted so far, read by PixelBuffer indices as the scans read the buffer.
class TurnedSilhouette {
public:
    TurnedSilhouette(const QImage& silhouette, int hundredths)
        : silhouette_(silhouette), turn_(silhouette.width(), silhouette.height(), hundredths) {}

    int width() const { return turn_.width(); }
    int height() const { return turn_.height(); }
    const platform::TurnGeometry& turn() const { return turn_; }
    const std::vector<Mark>& marks() const { return marks_; }

    PackedColour colour(int x, int y) const {
        if (x < 1 || y < 1 || x > width() || y > height()) Fail("pixel buffer index out of range");
        for (auto m = marks_.rbegin(); m != marks_.rend(); ++m)
            if (x >= m->x && x < m->x + kMarkSize && y >= m->y && y < m->y + kMarkSize) return m->colour;
        int sx = 0, sy = 0;
        if (!turn_.nearestSource(x - 1, y - 1, sx, sy)) return kGreen;
        return FromQRgb(reinterpret_cast<const QRgb*>(silhouette_.constScanLine(sy))[sx]);
    }
    bool blue(int x, int y) const { return BlueOf(colour(x, y)) == 255; }

    bool isMarker(int x, int y, MarkerLayout layout) const {
        static const int offsets[3][4][2] = {
            {{1, 1}, {1, 2}, {1, 3}, {2, 3}},
            {{1, -1}, {1, -2}, {1, -3}, {2, -3}},
            {{-1, 1}, {-1, 2}, {-1, 3}, {-2, 3}},
        };
        for (const auto& o : offsets[static_cast<int>(layout)])
            if (!blue(x + o[0], y + o[1])) return false;
        return true;
    }

    void paint(int x, int y, PackedColour colour) {
        if (x < 1 || y < 1 || x + kMarkSize - 1 > width() || y + kMarkSize - 1 > height())
            Fail("pixel buffer index out of range");
        marks_.push_back({x, y, colour});
    }

    // The range of lines (PixelBuffer indices, along x for columns or y for rows) outside which no pixel is blue.
    void blueLines(const SilhouetteExtents& extents, int& xFrom, int& xTo, int& yFrom, int& yTo) const {
        double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool any = extents.canvasBox(turn_, x0, y0, x1, y1);
        // A canvas pixel is blue when its centre falls in a blue square; two pixels of room cover the rounding.
        xFrom = any ? int(std::floor(x0)) - 1 : INT_MAX;
        xTo = any ? int(std::ceil(x1)) + 3 : INT_MIN;
        yFrom = any ? int(std::floor(y0)) - 1 : INT_MAX;
        yTo = any ? int(std::ceil(y1)) + 3 : INT_MIN;
        for (const Mark& m : marks_) {
            xFrom = std::min(xFrom, m.x), xTo = std::max(xTo, m.x + kMarkSize - 1);
            yFrom = std::min(yFrom, m.y), yTo = std::max(yTo, m.y + kMarkSize - 1);
        }
    }

private:
    const QImage& silhouette_;
    platform::TurnGeometry turn_;
    std::vector<Mark> marks_;
};

void ReadBlueScan(TurnedSilhouette& pic, const SilhouetteExtents& extents, bool columns, Range lines, Range pixels,
                  MarkerLayout layout, PackedColour mark, const std::function<void()>& pendingEvents) {
    const int lineSize = columns ? pic.width() : pic.height();
    const int pixelSize = columns ? pic.height() : pic.width();
    const bool pixelsInside = std::min(pixels.from, pixels.to) >= 1 && std::max(pixels.from, pixels.to) <= pixelSize;
    int xFrom, xTo, yFrom, yTo;
    pic.blueLines(extents, xFrom, xTo, yFrom, yTo);
    const int blueFrom = columns ? xFrom : yFrom, blueTo = columns ? xTo : yTo;
    for (int a = lines.from;; a += lines.step()) {
        if (pendingEvents) pendingEvents();
        const bool skip = pixelsInside && a >= 1 && a <= lineSize && (a < blueFrom || a > blueTo);
        for (int b = pixels.from; !skip; b += pixels.step()) {
            const int x = columns ? a : b;
            const int y = columns ? b : a;
            if (pic.blue(x, y) && pic.isMarker(x, y, layout)) {
                pic.paint(x, y, mark);
                return;
            }
            if (b == pixels.to) break;
        }
        if (a == lines.to) break;
    }
}

// One pass: the scans on the turned silhouette, then each mark looked up by colour after the turn back, trim and
// green frame, as ColourScan finds it (the last pixel of the colour, column by column, in columns and rows 1 to the
// size less one).
void ReadPass(const QImage& silhouette, const SilhouetteExtents& extents, bool first, const ColourEntry (&entries)[4],
              std::array<CornerPoint, kCornerCount>& table, const std::function<void()>& pendingEvents) {
    const int angle = first ? kTurn : -kTurn;
    const QSize savedSize = silhouette.size();
    TurnedSilhouette pic(silhouette, angle);
    const double SW = pic.width(), SH = pic.height();
    for (const PassScan& scan : PassScans(first, SW, SH))
        ReadBlueScan(pic, extents, scan.columns, scan.lines, scan.pixels, scan.layout, scan.mark, pendingEvents);

    // The turn back and its trim (TurnSilhouetteBack).
    const platform::TurnGeometry back(pic.width(), pic.height(), -angle);
    const int keepW = savedSize.width() - 2 * kGreenFrame;
    const int keepH = savedSize.height() - 2 * kGreenFrame;
    if (keepW < 1 || keepH < 1 || keepW > back.width() || keepH > back.height())
        Fail("silhouette too small to turn back");
    const int left = (back.width() - keepW) / 2, top = (back.height() - keepH) / 2;
    // Colour of the framed picture at PixelBuffer indices (x, y).
    const auto framed = [&](int x, int y) -> PackedColour {
        const int u = x - 1 - kGreenFrame, v = y - 1 - kGreenFrame;
        if (u < 0 || v < 0 || u >= keepW || v >= keepH) return kGreen;
        int sx = 0, sy = 0;
        if (!back.nearestSource(left + u, top + v, sx, sy)) return kGreen;
        return pic.colour(sx + 1, sy + 1);
    };

    // ColourScan's bounds, 16-bit as there.
    const int lastX = Whole(savedSize.width() - 1);
    const int lastY = Whole(savedSize.height() - 1);
    for (const ColourEntry& e : entries) {
        // Where the turn back takes the marks of this colour (a mark painted over by a later one still counts
        // where it shows).
        bool found = false;
        CornerPoint last{};
        for (const Mark& m : pic.marks()) {
            if (m.colour != e.colour) continue;
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            for (double cx : {double(m.x - 1), double(m.x - 1 + kMarkSize)})
                for (double cy : {double(m.y - 1), double(m.y - 1 + kMarkSize)}) {
                    double px, py;
                    back.canvasPoint(cx, cy, px, py);
                    x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
                }
            // Canvas of the turn back to PixelBuffer indices of the framed picture, with room for the rounding.
            const int fromX = std::max(1, int(std::floor(x0)) - left + kGreenFrame - 1);
            const int toX = std::min(lastX, int(std::ceil(x1)) - left + kGreenFrame + 3);
            const int fromY = std::max(1, int(std::floor(y0)) - top + kGreenFrame - 1);
            const int toY = std::min(lastY, int(std::ceil(y1)) - top + kGreenFrame + 3);
            for (int x = fromX; x <= toX; ++x)
                for (int y = fromY; y <= toY; ++y)
                    if (framed(x, y) == e.colour) {
                        // The last in ColourScan's order: by column, then by row.
                        const CornerPoint p{numbers::ToInt16(x), numbers::ToInt16(y)};
                        if (!found || p.x > last.x || (p.x == last.x && p.y > last.y)) last = p;
                        found = true;
                    }
        }
        if (found) table[e.entry] = last;
    }
}

}  // namespace

bool IsMarkerPixel(const PixelBuffer& pb, int x, int y, MarkerLayout layout) {
    static const int offsets[3][4][2] = {
        {{1, 1}, {1, 2}, {1, 3}, {2, 3}},
        {{1, -1}, {1, -2}, {1, -3}, {2, -3}},
        {{-1, 1}, {-1, 2}, {-1, 3}, {-2, 3}},
    };
    const auto& set = offsets[static_cast<int>(layout)];
    for (const auto& o : set)
        if (pb.get(1, x + o[0], y + o[1]) != 255) return false;
    return true;
}

QImage TurnSilhouette(const QImage& picture, int hundredths) {
    return platform::RotatePicture(picture, hundredths, ToQRgb(kGreen), platform::Resampling::Nearest);
}

QImage TurnSilhouetteBack(const QImage& picture, int hundredths, QSize savedSize) {
    const QImage turned = platform::RotatePicture(picture, hundredths, ToQRgb(kGreen), platform::Resampling::Nearest);
    // The trim keeps the centred part the saved silhouette occupies, less its green frame. A trim of the uniform
    // surround would also keep the corner marks that stick out of the stamp and so shift the whole silhouette.
    const int keepW = savedSize.width() - 2 * kGreenFrame;
    const int keepH = savedSize.height() - 2 * kGreenFrame;
    if (keepW < 1 || keepH < 1 || keepW > turned.width() || keepH > turned.height())
        Fail("silhouette too small to turn back");
    // The green frame of the workspace's AddBorderGreen, made here in memory around the kept part, which is read
    // in place rather than cut out first.
    QImage framed(savedSize, QImage::Format_RGB32);
    if (framed.isNull()) Fail("out of picture memory");
    framed.fill(ToQRgb(kGreen));
    const int left = (turned.width() - keepW) / 2, top = (turned.height() - keepH) / 2;
    for (int y = 0; y < keepH; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(turned.constScanLine(top + y)) + left;
        std::copy(from, from + keepW, reinterpret_cast<QRgb*>(framed.scanLine(kGreenFrame + y)) + kGreenFrame);
    }
    return framed;
}

void GetTLandBRcornersAgain(Session& session, const std::function<void()>& pendingEvents) {
    OuterLineState& s = session.outerEdges.outer;
    WorkPicture& picTemp = session.workspace.picTemp;
    // Kept in memory for the whole search rather than in a file ("PTg.dll").
    s.SavedSilhouette = picTemp.picture();
    RunTrapped(session.status, [&] {
        if (s.SavedSilhouette.isNull()) Fail("no silhouette to search");
        const ColourEntry first[4] = {{kMarkWhite, kTopLeftOfTop},
                                      {kMarkCyan, kBottomRightOfBottom},
                                      {kMarkRed, kLowerOfLeft},
                                      {kMarkMagenta, kUpperOfRight}};
        const ColourEntry second[4] = {{kMarkWhite, kTopRightOfTop},
                                       {kMarkCyan, kBottomLeftOfBottom},
                                       {kMarkRed, kUpperOfLeft},
                                       {kMarkMagenta, kLowerOfRight}};
        if (session.settings.Debug) {
            // The pictures of both passes are wanted on disk: turn them whole.
            Pass(session, true);
            SaveDebugPicture(session, QStringLiteral("GetTLandBRcornersAgain1.bmp"));
            ColourScan(session, first);
            picTemp.setPicture(s.SavedSilhouette);
            Pass(session, false);
            SaveDebugPicture(session, QStringLiteral("withCornerMarks.bmp"));
            ColourScan(session, second);
        } else {
            const SilhouetteExtents extents(s.SavedSilhouette, pendingEvents);
            ReadPass(s.SavedSilhouette, extents, true, first, s.CornerTable, pendingEvents);
            ReadPass(s.SavedSilhouette, extents, false, second, s.CornerTable, pendingEvents);
        }
        picTemp.setPicture(s.SavedSilhouette);
        s.SavedSilhouette = QImage();
    });
}

}  // namespace orv::outer_edges
