#pragma once

#include <QPoint>
#include <QString>
#include <optional>

#include "foundation/geometry.h"

// Keeping windows on the screen and on one monitor once they stop moving. Everything here is a pure function of
// rectangles in screen pixels (right and bottom exclusive); the windows only apply the results.
namespace orv::shell::screens {

// How far a snapped window stays from the edge it was pushed against, and from the bottom.
constexpr int32_t kSnapInset = 26;
constexpr int32_t kSnapLift = 44;

// The two-monitor arrangements the snap knows, written order/primary.
enum class KnownArrangement { None, Order12Primary1, Order12Primary2, Order21Primary1, Order21Primary2 };
KnownArrangement ArrangementOf(const QString& monitorOrder, const QString& primaryMonitor);

// The window's rectangle made no larger than the virtual screen and shifted inside it (right, bottom, left, top).
WinRect FitRectOnScreen(WinRect window, const WinRect& virtualScreen);

struct SnapInputs {
    WinRect proposed;           // P: the fitted rectangle
    WinRect named;              // N: the present rectangle of the window SnapWindowName names
    WinRect monitor1;           // the stored Monitor1Rect
    WinRect monitor2;           // the stored Monitor2Rect
    int32_t windowMonitor = 0;  // m: the monitor the window is on (0: none)
    int32_t monitorCount = 1;
    QString monitorOrder;
    QString primaryMonitor;
};

// Where the window's top-left corner goes (the window keeps the proposed size); nothing when it stays.
std::optional<QPoint> SnapWindowToMonitor(const SnapInputs& in);

struct KeepResult {
    bool differs = false;           // the fitted rectangle differs from the window's rectangle
    std::optional<WinRect> moveTo;  // where the window goes, when it moves
};

// Fits the window into the virtual screen and, when that changes its rectangle and `snap` is set, snaps it.
// `in.proposed` is ignored: it is the fitted rectangle.
KeepResult KeepWindowOnScreen(const WinRect& window, const WinRect& virtualScreen, SnapInputs in, bool snap = true);

// The two-monitor shift off the border between monitors: the window's new Left in twips, or nothing.
// `window` is the rectangle after the snap and `leftTwips` its Left after the snap; `windowMonitor` the monitor
// the follower keeps for the window; `twipsPerPixelX` the screen's factor.
std::optional<double> StraddleShift(const QString& monitorOrder, const QString& primaryMonitor, int32_t windowMonitor,
                                    const WinRect& window, const WinRect& monitor1, const WinRect& monitor2,
                                    double leftTwips, double twipsPerPixelX);

// What a follower does once its window has stopped after a move: the snap, then with two monitors the straddle
// shift, measured on the rectangle the snap left (so one tick never shifts a window twice).
struct StoppedPlacement {
    KeepResult keep;
    WinRect afterSnap;                  // the window's rectangle after the snap
    std::optional<double> shiftedLeft;  // twips: the straddle shift's new Left, when it applies
};
StoppedPlacement PlaceStoppedWindow(const WinRect& window, const WinRect& virtualScreen, const SnapInputs& snap,
                                    int32_t followerMonitor, double twipsPerPixelX);

// The WindowFollower's memory between ticks: it watches only the window's Left (whole twips).
struct FollowerState {
    bool tracking = false;
    bool moved = false;
    int32_t lastLeft = 0;
};

enum class FollowerAction { Wait, Snap };

// One tick: Snap on the first tick after a move in which Left did not change further. A snap ends the tracking,
// so the next tick starts afresh from wherever the snap put the window.
FollowerAction FollowerTick(FollowerState& state, double leftTwips);

}  // namespace orv::shell::screens
