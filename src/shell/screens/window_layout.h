#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include "shell/screens/monitor_list.h"
#include "shell/screens/screens_state.h"

// Where the markup and source-picture windows may lie and how large they become for their picture. Pure
// functions of the monitors and sizes in pixels; the windows apply the results.
namespace orv::shell::screens {

// Markup (and source-picture) area with one monitor: from 430, 26 (or the window's own corner during a wand
// re-run) to 26 px short of the primary screen's right edge and 70 px short of its bottom.
WorkArea SetMarkUpArea(const WinRect& primaryScreen, bool wandRerun, QPoint windowTopLeft);
inline WorkArea SetFeaturesArea(const WinRect& primaryScreen, bool wandRerun, QPoint windowTopLeft) {
    return SetMarkUpArea(primaryScreen, wandRerun, windowTopLeft);
}

// Markup area with two monitors: beside the main window on its monitor, or on the other monitor when the main and
// markup windows go on different monitors. Zero when neither monitor 1 nor 2 is primary.
WorkArea SetMarkUpAreaDualMonitor(const MonitorList& list, int32_t mainWindowMonitor, bool differentMonitors);

// Source-picture area with two monitors: always on monitor 1. Zero when the window is on no monitor of the two.
WorkArea SetFeaturesAreaDualMonitor(const MonitorList& list, int32_t featuresWindowMonitor, int32_t markUpWindowMonitor,
                                    bool markUpUsesEntireScreen, bool wandRerun, QPoint windowTopLeft);

// More than two monitors: beside the main window's place on monitor `index`; zero during a wand re-run.
WorkArea SetAreaOnMonitor(const MonitorList& list, int32_t index, bool wandRerun);

// Everything that decides a window's work area.
struct AreaInputs {
    bool wandRerun = false;
    QPoint windowTopLeft;       // the window's own corner, used during a wand re-run
    int32_t windowMonitor = 0;  // MonitorOfWindow of the window being laid out
    int32_t mainWindowMonitor = 0;
    int32_t markUpWindowMonitor = 0;  // source-picture layout only
    bool mainAndMarkUpOnDifferentMonitors = false;
    bool markUpUsesEntireScreen = false;
};

enum class LaidOutWindow { MarkUp, Features };
WorkArea WorkAreaFor(LaidOutWindow which, const MonitorList& list, const AreaInputs& in);

// The scroll hints of a caption.
QString ScrollHint(bool widthOverflows, bool heightOverflows);

// A window laid out for its picture. The window's client area is sized to the picture in an axis where the
// picture fits and to the area where it overflows; the frame picture box (`picBase`) gets the same size.
struct PictureLayout {
    WorkArea area;
    bool widthOverflows = false;
    bool heightOverflows = false;
    QString hint;  // "", " (Scroll Left/Right)", " (Scroll Up/Down)", " (Scroll Up/Down and Left/Right)"
    bool scrollHintActive = false;
    QSize clientSize;  // pixels
    QPoint topLeft;    // pixels: the area's corner
};

// Equal counts as fitting.
PictureLayout LayoutPicture(const WorkArea& area, QSize picture);

// Where Show Source Image puts the source-picture window (outer rectangles in screen pixels): at its own place
// `preferred`, unless it would cover part of the markup window there; then beside the markup window, to its right
// or else below it, `gap` pixels away, wherever it lies wholly inside the work area; when neither does, at its own
// place, which keeps the markup window's caption and left edge in view.
QPoint SourceWindowPlace(QSize window, QPoint preferred, const WinRect& markup, const WinRect& work, int32_t gap = 8);

// The markup window's caption: the grading run's caption text and the hint; in covers mode "Ovl Markup", two
// blanks, the picture's name and the hint (built from the name, never from an earlier caption).
QString MarkUpCaption(const QString& markupCaptionText, const QString& hint, bool coversMode,
                      const QString& currentImageName);

}  // namespace orv::shell::screens
