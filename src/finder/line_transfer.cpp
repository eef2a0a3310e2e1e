#include "finder/line_transfer.h"

#include "foundation/colour.h"
#include "foundation/numbers.h"
#include "markup/handle_codes.h"
#include "markup/line_table.h"

namespace orv::finder {

namespace {

using markup::LineIndex;

// Walks PixelBuffer positions from `from` towards `to` (inclusive) along a row (`alongRow`) or a column and returns
// the first position whose colour is exactly `colour`, or 0 when none.
int FirstOf(const PixelBuffer& pb, PackedColour colour, bool alongRow, int fixed, int from, int to) {
    const int step = from <= to ? 1 : -1;
    for (int p = from;; p += step) {
        const int x = alongRow ? p : fixed;
        const int y = alongRow ? fixed : p;
        if (pb.red(x, y) == RedOf(colour) && pb.green(x, y) == GreenOf(colour) && pb.blue(x, y) == BlueOf(colour))
            return p;
        if (p == to) return 0;
    }
}

}  // namespace

void TransferLinesToMarkUp(const PixelBuffer& pb, markup::MarkupState& m) {
    if (!m.loaded) return;
    const int W = pb.width();
    const int H = pb.height();
    // The finder's pictures always carry the grading run's 15-pixel frame; anything smaller is left alone.
    if (W < 3 || H < 3) return;
    using markup::BI;
    using markup::BO;
    using markup::LI;
    using markup::LO;
    using markup::RI;
    using markup::RO;
    using markup::TI;
    using markup::TO;
    auto& T = m.LineTable;
    for (LineIndex i : {LI, RI, TI, BI}) T[i] = LineEnds{};

    const int Mx = numbers::ToInt16(W / 2.0);
    const int My = numbers::ToInt16(H / 2.0);
    const auto s16 = [](int v) { return static_cast<int16_t>(v); };  // every value lies in 0 .. 32767

    // Vertical lines: rows 2 and H - 2, from the left edge (left lines) or from column W - 1 (right lines).
    struct LineScan {
        LineIndex line;
        PackedColour colour;
        bool fromStart;  // from the left or top edge
    };
    for (const LineScan& v : {LineScan{LO, kGreen, true}, LineScan{LI, kMagenta, true}, LineScan{RO, kGreen, false},
                              LineScan{RI, kMagenta, false}}) {
        const int from = v.fromStart ? 1 : W - 1;
        if (const int x = FirstOf(pb, v.colour, true, 2, from, Mx)) {
            T[v.line].X1 = s16(x - 1);
            T[v.line].Y1 = 1;
        }
        if (const int x = FirstOf(pb, v.colour, true, H - 2, from, Mx)) {
            T[v.line].X2 = s16(x - 1);
            T[v.line].Y2 = s16(H - 2);
        }
    }
    // Horizontal lines: columns 2 and W - 2, from the top edge (top lines) or from row H - 1 (bottom lines).
    for (const LineScan& h : {LineScan{TO, kGreen, true}, LineScan{TI, kMagenta, true}, LineScan{BO, kGreen, false},
                              LineScan{BI, kMagenta, false}}) {
        const int from = h.fromStart ? 1 : H - 1;
        if (const int y = FirstOf(pb, h.colour, false, 2, from, My)) {
            T[h.line].X1 = 1;
            T[h.line].Y1 = s16(y - 1);
        }
        if (const int y = FirstOf(pb, h.colour, false, W - 2, from, My)) {
            T[h.line].X2 = s16(W - 2);
            T[h.line].Y2 = s16(y - 1);
        }
    }

    // Inner defaults, coordinate by coordinate, then the Line controls.
    const auto orDefault = [](int16_t& v, int fallback) {
        if (v == 0) v = static_cast<int16_t>(fallback);
    };
    orDefault(T[LI].X1, 35), orDefault(T[LI].Y1, 1), orDefault(T[LI].X2, 35), orDefault(T[LI].Y2, H - 1);
    orDefault(T[RI].X1, W - 35), orDefault(T[RI].Y1, 1), orDefault(T[RI].X2, W - 35), orDefault(T[RI].Y2, H - 1);
    orDefault(T[TI].X1, 1), orDefault(T[TI].Y1, 35), orDefault(T[TI].X2, W - 1), orDefault(T[TI].Y2, 35);
    orDefault(T[BI].X1, 1), orDefault(T[BI].Y1, H - 35), orDefault(T[BI].X2, W - 1), orDefault(T[BI].Y2, H - 35);
    for (LineIndex i : {LO, LI, RO, RI, TO, TI, BO, BI}) {
        const LineEnds& e = T[i];
        m.Lines[i] = LineF{float(e.X1), float(e.Y1), float(e.X2), float(e.Y2)};
        m.LineVisible[i] = true;
    }

    // The balls: a vertical line's top ball at the picture's top and its bottom ball just above the lower end, both
    // centred on the line; a horizontal line's balls centred on it, within the line at its two ends.
    const int size = markup::kBallSize;
    for (int c = 0; c < markup::kHandleCount; ++c) {
        const auto code = static_cast<markup::HandleCode>(c);
        const markup::HandleInfo& info = markup::InfoOf(code);
        const LineEnds& e = T[info.line];
        markup::BallPlace& ball = m.BallPlaces[c];
        if (markup::IsVerticalLineEnd(code))
            ball = info.firstEnd ? markup::BallPlace{e.X1 - 5, 0} : markup::BallPlace{e.X2 - 5, e.Y2 - size};
        else
            ball = info.firstEnd ? markup::BallPlace{e.X1, e.Y1 - 5} : markup::BallPlace{e.X2 - (size - 1), e.Y2 - 5};
    }
    m.BallsVisible = true;
}

}  // namespace orv::finder
