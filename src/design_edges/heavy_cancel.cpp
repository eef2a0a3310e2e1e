#include "design_edges/heavy_cancel.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "design_edges/pixel_runs.h"
#include "foundation/colour_tests.h"
#include "foundation/numbers.h"
#include "foundation/work_files.h"
#include "outer_edges/edge_filter.h"
#include "shell/session.h"

namespace orv::design_edges {

namespace {

using numbers::ToInt16;

// The scan lines, coordinates and sums of these steps are 16-bit, as the stored coordinates are: a sum out of range
// is a StepFailure.
int16_t Sum16(int a, int b) {
    return ToInt16(a + b);
}

constexpr char kSides[] = {'L', 'R', 'T', 'B'};
constexpr int kSkipReach = 12;
constexpr int kLineSpacing = 15;
constexpr int kLineInset = 30;  // first and last scan line, pixels inside the crossing outer lines
constexpr int kStartInset = 3;  // first scan position, pixels inside the outer line

enum class Scan { Above, Below };

const outer_edges::BorderColorRow& MarginColourOf(const Session& session, char side) {
    for (const auto& row : session.outerEdges.outer.BorderColorTable)
        if (row.Side == side) return row;
    Fail(std::string("no margin colour for side ") + side);
}

// The sample of the scan position (x, y) of one side in one scan.
SampleColour SampleAt(Session& session, Scan scan, char side, int x, int y) {
    const bool above = scan == Scan::Above;
    switch (side) {
        case 'L':
            return above ? SampleOf(Get10UpSample(session, Sum16(x, 1), ToInt16(y)))
                         : Get10DownSample(session, Sum16(x, 1), ToInt16(y));
        case 'R':
            return above ? SampleOf(Get10UpSample(session, Sum16(x, -1), ToInt16(y)))
                         : Get10DownSample(session, Sum16(x, -1), ToInt16(y));
        case 'T':
            return above ? Get10AccrossRtoLSample(session, ToInt16(x), Sum16(y, 1))
                         : Get10AccrossSample(session, ToInt16(x), Sum16(y, 1));
        default:
            return above ? Get10AccrossSample(session, ToInt16(x), Sum16(y, -1))
                         : Get10AccrossRtoLSample(session, ToInt16(x), Sum16(y, -1));
    }
}

// The margin window of a scan around the side's margin colour c, H = HScroll1, all strict. Above: c - H < s <
// c + (255 - red of c) in every channel, the red headroom serving all three, so a sample of red 255 is never margin.
// Below: c - H < s < c + H.
bool InsideMarginWindow(Scan scan, const outer_edges::BorderColorRow& c, int h, const SampleColour& s) {
    const int upper = scan == Scan::Above ? 255 - c.Red : h;
    const auto within = [&](int sample, int margin) {
        return ToInt16(margin - h) < sample && sample < ToInt16(margin + upper);
    };
    return within(s.red, c.Red) && within(s.green, c.Green) && within(s.blue, c.Blue);
}

bool Skip(Session& session, char side, int16_t x, int16_t y) {
    switch (side) {
        case 'L':
            return HeavyCancelSkipRight(session, x, y);
        case 'R':
            return HeavyCancelSkipLeft(session, x, y);
        case 'T':
            return HeavyCancelSkipDown(session, x, y);
        default:
            return HeavyCancelSkipUp(session, x, y);
    }
}

// One side of one scan: the design-edge coordinate (x for L and R, y for T and B), or nothing.
std::optional<int16_t> ScanSide(Session& session, Scan scan, char side) {
    DesignEdgesState& state = session.designEdges;
    const auto& lines = session.markup.LineTable;
    const std::vector<outer_edges::EdgePoint>& list = session.outerEdges.outer.EdgePointList;
    WorkPicture& picImage = session.workspace.picImage;
    const bool debug = session.settings.Debug;
    const bool above = scan == Scan::Above;
    const bool rows = side == 'L' || side == 'R';
    const int inward = (side == 'L' || side == 'T') ? 1 : -1;
    const outer_edges::BorderColorRow& margin = MarginColourOf(session, side);

    state.HeavyCancelSeen = false;
    int16_t count = 0;

    // Scan lines: from the first towards the last in steps of 15 (Above) or -15 (Below). Below's right side runs on
    // to the top outer line's end itself.
    int16_t first = 0, last = 0;
    const auto span = [&](int16_t low, int16_t high) {
        const int16_t lowLine = Sum16(low, kLineInset), highLine = Sum16(high, -kLineInset);
        first = above ? lowLine : highLine;
        last = above ? highLine : lowLine;
    };
    switch (side) {
        case 'L':
            span(lines[markup::TO].Y1, lines[markup::BO].Y1);
            break;
        case 'R':
            span(lines[markup::TO].Y2, lines[markup::BO].Y2);
            if (!above) last = lines[markup::TO].Y2;
            break;
        case 'T':
            span(lines[markup::LO].X1, lines[markup::RO].X1);
            break;
        default:
            span(lines[markup::LO].X2, lines[markup::RO].X2);
            break;
    }

    // The end bound of a walk (inclusive) and the middle past which a margin sample gives the line up: the half of
    // the width for L and R, the outer fifth of the height for T and B (the bound from the box's outer height, the
    // middle from the picture's own).
    const int sw = picImage.width(), sh = picImage.height();
    const int outerHeight = outer_edges::OuterHeight(picImage);
    int16_t end = 0;
    float middle = 0;
    switch (side) {
        case 'L':
            end = ToInt16(sw / 2.0);
            middle = static_cast<float>(sw) / 2;
            break;
        case 'R':
            end = ToInt16(sw / 4.0 * 2);
            middle = static_cast<float>(sw) / 4 * 2;
            break;
        case 'T':
            end = ToInt16(outerHeight / 5.0);
            middle = static_cast<float>(sh) / 5;
            break;
        default:
            end = ToInt16(outerHeight / 5.0 * 4);
            middle = static_cast<float>(sh) / 5 * 4;
            break;
    }
    const auto pastMiddle = [&](int p) { return inward > 0 ? p > middle : p < middle; };

    // Every outer-line point of the side, whichever line it lies on: Above in list order, Below in reverse.
    std::vector<int16_t> starts;
    for (const outer_edges::EdgePoint& e : list)
        if (e.Side == side) starts.push_back(rows ? e.X : e.Y);
    if (!above) std::reverse(starts.begin(), starts.end());

    const int step = above ? kLineSpacing : -kLineSpacing;
    for (int line = first; above ? line <= last : line >= last; line = Sum16(line, step)) {
        bool givenUp = false;
        for (const int16_t start : starts) {
            for (int p = Sum16(start, inward * kStartInset); inward > 0 ? p <= end : p >= end; p = Sum16(p, inward)) {
                const int16_t x = static_cast<int16_t>(rows ? p : line), y = static_cast<int16_t>(rows ? line : p);
                const SampleColour s = SampleAt(session, scan, side, x, y);
                if (debug) picImage.pset(x, y, kMagenta);
                if (InsideMarginWindow(scan, margin, session.settings.HScroll1, s)) {
                    if (pastMiddle(p)) {
                        givenUp = true;
                        break;
                    }
                    continue;
                }
                if (Skip(session, side, x, y)) {
                    // The walk goes on one step beyond the margin colour the skip met.
                    p = state.HeavyCancelFound;
                    state.HeavyCancelSeen = true;
                    continue;
                }
                if (count == INT16_MAX) Fail("too many non-margin samples on one side");
                ++count;
                state.HeavyCancelSeen = true;
                if (debug) picImage.pset(x, y, kGreen);
                PackedColour colour = PackColour(s.red, s.green, s.blue);
                if (IsNotNearBlack(colour, session.settings.BackgroundTolerance)) return static_cast<int16_t>(p);
            }
            if (givenUp) break;
        }
    }
    return std::nullopt;
}

void CheckScanInputs(const Session& session) {
    const auto& outer = session.outerEdges.outer;
    if (!outer.EdgePointListBuilt || outer.EdgePointList.empty()) Fail("no edge point list");
    if (outer.BorderColorTable.empty()) Fail("no margin colour table");
}

void WriteScanDebugFile(Session& session, const char* name) {
    QStringList lines;
    for (const HeavyCancelRow& row : session.designEdges.HeavyCancelTable)
        lines << QStringLiteral("%1, %2, %3").arg(QLatin1Char(row.Side)).arg(row.Above).arg(row.Below);
    WriteWorkLines(session.paths.outputFile(QLatin1String(name)), lines);
}

// The skip, stepping (dx, dy) per pixel from the scan position; vertical runs for a horizontal step.
bool SkipAlong(Session& session, int16_t x, int16_t y, int dx, int dy) {
    DesignEdgesState& state = session.designEdges;
    if (!session.settings.HeavyCancle || state.HeavyCancelSeen) return false;
    const WorkPicture& picImage = session.workspace.picImage;
    const outer_edges::MarginColour& c = session.outerEdges.outer.LastBorderColor;
    for (int i = 1; i <= kSkipReach; ++i) {
        const int16_t sx = Sum16(x, i * dx), sy = Sum16(y, i * dy);
        SampleColour s;
        if (dx != 0)
            s = y < picImage.height() / 2.0 ? SampleOf(Get10UpSample(session, sx, sy)) : Get10DownSample(session, sx, sy);
        else
            s = x < picImage.width() / 2.0 ? Get10AccrossRtoLSample(session, sx, sy) : Get10AccrossSample(session, sx, sy);
        // Half the tolerance below the margin colour (exact, so an odd one ends in .5), the whole of it above.
        const int h = session.settings.HScroll1;
        const auto matches = [h](int value, int margin) {
            return margin - h / 2.0 < value && value < Sum16(margin, h);
        };
        if (matches(s.red, c.Red) && matches(s.green, c.Green) && matches(s.blue, c.Blue)) {
            state.HeavyCancelFound = dx != 0 ? sx : sy;
            return true;
        }
    }
    return false;
}

}  // namespace

void GetDesignEdgeAbove(Session& session) {
    RunTrapped(session.status, [&] {
        CheckScanInputs(session);
        // Rebuilt from nothing: no row keeps a value of an earlier run.
        std::vector<HeavyCancelRow>& table = session.designEdges.HeavyCancelTable;
        table.clear();
        for (const char side : kSides) {
            const std::optional<int16_t> found = ScanSide(session, Scan::Above, side);
            table.push_back(HeavyCancelRow{side, found.value_or(0), 0, found.has_value(), false});
        }
        if (session.settings.Debug) WriteScanDebugFile(session, "tod.txt");
    });
}

void GetDesignEdgeBelow(Session& session) {
    RunTrapped(session.status, [&] {
        CheckScanInputs(session);
        std::vector<HeavyCancelRow>& table = session.designEdges.HeavyCancelTable;
        if (table.empty()) Fail("no heavy-cancel table");
        for (const char side : kSides) {
            const std::optional<int16_t> found = ScanSide(session, Scan::Below, side);
            for (HeavyCancelRow& row : table)
                if (row.Side == side) {
                    row.Below = found.value_or(0);
                    row.BelowFound = found.has_value();
                    break;
                }
        }
        if (session.settings.Debug) WriteScanDebugFile(session, "bod.txt");
    });
}

void MergeAboveBelow(Session& session) {
    RunTrapped(session.status, [&] {
        DesignEdgesState& state = session.designEdges;
        if (state.HeavyCancelTable.empty()) Fail("no heavy-cancel table");
        size_t j = 0;
        for (const HeavyCancelRow& row : state.HeavyCancelTable) {
            if (std::string_view("LRTB").find(row.Side) == std::string_view::npos) continue;
            state.EdgeChoiceSide = row.Side;
            state.HeavyCancelEdgeTable.resize(j + 1);
            HeavyCancelEdgeRow merged{row.Side, 0, row.AboveFound || row.BelowFound};
            if (row.AboveFound && row.BelowFound)
                merged.Value = row.Above == row.Below ? row.Above : ChooseEdge(session, row.Above, row.Below);
            else if (row.AboveFound)
                merged.Value = row.Above;
            else if (row.BelowFound)
                merged.Value = row.Below;
            state.HeavyCancelEdgeTable[j++] = merged;
        }
        if (session.settings.Debug) {
            QStringList lines;
            for (const HeavyCancelEdgeRow& row : state.HeavyCancelEdgeTable)
                lines << QStringLiteral("%1, %2").arg(QLatin1Char(row.Side)).arg(row.Value);
            WriteWorkLines(session.paths.outputFile(QStringLiteral("TorB.txt")), lines);
        }
    });
}

bool HeavyCancelSkipRight(Session& session, int16_t x, int16_t y) {
    return SkipAlong(session, x, y, 1, 0);
}
bool HeavyCancelSkipLeft(Session& session, int16_t x, int16_t y) {
    return SkipAlong(session, x, y, -1, 0);
}
bool HeavyCancelSkipDown(Session& session, int16_t x, int16_t y) {
    return SkipAlong(session, x, y, 0, 1);
}
bool HeavyCancelSkipUp(Session& session, int16_t x, int16_t y) {
    return SkipAlong(session, x, y, 0, -1);
}

int16_t ChooseEdge(Session& session, int16_t a, int16_t b) {
    const int16_t d = ToInt16(std::abs(static_cast<int>(ToInt16(a - b))));
    // The sum is 16-bit too, and only taken where the mean is chosen.
    const auto mean = [&] { return ToInt16(std::abs(static_cast<int>(ToInt16(a + b))) / 2.0); };
    const int16_t smaller = std::min(a, b), larger = std::max(a, b);
    if (d <= 5) return mean();
    const bool magicCancel = session.grading.MagicCancelMode;
    switch (session.designEdges.EdgeChoiceSide) {
        case 'L':
            return magicCancel ? larger : smaller;
        case 'R':
            if (magicCancel) return d >= 12 ? smaller : larger;
            return d >= 12 ? larger : smaller;
        // The top and bottom sides keep this rule under Magic Cancel too: with no rule of their own there they would
        // get a design edge at row 0.
        case 'T':
        case 'B':
            return d >= 13 ? smaller : mean();
        default:
            return 0;
    }
}

}  // namespace orv::design_edges
