/*
 * Moves data between the LineTable, the Line controls and the ball places. It copies a table entry
 * into a control, lays down default lines, derives every ball place from the controls, and moves
 * one end together with its ball. MoveEnd changes a line coordinate and its ball by the same whole
 * amount, so a placed ball stays on its end.
 */
#include "markup/line_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/numbers.h"
#include "markup/handle_codes.h"

namespace orv::markup {

bool ReposLinesClick(MarkupState& state) {
    // The selector is compared in this order: LO, LI, RO, RI, TO, TI, BO, BI.
    static const LineIndex order[kLineCount] = {LO, LI, RO, RI, TO, TI, BO, BI};
    // Only the first matching code is used, and a selector that matches none leaves the controls
    // and their visibility untouched.
    for (LineIndex i : order) {
        if (state.LineSelector != QLatin1String(LineCodeOf(i))) continue;
        const LineEnds& e = state.LineTable[i];
        state.Lines[i] = LineF{float(e.X1), float(e.Y1), float(e.X2), float(e.Y2)};
        state.LineVisible[i] = true;
        return true;
    }
    return false;
}

void SetThLinesManual(MarkupState& state, int width, int height) {
    const double w = width;
    const double h = height;
    // For a 1000 x 800 picture, a=50, b=80, c=40 and d=64, so the right outer line sits at X 943
    // and the bottom outer line at Y 753.
    const int a = numbers::ToInt16(w * 0.05);
    const int b = numbers::ToInt16(w * 0.08);
    const int c = numbers::ToInt16(h * 0.05);
    const int d = numbers::ToInt16(h * 0.08);
    auto f = [](int v) { return float(v); };
    auto& L = state.Lines;
    L[LO] = {f(a), 1, f(a), f(height - 5)};
    L[LI] = {f(b), 1, f(b), f(height - 5)};
    L[RO] = {f(width - (a + 7)), 1, f(width - (a + 7)), f(height - 5)};
    L[RI] = {f(width - (b + 7)), 1, f(width - (b + 7)), f(height - 5)};
    L[TO] = {1, f(c), f(width - 5), f(c)};
    L[TI] = {1, f(d), f(width - 5), f(d)};
    L[BO] = {1, f(height - (c + 7)), f(width - 5), f(height - (c + 7))};
    L[BI] = {1, f(height - (d + 7)), f(width - 5), f(height - (d + 7))};

    // The LineTable as the ball placement of the finders' lines expects it: the vertical lines' Y2 one below the
    // line's, the horizontal lines from X 0 to the line's X2 - 4.
    auto s16 = [](int v) { return numbers::ToInt16(v); };
    auto& T = state.LineTable;
    // Only these fields change: LO and LI keep their table X1, Y1 and X2, while RO and RI keep X1
    // and Y1.
    T[LO].Y2 = s16(height - 4);
    T[LI].Y2 = s16(height - 4);
    T[RO].X2 = s16(width - (a + 7));
    T[RO].Y2 = s16(height - 4);
    T[RI].X2 = s16(width - (b + 7));
    T[RI].Y2 = s16(height - 4);
    auto horizontal = [&](LineIndex i, int y) { T[i] = LineEnds{0, s16(y), s16(width - 9), s16(y)}; };
    horizontal(TO, c);
    horizontal(TI, d);
    horizontal(BO, height - (c + 7));
    horizontal(BI, height - (d + 7));

    state.LineVisible.fill(true);
}

int WholePixel(float v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(double(v));  // the default rounding mode: halves to even
    return int(std::clamp(r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

std::array<BallPlace, kHandleCount> BallPlacesFromLines(const MarkupState& state) {
    std::array<BallPlace, kHandleCount> places{};
    // half is 5 for an 11-pixel ball, so a ball centred on X 100 starts at 95.
    const int half = kBallSize / 2;
    for (int i = 0; i < kHandleCount; ++i) {
        const auto code = static_cast<HandleCode>(i);
        const HandleInfo& info = InfoOf(code);
        const LineF& line = state.Lines[info.line];
        BallPlace& p = places[i];
        if (info.horizontalDrag) {  // an end of a vertical line
            if (info.firstEnd) {
                p = {WholePixel(line.X1) - half, 0};
            } else {
                // For example, Y2 = 795 gives Top 785, so the ball's last row is 795, the line's
                // last row.
                p = {WholePixel(line.X2) - half, WholePixel(line.Y2) + 1 - kBallSize};
            }
        } else if (info.firstEnd) {
            p = {WholePixel(line.X1) - 1, WholePixel(line.Y1) - half};
        } else {
            // For example, X2 = 995 gives Left 985, so the ball's last column is 995.
            p = {WholePixel(line.X2) - (kBallSize - 1), WholePixel(line.Y2) - half};
        }
    }
    return places;
}

bool PlaceBalls(MarkupState& state) {
    // While zoomed, the ball places and the balls' visibility stay as they were.
    if (state.MarkupZoomed) return false;
    state.BallPlaces = BallPlacesFromLines(state);
    state.BallsVisible = true;
    return true;
}

int MoveEnd(MarkupState& state, HandleCode code, int delta, QSize picture) {
    const HandleInfo& info = InfoOf(code);
    LineF& line = state.Lines[info.line];
    float& coordinate = info.horizontalDrag ? (info.firstEnd ? line.X1 : line.X2) : (info.firstEnd ? line.Y1 : line.Y2);
    const double last = double((info.horizontalDrag ? picture.width() : picture.height()) - 1);
    const double now = coordinate;
    // Whole-pixel steps that keep the end inside 0 .. last; an end outside may only move back towards it.
    const double lowest = std::min(0.0, std::ceil(0.0 - now));
    const double highest = std::max(0.0, std::floor(last - now));
    const int applied = int(std::clamp(double(delta), lowest, highest));
    // A zero move returns before the ball is touched, so the end and its ball never drift apart.
    if (applied == 0) return 0;
    // The fractional part is kept, since only whole steps are added: 12.4 moved by 3 becomes 15.4.
    coordinate = float(now + applied);
    BallPlace& ball = state.BallPlaces[code];
    (info.horizontalDrag ? ball.Left : ball.Top) += applied;
    return applied;
}

}  // namespace orv::markup
