#include "outer_edges/picture_edge.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <optional>

#include "outer_edges/outer_line_state.h"
#include "platform/image_ops.h"

namespace orv::outer_edges {

namespace {

enum { kTopLeft = 0, kTopRight, kBottomRight, kBottomLeft };

// Where a point of the received picture goes on the canvas of its turn.
QPointF OnTurnedCanvas(QPointF p, QSize source, int32_t hundredths) {
    const int turn = ((hundredths % 36000) + 36000) % 36000;
    const double w = source.width(), h = source.height();
    switch (turn) {
        case 0:
            return p;
        case 9000:
            return {h - p.y(), p.x()};
        case 18000:
            return {w - p.x(), h - p.y()};
        case 27000:
            return {p.y(), w - p.x()};
        default:
            break;
    }
    const platform::TurnGeometry geometry(source.width(), source.height(), turn);
    double x = 0, y = 0;
    geometry.canvasPoint(p.x(), p.y(), x, y);
    return {x, y};
}

// A line of the picture on show as a line through its pixels' centres, at 100 %.
QLineF AtFullSize(const LineEnds& l, int zoom) {
    const double z = std::max(zoom, 1);
    return {(l.X1 + 0.5) / z, (l.Y1 + 0.5) / z, (l.X2 + 0.5) / z, (l.Y2 + 0.5) / z};
}

// The coordinate across a side (x for left and right, y for top and bottom) of `line` at `along` (y, or x). A line
// without extent along the side stands where its first end is.
double AcrossAt(const QLineF& line, double along, bool vertical) {
    const double a1 = vertical ? line.y1() : line.x1(), a2 = vertical ? line.y2() : line.x2();
    const double c1 = vertical ? line.x1() : line.y1(), c2 = vertical ? line.x2() : line.y2();
    if (a1 == a2) return c1;
    return c1 + (c2 - c1) * (along - a1) / (a2 - a1);
}

// Where `line` meets `crossing`, along the side; nothing for lines that do not meet.
std::optional<double> AlongAtCrossing(const QLineF& line, const QLineF& crossing, bool vertical) {
    QPointF at;
    if (line.intersects(crossing, &at) == QLineF::NoIntersection) return std::nullopt;
    return vertical ? at.y() : at.x();
}

}  // namespace

PictureOutline OutlineAfterDeskew(QSize loaded, int narrowBorder, const KeptTurn& turn, int finalBorder) {
    PictureOutline outline;
    if (loaded.isEmpty() || turn.source != loaded + QSize(2 * narrowBorder, 2 * narrowBorder)) return outline;
    const double left = narrowBorder, top = narrowBorder;
    const double right = left + loaded.width(), bottom = top + loaded.height();
    const QPointF received[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const QPointF shift = QPointF(finalBorder, finalBorder) - QPointF(turn.kept.topLeft());
    for (int i = 0; i < 4; ++i)
        outline.corners[size_t(i)] = OnTurnedCanvas(received[i], turn.source, turn.hundredths) + shift;
    outline.known = true;
    return outline;
}

std::array<bool, 4> OuterLinesOnPictureEdge(const std::array<LineEnds, 4>& outer, const PictureOutline& outline,
                                            int zoom) {
    std::array<bool, 4> onEdge{};
    if (!outline.known) return onEdge;
    const auto& c = outline.corners;
    struct Side {
        int line, firstCrossing, secondCrossing;  // indices into `outer`
        int edgeFrom, edgeTo;                     // corners of the picture's edge on this side
        bool vertical;
        double inward;  // the sign that makes a distance from the edge positive inside the picture
    };
    const Side sides[kSideCount] = {
        {kLeft, kTop, kBottom, kTopLeft, kBottomLeft, true, 1},
        {kRight, kTop, kBottom, kTopRight, kBottomRight, true, -1},
        {kTop, kLeft, kRight, kTopLeft, kTopRight, false, 1},
        {kBottom, kLeft, kRight, kBottomLeft, kBottomRight, false, -1},
    };
    for (const Side& side : sides) {
        const QLineF line = AtFullSize(outer[size_t(side.line)], zoom);
        const QLineF edge(c[size_t(side.edgeFrom)], c[size_t(side.edgeTo)]);
        const bool vertical = side.vertical;
        // The stretch the margin is measured over, between the two outer lines that cross this one, and within the
        // picture's own extent along the side.
        const double edgeFrom = vertical ? edge.y1() : edge.x1(), edgeTo = vertical ? edge.y2() : edge.x2();
        double from = std::min(edgeFrom, edgeTo), to = std::max(edgeFrom, edgeTo);
        const auto first = AlongAtCrossing(line, AtFullSize(outer[size_t(side.firstCrossing)], zoom), vertical);
        const auto second = AlongAtCrossing(line, AtFullSize(outer[size_t(side.secondCrossing)], zoom), vertical);
        if (first && second) {
            from = std::max(from, std::min(*first, *second));
            to = std::min(to, std::max(*first, *second));
        }
        int along = 0, onTheEdge = 0;
        for (double at = std::floor(from) + 0.5; at <= to; at += 1) {
            if (at < from) continue;
            ++along;
            const double inside = side.inward * (AcrossAt(line, at, vertical) - AcrossAt(edge, at, vertical));
            if (inside > -kOnEdgeOutside && inside < kOnEdgeInside) ++onTheEdge;
        }
        onEdge[size_t(side.line)] = onTheEdge > 0 && onTheEdge >= kOnEdgeShare * along;
    }
    return onEdge;
}

}  // namespace orv::outer_edges
