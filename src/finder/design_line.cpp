/*
 * Fits a straight line through one side's final design-edge points and draws it in magenta, with
 * extensions past the picture's top and bottom. DrawDesignLine first reads the side's point file
 * for a raw sense. It then calls FitDesignLine, which stores the fit in the side's FittedSideLines
 * entry and returns its ends as text. DesignLinePieces turns those ends and the tilt into the
 * pieces that are drawn. The fitted entry and FinderLineSense in the context are the state these
 * steps share.
 */
#include "finder/design_line.h"

#include <cmath>
#include <numbers>

#include "finder/finder_tilt.h"
#include "finder/perforation_line.h"
#include "finder/point_records.h"
#include "foundation/numbers.h"
#include "outer_edges/side_line_fit.h"

namespace orv::finder {

namespace {

using numbers::ToInt16;

// The side's entry of FittedSideLines and its name for the fit.
outer_edges::SideFit* SideEntry(FinderContext& ctx, const QString& side, QString& name) {
    auto& f = ctx.fittedSideLines;
    // Each branch sets the side's name for the fit and returns that side's entry, using the comma
    // operator.
    if (side == QLatin1String("L")) return name = QStringLiteral("left"), &f.left;
    if (side == QLatin1String("R")) return name = QStringLiteral("right"), &f.right;
    if (side == QLatin1String("T")) return name = QStringLiteral("top"), &f.top;
    if (side == QLatin1String("B")) return name = QStringLiteral("bottom"), &f.bottom;
    return nullptr;
}

}  // namespace

QString DesignLineFile(const QString& side) {
    if (side == QLatin1String("L")) return QStringLiteral("Lines30.dat");
    if (side == QLatin1String("B")) return QStringLiteral("Lines29.dat");
    if (side == QLatin1String("R")) return QStringLiteral("Lines31.dat");
    if (side == QLatin1String("T")) return QStringLiteral("Lines32.dat");
    return {};
}

QString FitDesignLine(FinderContext& ctx, const QString& side) {
    QString name;
    outer_edges::SideFit* entry = SideEntry(ctx, side, name);
    // An unknown side returns an empty text before the trap, so no failure is recorded.
    if (!entry) return {};
    QString text;
    FinderTrap(ctx.status, codes::kFitDesignLine, [&] {
        *entry = {};
        std::vector<double> rows, columns;
        for (const QString& line : ReadRecords(ctx.pointFile(DesignLineFile(side)))) {
            const QStringList f = FieldsAtLeast(line, 3);
            rows.push_back(Field16(f[1]));
            // The column is f1 + f3 - 1; for example, the fields 40, 120 and 3 give row 120 and
            // column 42.
            columns.push_back(ToInt16(Field16(f[2]) - 1 + Field16(f[0])));
        }
        // The first point takes no part in the fit: a line needs two more.
        if (rows.size() < 3) Fail("too few design-edge points for a line");
        outer_edges::FitSideLine(rows, columns, name, ctx.fittedSideLines, outer_edges::ErrorBoxes{});
        text = numbers::GeneralText(entry->Across1) + QLatin1Char(',') + numbers::GeneralText(entry->Along1) +
               QLatin1Char(',') + numbers::GeneralText(entry->Across2) + QLatin1Char(',') +
               numbers::GeneralText(entry->Along2);
    });
    // The text is assigned only after the fit succeeds, so it stays empty on any failure inside
    // the trap.
    return text;
}

std::vector<LinePiece> DesignLinePieces(RunStatus& status, int X1, int Y1, int X2, int Y2, double H, QString& sense,
                                        std::array<double, 5>* scratch) {
    // The end with the smaller column is the start; when the columns are equal, the second end is
    // taken as the start.
    const bool firstIsStart = X1 < X2;
    const double x0 = firstIsStart ? X1 : X2;
    const double y0 = firstIsStart ? Y1 : Y2;
    const std::optional<double> tilt = firstIsStart ? FinderTiltAngle(status, X1, Y1, X2, Y2, scratch)
                                                    : FinderTiltAngle(status, X2, Y2, X1, Y1, scratch);
    if (Stopped(status)) return {};
    const double angle = tilt.value_or(0.0);
    // A zero tilt, which is also used when FinderTiltAngle gives no value, yields one piece from
    // row 1 to row H - 1 and leaves sense as it was.
    if (angle == 0) return {{double(X1), 1, double(X2), H - 1}};
    // The fitted piece runs dy rows from the start, in the order of the fitted ends.
    const int dy = ToInt16(Y2 - Y1);
    const double v = angle * std::numbers::pi / 180;
    const double c = std::cos(v), s = std::sin(v);
    // Example: an angle of 60 gives c = 0.5 and s near 0.866. From (10, 20) with dy = 100, the far
    // end is (60, 106.6), below the start, so sense is CCW. The upper extension then ends at
    // column 10 - 20 * 0.5 = 0 on row -1.
    const double xe = x0 + dy * c, ye = y0 + dy * s;
    // Which end is the upper one follows from the fitted ends, not from the lean of the raw points: where the two
    // disagree, extensions taken from the lean would cross the fitted piece.
    sense = ye > y0 ? QStringLiteral("CCW") : QStringLiteral("CW");
    if (sense == QLatin1String("CW"))
        return {{xe, ye, x0, y0}, {xe, ye, x0 + y0 * c, -1}, {x0, y0, xe - (H - ye) * c, H + 1}};
    return {{x0, y0, xe, ye}, {x0, y0, x0 - y0 * c, -1}, {xe, ye, xe + (H - ye) * c, H + 1}};
}

void DrawDesignLine(FinderContext& ctx, SideCanvas picTemp, const QString& side) {
    const QString file = DesignLineFile(side);
    // A side letter with no point file draws nothing and records no failure.
    if (file.isEmpty()) return;
    FinderState& st = ctx.state;
    FinderTrap(ctx.status, codes::kDrawDesignLine, [&] {
        // The lean of the raw points, from the first and the last record.
        int first = 0, last = 0;
        const QStringList records = ReadRecords(ctx.pointFile(file));
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QStringList f = FieldsAtLeast(records[i], 3);
            // Only the first and last records matter, since each later record overwrites last.
            if (i == 0)
                first = ToInt16(Field16(f[0]) + Field16(f[2]));
            else
                last = ToInt16(FieldValue(f[0]) + Field16(f[2]));
        }
        // DesignLinePieces overwrites this raw sense from the fitted ends whenever the tilt is
        // non-zero, so it survives only for an untilted line or a failed tilt.
        st.FinderLineSense = first >= last ? QStringLiteral("CW") : QStringLiteral("CCW");

        const QString text = FitDesignLine(ctx, side);
        // A stop after the fit or after the tilt ends the step before anything is drawn.
        if (Stopped(ctx.status)) return;
        const FitEnds e = FitEndsOf(text);
        const std::vector<LinePiece> pieces = DesignLinePieces(ctx.status, e.x1, e.y1, e.x2, e.y2, picTemp.height(),
                                                               st.FinderLineSense, &ctx.fittedSideLines.TiltScratch);
        if (Stopped(ctx.status)) return;
        // All the pieces are drawn inside a single drawAndFold call.
        picTemp.drawAndFold([&] {
            for (const LinePiece& p : pieces) DrawSegment(picTemp, p.x1, p.y1, p.x2, p.y2, kMagenta);
        });
    });
}

}  // namespace orv::finder
