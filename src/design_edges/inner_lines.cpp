/*
 * Builds the four inner lines LI, RI, TI and BI of the markup from the design edges, taking the
 * sides in the order L, R, T, B. For each side, BuildSide sets HScroll1 (and for L, IAdjust) from
 * the margin colour and the picture area. It takes the design edge D from HeavyCancelEdgeTable or
 * DesignEdgeTable and the span u from SideSpanTable, and ScanSide writes the scan-line points
 * lying within D ± u to the side's point file. GetSideLineEndpoints fits a line to that file. The
 * fit, or a straight fallback 12 pixels inside the side, is drawn green with red extensions, and
 * the pixels where those extensions cross the picture's border rows or columns become the side's
 * LineTable entry.
 */
#include "design_edges/inner_lines.h"

#include <QFile>
#include <QStringList>
#include <cmath>

#include "design_edges/line_scans.h"
#include "design_edges/pixel_runs.h"
#include "design_edges/scan_starts.h"
#include "foundation/numbers.h"
#include "foundation/work_files.h"
#include "markup/line_table.h"
#include "outer_edges/edge_filter.h"
#include "outer_edges/side_line_fit.h"
#include "outer_edges/side_lines.h"
#include "outer_edges/tilt_angles.h"
#include "shell/session.h"

namespace orv::design_edges {

namespace {

using numbers::ToInt16;
using numbers::ToInt32;

// Converts the fitted tilt angle from degrees to radians.
constexpr double kPi = 3.14159265358979;
// How many steps ahead a scan across the rows asks for the run it will read (PrefetchRunAlongRow).
constexpr int kAhead = 8;

// Puts HScroll1 and IAdjust back to their values on entry. Until then, the IAdjust raised for L
// stays raised for R, T and B.
class RestoreScrollAndAdjust {
public:
    explicit RestoreScrollAndAdjust(shell::MeasurementSettings& s)
        : s_(s), hscroll_(s.HScroll1), iadjust_(s.IAdjust) {}
    ~RestoreScrollAndAdjust() {
        s_.HScroll1 = hscroll_;
        s_.IAdjust = iadjust_;
    }
    RestoreScrollAndAdjust(const RestoreScrollAndAdjust&) = delete;
    RestoreScrollAndAdjust& operator=(const RestoreScrollAndAdjust&) = delete;

private:
    shell::MeasurementSettings& s_;
    int16_t hscroll_, iadjust_;
};

// A side's letter, its point-file name in the line-data folder, the LineTable slot it writes and
// the LineSelector code set after it.
struct SideSpec {
    char letter;
    const char* pointFile;
    markup::LineIndex entry;
    const char* code;
};

constexpr SideSpec kSides[] = {{'L', "Lines48.dat", markup::LI, "LI"},
                               {'R', "Lines61.dat", markup::RI, "RI"},
                               {'T', "Lines75.dat", markup::TI, "TI"},
                               {'B', "Lines09.dat", markup::BI, "BI"}};

int WholeOf(const QString& text) { return ToInt32(numbers::ParseNumberOrFail(text)); }

void DrawLine(WorkPicture& pic, double x1, double y1, double x2, double y2, PackedColour colour) {
    // The drawing calls take single precision; the pixel is the nearest whole one.
    pic.drawLine(ToInt32(static_cast<float>(x1)), ToInt32(static_cast<float>(y1)), ToInt32(static_cast<float>(x2)),
                 ToInt32(static_cast<float>(y2)), colour);
}

// Scans one side and writes its accepted points; returns them as "x,y" lines.
QStringList ScanSide(Session& session, const SideSpec& spec, const outer_edges::BorderColorRow& colour, int D, int u,
                     const std::function<void()>& pendingEvents) {
    const auto& lines = session.markup.LineTable;
    const auto& list = session.outerEdges.outer.EdgePointList;
    WorkPicture& pic = session.workspace.picImage;
    const int sw = pic.width(), sh = pic.height();
    const int outerHeight = outer_edges::OuterHeight(pic);
    const auto& s = session.settings;
    const char side = spec.letter;
    const bool rows = side == 'L' || side == 'R';

    // Scan lines run 30 pixels inside the crossing outer lines, 15 apart. L uses Y1 of TO and BO,
    // R uses Y2, T uses X1 of LO and RO, and B uses X2.
    int first = 0, last = 0;
    switch (side) {
        case 'L': first = lines[markup::TO].Y1 + 30; last = lines[markup::BO].Y1 - 30; break;
        case 'R': first = lines[markup::TO].Y2 + 30; last = lines[markup::BO].Y2 - 30; break;
        case 'T': first = lines[markup::LO].X1 + 30; last = lines[markup::RO].X1 - 30; break;
        default: first = lines[markup::LO].X2 + 30; last = lines[markup::RO].X2 - 30; break;
    }
    const bool inward = side == 'L' || side == 'T';
    // end bounds the walk, and past middle a margin sample ends the line. T ends at half the outer
    // height but gives up past half the picture height; B uses half the picture height for both.
    int end = 0;
    double middle = 0;
    switch (side) {
        case 'L': case 'R': end = ToInt32(sw / 2.0); middle = sw / 2.0; break;
        case 'T': end = ToInt32(outerHeight / 2.0); middle = sh / 2.0; break;
        default: end = ToInt32(sh / 2.0); middle = sh / 2.0; break;
    }

    const ScanStarts starts(list, side);
    // One line: the accepted point, if any; `upSample` takes the upward runs of the left and right sides.
    const auto scanLine = [&](int line, const auto& upSample) -> std::optional<QString> {
        const std::optional<int> start = starts.at(line);
        if (!start) return std::nullopt;
        // The walk starts IAdjust pixels inside the line's start, in the direction of the walk.
        const int s0 = inward ? *start + s.IAdjust : *start - s.IAdjust;
        for (int p = s0; inward ? p <= end : p >= end; p += inward ? 1 : -1) {
            const int x = rows ? p : line, y = rows ? line : p;
            SampleColour sample;
            switch (side) {
                // L and R both sample at x + 1. T and B both sample at y + 1, whichever way they
                // walk.
                case 'L': case 'R': sample = upSample(static_cast<int16_t>(x + 1), static_cast<int16_t>(y)); break;
                case 'T':
                    PrefetchRunAlongRow(session.workspace.pixelBuffer, s.hsBorderControlH, x, y + 1 + kAhead, 1);
                    sample = Get10AccrossSample(session, static_cast<int16_t>(x), static_cast<int16_t>(y + 1));
                    break;
                default:
                    // The request reaches kAhead steps back along B's upward walk.
                    PrefetchRunAlongRow(session.workspace.pixelBuffer, s.hsBorderControlH, x, y + 1 - kAhead, -1);
                    sample = Get10AccrossRtoLSample(session, static_cast<int16_t>(x), static_cast<int16_t>(y + 1));
                    break;
            }
            const auto [red, green, blue] = sample;
            if (s.Debug) pic.pset(x, y, kMagenta);
            const int h = s.HScroll1;
            // The window is strict, with half-width HScroll1 around the side's own margin colour
            // in every channel.
            const bool margin = colour.Red - h < red && red < colour.Red + h && colour.Green - h < green &&
                                green < colour.Green + h && colour.Blue - h < blue && blue < colour.Blue + h;
            const bool pastMiddle = (side == 'L' || side == 'T') ? p > middle : p < middle;
            // A margin sample past the middle ends the line with no point. Before the middle, the
            // walk moves on.
            if (margin && pastMiddle) break;
            if (margin) continue;
            // Only the first non-margin sample is judged, and it must lie within D - u .. D + u
            // inclusive. Example: D 120 and u 10 accept p from 110 to 130. Any other first sample
            // ends the line with nothing.
            if (D - u <= p && p <= D + u) {
                if (s.Debug && side == 'R') pic.pset(x, y, kRed);
                // The scan position itself is written, not the sampled pixel.
                return QStringLiteral("%1,%2").arg(x).arg(y);
            }
            break;
        }
        return std::nullopt;
    };

    QStringList accepted;
    const int16_t topOuterY1 = lines[markup::TO].Y1;
    if (s.Debug || (rows && UpSampler::Changes(s, topOuterY1, session.status))) {
        // Marks drawn, or a run that changes the settings or fails at once: line after line.
        const auto upSample = [&](int16_t x, int16_t y) { return SampleOf(Get10UpSample(session, x, y)); };
        for (int line = first; line <= last; line += 15) {
            if (pendingEvents) pendingEvents();
            if (const std::optional<QString> point = scanLine(line, upSample)) accepted << *point;
        }
        return accepted;
    }
    const UpSampler upSample(session.workspace.pixelBuffer, session.settings, topOuterY1);
    try {
        const std::function<void()> pump = platform::OnCallingThread(pendingEvents);
        ScanLinesInOrder<QString>(
            first, last, 15,
            [&](int line) {
                if (pump) pump();
                return scanLine(line, upSample);
            },
            [&](const QString& point) { accepted << point; }, pendingEvents);
    } catch (const UpSampleFailed&) {
        session.status.setFailed();
        ShowMarkupAgain(session);
        SampleOf(std::nullopt);
    }
    return accepted;
}

// Reads one end back: the pure red pixel where an extension crosses a border row or column.
std::optional<int> ReadBack(const WorkPicture& pic, bool alongRow, int fixed, int from, int to, bool takeLast,
                            WorkPicture* debugPic = nullptr, PackedColour debugColour = 0) {
    // Walks from `from` to `to` inclusive, in either direction. It keeps the first pure red pixel,
    // or with takeLast the last one. Non-red pixels are painted debugColour on debugPic when one
    // is given.
    std::optional<int> hit;
    const int step = from <= to ? 1 : -1;
    for (int i = from; step > 0 ? i <= to : i >= to; i += step) {
        const PackedColour c = alongRow ? pic.point(i, fixed) : pic.point(fixed, i);
        if (c == kRed) {
            hit = i;
            if (!takeLast) break;
        } else if (debugPic) {
            debugPic->pset(alongRow ? i : fixed, alongRow ? fixed : i, debugColour);
        }
    }
    return hit;
}

void BuildSide(Session& session, const SideSpec& spec, int64_t area, bool& fallbackUsed,
               const std::function<void()>& pendingEvents) {
    auto& s = session.settings;
    auto& outer = session.outerEdges.outer;
    WorkPicture& pic = session.workspace.picImage;
    const int sw = pic.width(), sh = pic.height();
    const char side = spec.letter;
    const QString sideText(QLatin1Char{side});

    const outer_edges::BorderColorRow* colour = nullptr;
    for (const auto& r : outer.BorderColorTable)
        if (r.Side == side) colour = &r;
    if (!colour) Fail("no margin colour for side " + std::string(1, side));
    // Example: margin grey 230 and BaAdjust 5 give HScroll1 30 before the area step is added.
    int w = ToInt16((static_cast<double>(colour->Red) + colour->Green + colour->Blue) / 3.0);
    if (w < 223) w = 223;
    s.HScroll1 = static_cast<int16_t>(255 - (w - s.BaAdjust));
    int add = 0;
    // Example: area 3,000,000 adds 14, and an area above 6,125,000 adds 21.
    if (area > 1250000 && area < 2875000) add = 7;
    else if (area > 2875001 && area < 4500000) add = 14;
    else if (area > 6125000) add = 21;
    s.HScroll1 = static_cast<int16_t>(s.HScroll1 + add);
    if (side == 'L') s.IAdjust = static_cast<int16_t>(s.IAdjust + add);

    const QString pointFile = session.paths.lineDataFolder() + QLatin1String(spec.pointFile);
    // Removed first, so no earlier points remain. A file that exists but cannot be removed fails
    // the step.
    if (QFile::exists(pointFile) && !QFile::remove(pointFile)) Fail("cannot delete " + pointFile.toStdString());

    // The design edge: from the heavy-cancel merge with "Heavy Cancle" ticked, else from the normal scan. A side on
    // which neither heavy-cancel scan found the edge has no centre to hold points against: it accepts none and so
    // gets the fallback line.
    bool listed = false;
    std::optional<int> D, u;
    if (s.HeavyCancle) {
        for (const auto& row : session.designEdges.HeavyCancelEdgeTable)
            if (row.Side == side) {
                listed = true;
                D = row.Found ? std::optional<int>(row.Value) : std::nullopt;
            }
    } else {
        for (const auto& row : session.designEdges.DesignEdgeTable)
            if (row.Side == sideText) listed = true, D = row.Value;
    }
    for (const auto& row : outer.SideSpanTable)
        if (row.Side == side) u = row.Diff;
    // A side missing from either table fails the step. A listed side whose heavy-cancel edge was
    // not found is allowed.
    if (!listed || !u) Fail("design-edge or side-span table without side " + std::string(1, side));

    // Without D no scan runs and the file is written empty.
    const QStringList points = D ? ScanSide(session, spec, *colour, *D, *u, pendingEvents) : QStringList{};
    WriteWorkLines(pointFile, points);

    const QString fit = outer_edges::GetSideLineEndpoints(sideText, session.paths, session.outerEdges.deskew,
                                                          session.status, outer_edges::ErrorBoxesOf(session));
    // A fit error stops this side, and CreateInnerAll then skips the remaining sides.
    if (session.status.ErrorFlag == 1) return;
    const QStringList parts = fit.split(QLatin1Char(','));
    if (parts.size() < 4) Fail("fitted line without four numbers");
    int X1, Y1, X2, Y2;
    // A first number of 0 means the fit gave no line. The flag is stored in InnerFallbackUsed for
    // this side.
    fallbackUsed = numbers::ParseNumberOrFail(parts[0]) == 0;
    if (!fallbackUsed) {
        X1 = WholeOf(parts[0]);
        Y1 = WholeOf(parts[1]);
        X2 = WholeOf(parts[2]);
        Y2 = WholeOf(parts[3]);
    } else {
        int firstCoord = 0;
        for (const auto& row : outer.SideSpanTable)
            if (row.Side == side) firstCoord = row.First;
        switch (side) {
            // The fallback is straight, 12 pixels inside the side's First coordinate, from row 1
            // to sh - 1 (or column 1 to sw - 1). Example: a left First of 40 gives x = 52.
            case 'L': X1 = X2 = firstCoord + 12; Y1 = 1; Y2 = ToInt32(sh - 1.0); break;
            case 'R': X1 = X2 = firstCoord - 12; Y1 = 1; Y2 = ToInt32(sh - 1.0); break;
            case 'T': Y1 = Y2 = firstCoord + 12; X1 = 1; X2 = ToInt32(sw - 1.0); break;
            default: Y1 = Y2 = firstCoord - 12; X1 = 1; X2 = ToInt32(sw - 1.0); break;
        }
    }

    const bool vertical = side == 'L' || side == 'R';
    double angle = 0;
    double px = X1, py = Y1, d = 0;
    if (vertical) {
        // For vertical sides the end with the larger x goes second to LineTiltAngle, and P is the
        // other end. A missing angle counts as 0.
        if (X2 > X1) {
            angle = outer_edges::LineTiltAngle(X1, Y1, X2, Y2).value_or(0.0);
        } else {
            angle = outer_edges::LineTiltAngle(X2, Y2, X1, Y1).value_or(0.0);
            px = X2;
            py = Y2;
        }
        // d is the fit's extent along the side's main axis.
        d = Y2 - Y1;
    } else {
        angle = outer_edges::LineTiltAngle(X1, Y1, X2, Y2).value_or(0.0);
        d = X2 - X1;
    }

    LineEnds& entry = session.markup.LineTable[spec.entry];
    // With no tilt the line is drawn straight across the picture, and those ends are stored
    // directly without any readback.
    if (angle == 0) {
        if (vertical) {
            pic.drawLine(X1, 1, X2, sh - 1, kGreen);
            entry = LineEnds{ToInt16(X1), 1, ToInt16(X2), ToInt16(sh - 1.0)};
        } else {
            pic.drawLine(1, Y1, sw - 1, Y2, kGreen);
            entry = LineEnds{1, ToInt16(Y1), ToInt16(sw - 1.0), ToInt16(Y2)};
        }
    } else {
        const double a = angle * kPi / 180.0, c = std::cos(a), sn = std::sin(a);
        // Q is P moved d along the tilt direction: (cos a, sin a) scaled by d, with a in radians.
        const double qx = px + d * c, qy = py + d * sn;
        const int tempHeight = session.workspace.picTemp.height();
        if (vertical) {
            // The extensions leave from the line's own upper and lower ends: when the fit runs from upper left to
            // lower right (X2 > X1) P is the upper end, otherwise the lower one.
            if (X2 <= X1) {
                DrawLine(pic, qx, qy, px, py, kGreen);
                // The red extensions run past the picture's border (row -1 and picTemp height + 1,
                // or column -1 and sw + 1), so they cross the border rows and columns the readback
                // searches.
                DrawLine(pic, qx, qy, px + py * c, -1, kRed);
                DrawLine(pic, px, py, qx - (sh - qy) * c, tempHeight + 1, kRed);
            } else {
                DrawLine(pic, px, py, qx, qy, kGreen);
                DrawLine(pic, px, py, px - py * c, -1, kRed);
                DrawLine(pic, qx, qy, qx + (sh - qy) * c, tempHeight + 1, kRed);
            }
        } else {
            DrawLine(pic, px, py, qx, qy, kGreen);
            DrawLine(pic, px, py, -1, py - px * sn, kRed);
            DrawLine(pic, qx, qy, sw + 1, qy + (sw - qx) * sn, kRed);
        }

        // Every end comes from this picture: a value of the previous picture must not stand in for a missing one.
        entry = LineEnds{};
        const int lastX = ToInt32(sw - 1.0), halfX = ToInt32(sw / 2.0);
        const int lastY = ToInt32(sh - 1.0), halfY = ToInt32(sh / 2.0);
        std::optional<int> e1, e2;
        // L searches rows 0 and sh - 1 rightward from x 1, and R searches them from the right edge
        // to the middle. T searches columns 0 and sw - 1 down to the middle, keeping the last red.
        // B searches upward from the bottom row on column 1 (first red) and on column sw - 1 (last
        // red).
        switch (side) {
            case 'L':
                e1 = ReadBack(pic, true, 0, 1, lastX, false);
                e2 = ReadBack(pic, true, sh - 1, 1, lastX, false);
                break;
            case 'R':
                e1 = ReadBack(pic, true, 0, lastX, halfX, false);
                e2 = ReadBack(pic, true, sh - 1, lastX, halfX, false);
                break;
            case 'T':
                e1 = ReadBack(pic, false, 0, 1, halfY, true);
                e2 = ReadBack(pic, false, sw - 1, 1, halfY, true);
                break;
            default:
                e1 = ReadBack(pic, false, 1, lastY, halfY, false, s.Debug ? &pic : nullptr, PackColour(255, 255, 0));
                e2 = ReadBack(pic, false, sw - 1, lastY, halfY, true, s.Debug ? &pic : nullptr, kMagenta);
                break;
        }
        if (vertical) {
            // The stored ends sit on rows 0 and sh, or on columns 0 and sw.
            if (e1) entry.X1 = ToInt16(*e1), entry.Y1 = 0;
            if (e2) entry.X2 = ToInt16(*e2), entry.Y2 = ToInt16(sh);
        } else {
            if (e1) entry.X1 = 0, entry.Y1 = ToInt16(*e1);
            if (e2) entry.X2 = ToInt16(sw), entry.Y2 = ToInt16(*e2);
        }
        // For R, a missing or distant end is filled in rather than failing the step. Example: sw
        // 1000, fitted X2 900 and readback 780: since 780 < 800, X2 becomes sw - 100 = 900.
        if (side == 'R') {
            if (entry.X1 == 0) entry.X1 = ToInt16(sw - 100.0);
            else if (entry.X1 < X1 - 100) entry.X1 = ToInt16(X1);
            if (entry.Y1 == 0) entry.Y1 = 1;
            if (entry.X2 == 0 || entry.X2 < X2 - 100) entry.X2 = ToInt16(sw - 100.0);
            if (entry.Y2 == 0 || entry.Y2 < sh - 100) entry.Y2 = ToInt16(sh - 1.0);
        } else if (!e1 || !e2) {
            // The other sides fail when either end has no red crossing.
            Fail("inner line of side " + std::string(1, side) + " not found on the picture");
        }
    }

    // ReposLinesClick runs with LineSelector set to this side's code.
    session.markup.LineSelector = QLatin1String(spec.code);
    markup::ReposLinesClick(session.markup);
}

}  // namespace

// Every fallback flag is cleared first. The restorer is declared outside the trap, so HScroll1 and
// IAdjust come back after a failure too.
void CreateInnerAll(Session& session, const std::function<void()>& pendingEvents) {
    auto& state = session.designEdges;
    state.InnerFallbackUsed.fill(false);
    RestoreScrollAndAdjust restore(session.settings);
    RunTrapped(session.status, [&] {
        const int64_t area = outer_edges::OuterArea(session.workspace.picImage);
        // The lines are drawn on the picture: a picture still shared is made its own between events.
        session.workspace.picImage.ownSurface(pendingEvents);
        for (size_t i = 0; i < std::size(kSides); ++i) {
            BuildSide(session, kSides[i], area, state.InnerFallbackUsed[i], pendingEvents);
            // After the first side that sets ErrorFlag, no further side is built.
            if (session.status.ErrorFlag == 1) return;
        }
    });
}

}  // namespace orv::design_edges
