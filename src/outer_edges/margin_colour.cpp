/*
 * Measures the colour of each margin just inside the four outer lines and may raise the picture's
 * contrast. GetBorderAvgAll needs a built EdgePointList and a loaded PixelBuffer. It averages two
 * strips, one pixel apart, for each side into BorderColorTable in the loop's side order and widens
 * HScroll1 when a margin is dark. When the overall brightness is low and Change Contrast is on, it
 * also rewrites picImage and reloads the buffer. GetBorderColorAvg then lifts any channel that
 * lags far behind the brightest side's value for that channel.
 */
#include "outer_edges/margin_colour.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "shell/session.h"

namespace orv::outer_edges {

namespace {

// Keeps each side's samples this many pixels away from the neighbouring outer lines.
constexpr int kCornerClearance = 20;
// A side's margin darker than this (mean of red, green, blue) widens the border tolerance.
constexpr double kDarkMarginLimit = 215;
// Written to HScroll1 when a side is dark; no side resets it, so one dark side is enough.
constexpr int16_t kDarkMarginBorderTolerance = 60;
// The contrast is changed only when OverallBrightness falls below this.
constexpr int kContrastBrightnessLimit = 223;
constexpr int kContrastStrength = 150;
// A side's channel more than this far below that channel's maximum over all sides is replaced by
// the maximum.
constexpr int kOutlierDistance = 75;

// A side missing from the list fails the whole step.
const EdgePoint& FirstOf(const std::vector<EdgePoint>& list, char side) {
    for (const EdgePoint& e : list)
        if (e.Side == side) return e;
    Fail(std::string("no outer line pixel of side ") + side);
}

const EdgePoint& LastOf(const std::vector<EdgePoint>& list, char side) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->Side == side) return *it;
    Fail(std::string("no outer line pixel of side ") + side);
}

}  // namespace

// Each channel total is divided by 4, one share per side, and rounded, then the three are
// averaged; for example, totals 800, 840 and 880 give 200, 210 and 220, and a brightness of 210.
int OverallBrightness(int32_t totalRed, int32_t totalGreen, int32_t totalBlue) {
    const int r = numbers::ToInt32(totalRed / 4.0);
    const int g = numbers::ToInt32(totalGreen / 4.0);
    const int b = numbers::ToInt32(totalBlue / 4.0);
    return numbers::ToInt32((r + g + b) / 3.0);
}

void GetBorderAvgAll(Session& session, const ContrastOperation& contrast) {
    RunTrapped(session.status, [&] {
        OuterLineState& s = session.outerEdges.outer;
        const std::vector<EdgePoint>& list = s.EdgePointList;
        PixelBuffer& pb = session.workspace.pixelBuffer;
        WorkPicture& picImage = session.workspace.picImage;
        const bool debug = session.settings.Debug;
        // The list must be built and non-empty before any side is measured.
        if (!s.EdgePointListBuilt || list.empty()) Fail("no edge point list");

        int32_t totalRed = 0, totalGreen = 0, totalBlue = 0;
        for (int side = kLeft; side < kSideCount; ++side) {
            const char letter = SideLetterOf(side);
            int lower = 0, upper = 0;
            switch (side) {
                case kLeft:
                    // The left side uses the first top and bottom points and the right side the
                    // last ones, as Y limits; the top and bottom sides use the left and right
                    // points as X limits. Example: a first top Y of 100 and a first bottom Y of
                    // 900 give left samples at Y 120..880.
                    lower = FirstOf(list, 'T').Y + kCornerClearance;
                    upper = FirstOf(list, 'B').Y - kCornerClearance;
                    break;
                case kRight:
                    lower = LastOf(list, 'T').Y + kCornerClearance;
                    upper = LastOf(list, 'B').Y - kCornerClearance;
                    break;
                case kTop:
                    lower = FirstOf(list, 'L').X + kCornerClearance;
                    upper = FirstOf(list, 'R').X - kCornerClearance;
                    break;
                default:
                    lower = LastOf(list, 'L').X + kCornerClearance;
                    upper = LastOf(list, 'R').X - kCornerClearance;
                    break;
            }
            double sumRed = 0, sumGreen = 0, sumBlue = 0;
            int16_t count = 0;
            // Reset before each side, so a failure in the middle of a side leaves zeros rather
            // than the previous side's colour.
            s.LastBorderColor = MarginColour{};
            // Both passes add to the same sums, so a side's average covers both strips.
            for (int pass = 0; pass <= 1; ++pass) {
                for (const EdgePoint& e : list) {
                    if (e.Side != letter) continue;
                    const int limited = (side == kLeft || side == kRight) ? e.Y : e.X;
                    if (limited < lower || limited > upper) continue;
                    // Left and top margins are read 3 and 4 pixels inside the line, right and bottom 4 and 5.
                    int x = e.X, y = e.Y;
                    if (side == kLeft) x = e.X + 3 + pass;
                    if (side == kRight) x = e.X - 4 - pass;
                    if (side == kTop) y = e.Y + 3 + pass;
                    if (side == kBottom) y = e.Y - 4 - pass;
                    sumRed += pb.red(x, y);
                    sumGreen += pb.green(x, y);
                    sumBlue += pb.blue(x, y);
                    // count is 16-bit, so the step fails before it would overflow.
                    if (count == INT16_MAX) Fail("too many margin samples on one side");
                    ++count;
                    // The debug mark takes the PixelBuffer numbers as picture coordinates, one pixel off.
                    if (debug) picImage.pset(x, y, kGreen);
                }
            }
            // A side without a sample has no average (0/0).
            const double n = static_cast<double>(count);
            BorderColorRow row;
            row.Side = letter;
            row.Red = numbers::ToInt16(numbers::CheckedDivide(sumRed, n));
            row.Green = numbers::ToInt16(numbers::CheckedDivide(sumGreen, n));
            row.Blue = numbers::ToInt16(numbers::CheckedDivide(sumBlue, n));
            s.LastBorderColor = {row.Red, row.Green, row.Blue};
            // Cleared when the left side starts, so a repeated run replaces the rows instead of
            // adding to them.
            if (side == kLeft) s.BorderColorTable.clear();
            s.BorderColorTable.push_back(row);
            // Example: 200, 210 and 220 give a mean of 210, which is below 215, so HScroll1
            // becomes 60.
            if ((row.Red + row.Green + row.Blue) / 3.0 < kDarkMarginLimit)
                session.settings.HScroll1 = kDarkMarginBorderTolerance;
            totalRed += row.Red;
            totalGreen += row.Green;
            totalBlue += row.Blue;
            // In debug, once the top side is done, the buffer is stored into picImage and saved to
            // the line data folder; a failed save fails the step.
            if (side == kTop && debug) {
                pb.store(picImage);
                if (!picImage.picture().save(session.paths.lineDataFolder() + QStringLiteral("GetBorderAll-Left.bmp"),
                                             "BMP"))
                    Fail("cannot save GetBorderAll-Left.bmp");
            }
        }

        if (OverallBrightness(totalRed, totalGreen, totalBlue) < kContrastBrightnessLimit &&
            session.settings.ChangeContrast) {
            // The buffer is stored into picImage so the contrast operation sees it. The changed
            // picture then replaces picImage and is reloaded, so later steps read the changed
            // pixels; a null result fails.
            pb.store(picImage);
            if (!contrast) Fail("no contrast operation");
            const QImage changed = contrast(picImage.picture(), kContrastStrength);
            if (changed.isNull()) Fail("contrast change failed");
            picImage.setPicture(changed);
            pb.load(picImage);
        }
    });
}

void GetBorderColorAvg(Session& session) {
    RunTrapped(session.status, [&] {
        std::vector<BorderColorRow>& table = session.outerEdges.outer.BorderColorTable;
        if (table.empty()) Fail("no margin colour table");
        int16_t maxRed = 0, maxGreen = 0, maxBlue = 0;
        for (const BorderColorRow& r : table) {
            maxRed = std::max(maxRed, r.Red);
            maxGreen = std::max(maxGreen, r.Green);
            maxBlue = std::max(maxBlue, r.Blue);
        }
        for (BorderColorRow& r : table) {
            // Each channel is treated on its own. Example: reds 230, 220, 140 and 225 give a
            // maximum of 230 and a limit of 155, so 140 becomes 230.
            if (r.Red < maxRed - kOutlierDistance) r.Red = maxRed;
            if (r.Green < maxGreen - kOutlierDistance) r.Green = maxGreen;
            if (r.Blue < maxBlue - kOutlierDistance) r.Blue = maxBlue;
        }
    });
}

}  // namespace orv::outer_edges
