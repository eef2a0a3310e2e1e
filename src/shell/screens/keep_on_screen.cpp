/*
 * Keeps windows on screen across one or two monitors. FitRectOnScreen shrinks and moves a
 * rectangle into the virtual screen. KeepWindowOnScreen uses it and, when the window had to move,
 * asks SnapWindowToMonitor for a position just inside the monitor's edges, chosen by the monitor
 * arrangement. PlaceStoppedWindow adds StraddleShift for a window that spans the border between
 * the two monitors. FollowerTick tells when a dragged window has stopped moving, so the caller
 * knows when to place it.
 */
#include "shell/screens/keep_on_screen.h"

#include <cmath>

#include "shell/screens/monitor_list.h"

namespace orv::shell::screens {

namespace {

// Rounds to the nearest whole twip, halves to even, so changes under half a twip do not count as
// movement.
int32_t WholeTwips(double v) {
    return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

KnownArrangement ArrangementOf(const QString& monitorOrder, const QString& primaryMonitor) {
    // The primary monitor is compared by its numeric value; a text that holds no number matches neither.
    bool ok = false;
    // For example, " 2 " reads as 2 and "B" gives None. An order other than "1-2" or "2-1" also
    // gives None.
    const int primary = primaryMonitor.trimmed().toInt(&ok);
    if (!ok) return KnownArrangement::None;
    if (monitorOrder == QLatin1String("1-2")) {
        if (primary == 1) return KnownArrangement::Order12Primary1;
        if (primary == 2) return KnownArrangement::Order12Primary2;
    } else if (monitorOrder == QLatin1String("2-1")) {
        if (primary == 1) return KnownArrangement::Order21Primary1;
        if (primary == 2) return KnownArrangement::Order21Primary2;
    }
    return KnownArrangement::None;
}

WinRect FitRectOnScreen(WinRect w, const WinRect& v) {
    // The size is clipped first, so the moves that follow can always bring the whole rectangle
    // inside. Left and top are checked last, so they win over right and bottom. For example, w
    // 100..500 in v 0..300 is clipped to 100..400, then shifted by -100 to 0..300.
    if (w.width() > v.width()) w.Right = w.Left + v.width();
    if (w.height() > v.height()) w.Bottom = w.Top + v.height();
    if (w.Right > v.Right) w = Offset(w, -(w.Right - v.Right), 0);
    if (w.Bottom > v.Bottom) w = Offset(w, 0, -(w.Bottom - v.Bottom));
    if (w.Left < v.Left) w = Offset(w, v.Left - w.Left, 0);
    if (w.Top < v.Top) w = Offset(w, 0, v.Top - w.Top);
    return w;
}

std::optional<QPoint> SnapWindowToMonitor(const SnapInputs& in) {
    const WinRect& p = in.proposed;
    const WinRect& n = in.named;
    // The fitted position decides the case; `named` is compared with the monitor to tell which of
    // its edges it passes.
    const int32_t pl = p.Left;
    const int32_t pt = p.Top;
    const auto to = [](int32_t x, int32_t y) { return std::optional<QPoint>(QPoint(x, y)); };

    // The rows are tried in order and the first match wins: bottom-left overflow, bottom-right
    // overflow, the top corners, the right edge at the top, the left edges, the right edge, the
    // top, then the bottom.
    if (in.windowMonitor == 1) {
        const WinRect& m = in.monitor1;
        const KnownArrangement a = ArrangementOf(in.monitorOrder, in.primaryMonitor);
        const bool single = in.monitorCount == 1;
        // Rows that push the window back from monitor 1's right edge: with monitor 2 on the right and primary
        // 1 it stays at the border (the straddle shift takes over); unknown arrangements fall through.
        const auto rightEdgeRow = [&](int32_t y) -> std::optional<QPoint> {
            if (single) return QPoint(pl - kSnapInset, y);
            if (a == KnownArrangement::Order12Primary1) return QPoint(pl, y);
            if (a != KnownArrangement::None) return QPoint(pl - kSnapInset, y);
            return std::nullopt;
        };
        if (n.Bottom > m.Bottom && n.Left < m.Left && pt != 0) return to(pl + kSnapInset, pt - kSnapLift);
        if (n.Bottom > m.Bottom && n.Right > m.Right && pt != 0) {
            if (auto r = rightEdgeRow(pt - kSnapLift)) return r;
        }
        // The tests pl == 0 and pl == m.Left are separate because a monitor's Left need not be 0.
        if (pt == 0 && pl == 0) return to(kSnapInset, kSnapInset);
        if (pt == 0 && pl == m.Left) return to(pl + kSnapInset, kSnapInset);
        if (n.Right > m.Right && pt == 0) {
            if (auto r = rightEdgeRow(kSnapInset)) return r;
        }
        if (pl == m.Left) return to(pl + kSnapInset, pt);
        if (pl == 0) return to(kSnapInset, pt);
        if (n.Right > m.Right) {
            if (auto r = rightEdgeRow(pt)) return r;
        }
        if (pt == 0) return to(pl, kSnapInset);
        // The last row lifts a bottom overflow only for a single monitor or a known arrangement;
        // anything else gives no snap.
        if (n.Bottom > m.Bottom && (single || a != KnownArrangement::None)) return to(pl, pt - kSnapLift);
        return std::nullopt;
    }

    // Monitor 2 uses the same kind of rows without arrangement checks, so every right-edge row
    // there pushes the window back by kSnapInset.
    if (in.windowMonitor == 2) {
        const WinRect& m = in.monitor2;
        if (n.Bottom > m.Bottom && pl == 0) return to(kSnapInset, pt - kSnapLift);
        if (n.Bottom > m.Bottom && pl == m.Left) return to(pl + kSnapInset, pt - kSnapLift);
        if (n.Right > m.Right && n.Bottom > m.Bottom && pt != 0) return to(pl - kSnapInset, pt - kSnapLift);
        if (pt == 0 && pl == 0) return to(kSnapInset, kSnapInset);
        if (pt == 0 && pl == m.Left) return to(pl + kSnapInset, kSnapInset);
        if (n.Right > m.Right && pt == 0) return to(pl - kSnapInset, kSnapInset);
        if (pl == 0) return to(kSnapInset, pt);
        if (pl == m.Left) return to(pl + kSnapInset, pt);
        if (n.Right > m.Right) return to(pl - kSnapInset, pt);
        if (pt == 0) return to(pl, kSnapInset);
        if (n.Bottom > m.Bottom) return to(pl, pt - kSnapLift);
        return std::nullopt;
    }
    // A window on any other monitor number is never snapped.
    return std::nullopt;
}

KeepResult KeepWindowOnScreen(const WinRect& window, const WinRect& virtualScreen, SnapInputs in, bool snap) {
    KeepResult result;
    // The fitted rectangle replaces `proposed` in this copy of the inputs, so the snap works from
    // where the window would land. A window that is already on screen, or any window when snap is
    // false, gets no moveTo.
    in.proposed = FitRectOnScreen(window, virtualScreen);
    result.differs = !(in.proposed == window);
    if (result.differs && snap) {
        if (const auto corner = SnapWindowToMonitor(in)) {
            result.moveTo = RectAt(corner->x(), corner->y(), in.proposed.width(), in.proposed.height());
        }
    }
    return result;
}

std::optional<double> StraddleShift(const QString& monitorOrder, const QString& primaryMonitor, int32_t k,
                                    const WinRect& w, const WinRect& m1, const WinRect& m2, double leftTwips,
                                    double t) {
    // Returns a new Left in twips, where w and the monitors are in pixels and t is twips per
    // pixel, or nothing when the window does not straddle. For example, with order "1-2", primary
    // 1, m1.Right 1920 and w 1800..2100 on monitor 1, the result is leftTwips - t * (180 +
    // kSnapInset).
    if (monitorOrder == QLatin1String("2-1")) {
        if (k == 1 && w.Left < m1.Left && m1.Left < w.Right) {
            return leftTwips + t * (m2.Right - w.Left + kSnapInset);
        }
        if (k == 2 && w.Right > m2.Right && w.Left < m1.Left) {
            // The first branch shifts left by the width past m1.Left. The second gives an absolute
            // Left kSnapInset pixels inside monitor 1.
            if (2 * w.Right - m2.Right >= m1.Left) return leftTwips - t * (w.Right - m1.Left);
            return t * (m1.Left + kSnapInset);
        }
        return std::nullopt;
    }
    if (monitorOrder == QLatin1String("1-2")) {
        if (k == 1 && w.Left < m1.Right && m1.Right < w.Right) {
            bool ok = false;
            const int primary = primaryMonitor.trimmed().toInt(&ok);
            if (ok && primary == 1) return leftTwips - t * (w.Right - m1.Right + kSnapInset);
            if (ok && primary == 2) return leftTwips - t * (w.Right - m1.Right);
            return std::nullopt;
        }
        // This gives an absolute Left kSnapInset pixels inside monitor 2, not a shift, for a
        // window touching or spanning monitor 2's left edge.
        if (k == 2 && w.Left <= m2.Left && m2.Left <= w.Right) return t * (m2.Left + kSnapInset);
    }
    return std::nullopt;
}

StoppedPlacement PlaceStoppedWindow(const WinRect& window, const WinRect& virtualScreen, const SnapInputs& snap,
                                    int32_t followerMonitor, double tpp) {
    StoppedPlacement p;
    p.keep = KeepWindowOnScreen(window, virtualScreen, snap);
    // afterSnap is the snapped rectangle, or the original window when no snap applied. The
    // straddle test runs on it only when there is more than one monitor.
    p.afterSnap = p.keep.moveTo.value_or(window);
    if (snap.monitorCount > 1) {
        p.shiftedLeft = StraddleShift(snap.monitorOrder, snap.primaryMonitor, followerMonitor, p.afterSnap,
                                      snap.monitor1, snap.monitor2, p.afterSnap.Left * tpp, tpp);
    }
    return p;
}

FollowerAction FollowerTick(FollowerState& s, double leftTwips) {
    // Meant to be called repeatedly. The first tick records the Left; a tick that sees a new Left
    // marks a move and waits. The first unchanged tick after a move returns Snap and stops
    // tracking, so the next tick starts over. For example, lefts 100, 120, 120 give Wait, Wait,
    // Snap, while 100, 100 keeps waiting.
    const int32_t left = WholeTwips(leftTwips);
    if (!s.tracking) {
        s.lastLeft = left;
        s.tracking = true;
        s.moved = false;
        return FollowerAction::Wait;
    }
    if (left != s.lastLeft) {
        s.moved = true;
        s.lastLeft = left;
        return FollowerAction::Wait;
    }
    if (!s.moved) return FollowerAction::Wait;
    s.tracking = false;
    return FollowerAction::Snap;
}

}  // namespace orv::shell::screens
