#include "outer_edges/corner_search.h"

#include <algorithm>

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
    const Range leftHalf{1, Whole(SW / 2)};
    const Range rightHalf{Whole(SW - 1), Whole(SW / 2)};
    const Range topHalf{1, Whole(SH / 2)};
    const Range bottomHalf{Whole(SH - 1), Whole(SH / 2)};
    const Range across{1, Whole(SW - 1)};
    const Range acrossBack{Whole(SW - 1), 1};
    const Range down{1, Whole(SH - 1)};
    const Range up{Whole(SH - 1), 1};
    if (first) {
        // The first column scan walks down to row SH itself.
        BlueScan(pb, true, leftHalf, Range{1, Whole(SH)}, MarkerLayout::BelowRight, kMarkRed);
        BlueScan(pb, false, topHalf, acrossBack, MarkerLayout::BelowLeft, kMarkWhite);
        BlueScan(pb, false, bottomHalf, across, MarkerLayout::AboveRight, kMarkCyan);
        BlueScan(pb, true, rightHalf, up, MarkerLayout::BelowLeft, kMarkMagenta);
    } else {
        BlueScan(pb, false, topHalf, across, MarkerLayout::BelowLeft, kMarkWhite);
        BlueScan(pb, false, bottomHalf, acrossBack, MarkerLayout::BelowLeft, kMarkCyan);
        BlueScan(pb, true, leftHalf, up, MarkerLayout::BelowLeft, kMarkRed);
        BlueScan(pb, true, rightHalf, down, MarkerLayout::BelowLeft, kMarkMagenta);
    }
    pb.store(picTemp);
    picTemp.setPicture(TurnSilhouetteBack(picTemp.picture(), -angle, savedSize));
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

void GetTLandBRcornersAgain(Session& session) {
    OuterLineState& s = session.outerEdges.outer;
    WorkPicture& picTemp = session.workspace.picTemp;
    // Kept in memory for the whole search instead of the original's file "PTg.dll".
    s.SavedSilhouette = picTemp.picture();
    RunTrapped(session.status, [&] {
        if (s.SavedSilhouette.isNull()) Fail("no silhouette to search");
        Pass(session, true);
        SaveDebugPicture(session, QStringLiteral("GetTLandBRcornersAgain1.bmp"));
        ColourScan(session, {{kMarkWhite, kTopLeftOfTop},
                             {kMarkCyan, kBottomRightOfBottom},
                             {kMarkRed, kLowerOfLeft},
                             {kMarkMagenta, kUpperOfRight}});
        picTemp.setPicture(s.SavedSilhouette);
        Pass(session, false);
        SaveDebugPicture(session, QStringLiteral("withCornerMarks.bmp"));
        ColourScan(session, {{kMarkWhite, kTopRightOfTop},
                             {kMarkCyan, kBottomLeftOfBottom},
                             {kMarkRed, kUpperOfLeft},
                             {kMarkMagenta, kLowerOfRight}});
        picTemp.setPicture(s.SavedSilhouette);
        s.SavedSilhouette = QImage();
    });
}

}  // namespace orv::outer_edges
