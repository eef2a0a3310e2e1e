#include "outer_edges/outer_lines.h"

#include <cmath>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "outer_edges/tilt_angles.h"
#include "shell/session.h"

namespace orv::outer_edges {

namespace {

// Pi to 15 significant digits: the degrees-to-radians results of stored lines and grades depend on this value.
constexpr double kPi = 3.14159265358979;

// The tilt routine's empty result (points sharing an x or a y) counts as 0.
double TiltOf(double x1, double y1, double x2, double y2) { return LineTiltAngle(x1, y1, x2, y2).value_or(0); }

int Whole(double v) { return numbers::ToInt16(v); }

// Far line ends are computed in double precision and may lie well outside the picture.
int FarEnd(double v) { return numbers::ToInt32(v); }

void Line(WorkPicture& picture, double x1, double y1, double x2, double y2, PackedColour colour) {
    picture.drawLine(FarEnd(x1), FarEnd(y1), FarEnd(x2), FarEnd(y2), colour);
}

enum class Kind { Left, Right };

void CreateVerticalOuter(Session& session, Kind kind) {
    WorkPicture& pic = session.workspace.picImage;
    const LineEnds& pair = session.outerEdges.outer.EdgePointPair;
    const double W = pic.width(), H = pic.height();
    const double x1 = pair.X1, y1 = pair.Y1, x2 = pair.X2, y2 = pair.Y2;

    double fx = x2, fy = y2, angle = 0;
    if (x2 > x1) {
        fx = x1;
        fy = y1;
        angle = TiltOf(x1, y1, x2, y2);
    } else {
        angle = TiltOf(x2, y2, x1, y1);
    }
    const double D = y2 - y1;
    if (angle != 0) {
        const double m = angle * kPi / 180;
        const double t = Whole(D * std::cos(m) + fx);
        const double v = Whole(D * std::sin(m) + fy);
        if (session.outerEdges.outer.RotationSense == QLatin1String("CW")) {
            Line(pic, t, v, fx, fy, kBlue);
            Line(pic, t, v, fx + fy * std::cos(m), -1, kBlue);
            Line(pic, fx, fy, t - (H - v) * std::cos(m), H + 1, kBlue);
        } else {
            Line(pic, fx, fy, t, v, kBlue);
            Line(pic, fx, fy, fx - fy * std::cos(m), -1, kBlue);
            Line(pic, t, v, t + (H - v) * std::cos(m), H + 1, kBlue);
        }
    } else {
        Line(pic, x1, -1, x2, Whole(H + 2), kBlue);
    }

    // Read back the crossings with rows 1 and H - 1.
    const int lowerRow = Whole(H - 1);
    const int from = kind == Kind::Left ? 1 : Whole(W - 1);
    const int to = kind == Kind::Left ? Whole(W / 3) : Whole(W / 2);
    const int step = kind == Kind::Left ? 1 : -1;
    auto find = [&](int row) -> int {
        for (int x = from; step > 0 ? x <= to : x >= to; x += step)
            if (pic.point(x, row) == kBlue) return x;
        // Leaving the end at (0, 0) would grade a diagonal line as if it had been found.
        Fail("the outer line was not found at its read-back row");
    };
    LineEnds entry;
    entry.X1 = numbers::ToInt16(find(1));
    entry.Y1 = 1;
    entry.X2 = numbers::ToInt16(find(lowerRow));
    entry.Y2 = numbers::ToInt16(lowerRow);
    session.markup.LineTable[kind == Kind::Left ? markup::LO : markup::RO] = entry;
    CopySelectedLineToControl(session);
}

enum class HKind { Top, Bottom };

void CreateHorizontalOuter(Session& session, HKind kind) {
    WorkPicture& pic = session.workspace.picImage;
    const LineEnds& pair = session.outerEdges.outer.EdgePointPair;
    const double W = pic.width(), H = pic.height();
    const double x1 = pair.X1, y1 = pair.Y1, x2 = pair.X2, y2 = pair.Y2;

    const double angle = TiltOf(x1, y1, x2, y2);
    const double D = x2 - x1;
    if (angle != 0) {
        const double g = angle * kPi / 180;
        const double t = Whole(D * std::cos(g) + x1);
        const double v = Whole(D * std::sin(g) + y1);
        Line(pic, x1, y1, t, v, kGreen);
        Line(pic, x1, y1, -1, y1 - x1 * std::sin(g), kGreen);
        Line(pic, t, v, W + 1, v + (W - t) * std::sin(g), kGreen);
    } else if (kind == HKind::Top) {
        Line(pic, 0, y1, Whole(W + 1), y2, kGreen);
    } else {
        Line(pic, -1, y1, Whole(W + 1), y2, kGreen);
    }

    // Read back the crossings with columns 1 and W - 1: the top from row 1 down to a third of the height, the
    // bottom from two thirds down to row H - 1.
    const int from = kind == HKind::Top ? 1 : Whole(H * 2 / 3);
    const int to = kind == HKind::Top ? Whole(H / 3) : Whole(H - 1);
    const int rightColumn = Whole(W - 1);
    auto find = [&](int column) -> int {
        for (int y = from; y <= to; ++y)
            if (pic.point(column, y) == kGreen) return y;
        Fail("the outer line was not found at its read-back column");
    };
    LineEnds entry;
    entry.Y1 = numbers::ToInt16(find(1));
    entry.Y2 = numbers::ToInt16(find(rightColumn));
    if (kind == HKind::Top) {
        entry.X1 = 1;
        entry.X2 = numbers::ToInt16(rightColumn);
        session.markup.LineTable[markup::TO] = entry;
    } else {
        // The bottom line's ends are stored at the picture's edges, not at the columns read.
        entry.X1 = 0;
        entry.X2 = numbers::ToInt16(Whole(W));
        session.markup.LineTable[markup::BO] = entry;
    }
    CopySelectedLineToControl(session);
}

}  // namespace

void CopySelectedLineToControl(Session& session) {
    RunTrapped(session.status, [&] {
        markup::MarkupState& m = session.markup;
        if (m.window) {
            m.window->ReposLines_Click();
            return;
        }
        // The markup window is not loaded: its Line controls are the state alone.
        for (int i = 0; i < markup::kLineCount; ++i) {
            if (m.LineSelector != QLatin1String(markup::LineCodeOf(i))) continue;
            const LineEnds& e = m.LineTable[i];
            m.Lines[i] = LineF{static_cast<float>(e.X1), static_cast<float>(e.Y1), static_cast<float>(e.X2),
                               static_cast<float>(e.Y2)};
            m.LineVisible[i] = true;
            return;
        }
    });
}

void CreateLeftOuter(Session& session) {
    RunTrapped(session.status, [&] { CreateVerticalOuter(session, Kind::Left); });
}

void CreateRightOuter(Session& session) {
    RunTrapped(session.status, [&] { CreateVerticalOuter(session, Kind::Right); });
}

void CreateTopOuter(Session& session) {
    RunTrapped(session.status, [&] { CreateHorizontalOuter(session, HKind::Top); });
}

void CreateBottomOuter(Session& session) {
    RunTrapped(session.status, [&] { CreateHorizontalOuter(session, HKind::Bottom); });
}

}  // namespace orv::outer_edges
