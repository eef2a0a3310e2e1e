/*
 * Recovers how an automatic run turned and trimmed the loaded picture, and maps measured-picture
 * points back into it. MapMeasuredToSource frames the kept scan on the narrow black border and
 * turns it by the recorded correction, or else by the trial turn. It then searches the turned
 * picture for the deskewed one to find the trim offset, and stores the turn and both centres in a
 * SourceMapping. toSource undoes the final border, the trim and the turn, then takes off the
 * narrow border.
 */
#include "support/source_mapping.h"

#include <cmath>
#include <numbers>

#include "outer_edges/deskew.h"
#include "platform/image_ops.h"
#include "shell/session.h"

namespace orv::testing {

namespace {

// The borders of the automatic branch: a narrow one before the deskew, the final one before the measuring.
constexpr int kNarrowBorder = 5;
constexpr int kFinalBorder = 15;

// Compares one row of `part` with the same row of `whole` placed at (ox, oy), ignoring the top
// (alpha) byte; both are read as 32-bit pixels.
bool SameRows(const QImage& part, const QImage& whole, int ox, int oy, int row) {
    const auto* a = reinterpret_cast<const QRgb*>(part.constScanLine(row));
    const auto* b = reinterpret_cast<const QRgb*>(whole.constScanLine(row + oy)) + ox;
    for (int x = 0; x < part.width(); ++x)
        if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF)) return false;
    return true;
}

std::optional<QPoint> FindPart(const QImage& part, const QImage& whole) {
    if (part.width() > whole.width() || part.height() > whole.height()) return std::nullopt;
    // The first, middle and last rows act as a quick filter; only offsets that pass all three are
    // compared row by row.
    const int rows[3] = {0, part.height() / 2, part.height() - 1};
    // Offsets are scanned top to bottom and left to right, and the first full match is returned.
    for (int oy = 0; oy + part.height() <= whole.height(); ++oy)
        for (int ox = 0; ox + part.width() <= whole.width(); ++ox) {
            bool same = true;
            for (int r : rows) same = same && SameRows(part, whole, ox, oy, r);
            if (!same) continue;
            for (int r = 0; r < part.height() && same; ++r) same = SameRows(part, whole, ox, oy, r);
            if (same) return QPoint(ox, oy);
        }
    return std::nullopt;
}

}  // namespace

QPointF SourceMapping::toSource(QPointF measured) const {
    // Hundredths of a degree to radians: 1500 hundredths is 15 degrees, or about 0.2618 rad.
    const double a = turnHundredths_ * std::numbers::pi / 18000.0;
    const double c = std::cos(a), s = std::sin(a);
    // The measured point is placed in the turned canvas, relative to its centre: the final border
    // is taken off and the trim offset added back.
    const double dx = measured.x() - kFinalBorder + offset_.x() - turnedCentre_.x();
    const double dy = measured.y() - kFinalBorder + offset_.y() - turnedCentre_.y();
    // The turn maps a source point d (about the kept picture's centre) to R(angle) d; this is its inverse.
    return {dx * c + dy * s + holdingCentre_.x() - kNarrowBorder,
            -dx * s + dy * c + holdingCentre_.y() - kNarrowBorder};
}

QLineF SourceMapping::toSource(const LineF& line) const {
    // Pixel indices become continuous centres: X1 = 10 stands for 10.5.
    return {toSource(QPointF(line.X1 + 0.5, line.Y1 + 0.5)), toSource(QPointF(line.X2 + 0.5, line.Y2 + 0.5))};
}

QLineF SourceMapping::toSource(const LineEnds& line) const {
    return {toSource(QPointF(line.X1 + 0.5, line.Y1 + 0.5)), toSource(QPointF(line.X2 + 0.5, line.Y2 + 0.5))};
}

std::optional<SourceMapping> MapMeasuredToSource(const Session& session) {
    // The picture the deskew turned, the scan on its narrow black border (the branch lets go of it once turned).
    const QImage& scan = session.workspace.imgSave;
    if (scan.isNull()) return std::nullopt;
    const QImage holding = platform::FramedPicture(scan, kNarrowBorder, qRgb(0, 0, 0));
    // Converted so that FindPart can read its rows as 32-bit pixels.
    const QImage deskewed = session.workspace.picOvlHolding.picture().convertToFormat(QImage::Format_RGB32);
    if (holding.isNull() || deskewed.isNull()) return std::nullopt;
    const int recorded = session.outerEdges.deskew.Correction;
    // The recorded correction is tried first; the trial turn alone covers a run whose deskew did
    // not end.
    for (int turn : {recorded, outer_edges::kTrialTurn}) {
        const QImage turned = platform::RotatePicture(holding, turn, qRgb(0, 0, 0));
        if (const auto at = FindPart(deskewed, turned)) {
            SourceMapping m;
            m.turnHundredths_ = turn;
            m.offset_ = QPointF(*at);
            // Centres fall on half pixels: a canvas 101 pixels wide has its centre at 50.5.
            m.turnedCentre_ = QPointF(turned.width() / 2.0, turned.height() / 2.0);
            m.holdingCentre_ = QPointF(holding.width() / 2.0, holding.height() / 2.0);
            return m;
        }
    }
    return std::nullopt;
}

std::optional<std::array<QLineF, 8>> LinesInFile(const Session& session) {
    const auto map = MapMeasuredToSource(session);
    if (!map) return std::nullopt;
    std::array<QLineF, 8> lines;
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = map->toSource(session.markup.Lines[i]);
    return lines;
}

double AcrossDistance(const QLineF& found, const QLineF& reference) {
    const double dx = found.dx(), dy = found.dy();
    const double length = std::hypot(dx, dy);
    // A found line of zero length has no direction, so the plain distance from its point to the
    // reference's first end is used.
    if (length == 0) return std::hypot(reference.x1() - found.x1(), reference.y1() - found.y1());
    // Cross product over length gives the perpendicular distance: found (0,0)-(10,0) and point
    // (3,4) give |3*0 - 4*10| / 10 = 4.
    auto distance = [&](QPointF p) { return std::abs((p.x() - found.x1()) * dy - (p.y() - found.y1()) * dx) / length; };
    // The farther of the two ends decides, so a reference that is tilted against the found line is
    // not averaged away.
    return std::max(distance(reference.p1()), distance(reference.p2()));
}

}  // namespace orv::testing
