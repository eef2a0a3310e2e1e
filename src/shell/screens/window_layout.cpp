/*
 * Computes the pixel work area that the markup and source-picture windows may fill, and fits a
 * picture into it. WorkAreaFor is the entry point: RuleArea picks the one-, two- or many-monitor
 * rule by the monitor count. An area with no width or height is replaced by the beside-main area
 * of the window's monitor. LayoutPicture then limits the client size to the area and picks the
 * scroll hint, and SourceWindowPlace moves the source window off the markup window when it would
 * cover it.
 */
#include "shell/screens/window_layout.h"

namespace orv::shell::screens {

namespace {

// An area on a whole monitor starts 26 px in from its left and top edges and ends 35 px short of its right edge;
// an area beside the main window starts 435 px in and also ends 35 px short.
constexpr int32_t kAreaInset = 26;
constexpr int32_t kBesideMain = 435;
constexpr int32_t kOneMonitorLeft = 430;
constexpr int32_t kWholeWidthCut = 61;
constexpr int32_t kBesideWidthCut = 470;
constexpr int32_t kHeightCut = 90;
constexpr int32_t kScreenHeightCut = 70;

// Example: a monitor at 0,0 of 1920x1080 with heightCut 90 gives left 26, top 26, width 1859 and
// height 990. The right edge then lies at 1885, which is 35 px short of 1920.
WorkArea WholeMonitor(const WinRect& m, int32_t heightCut) {
    return WorkArea{m.Left + kAreaInset, m.Top + kAreaInset, m.width() - kWholeWidthCut, m.height() - heightCut};
}

// For the same monitor this gives left 435 and width 1450, so the right edge is again at 1885.
WorkArea BesideMain(const WinRect& m, int32_t heightCut) {
    return WorkArea{m.Left + kBesideMain, m.Top + kAreaInset, m.width() - kBesideWidthCut, m.height() - heightCut};
}

}  // namespace

WorkArea SetMarkUpArea(const WinRect& primaryScreen, bool wandRerun, QPoint windowTopLeft) {
    WorkArea a;
    a.left = wandRerun ? windowTopLeft.x() : kOneMonitorLeft;
    a.top = wandRerun ? windowTopLeft.y() : kAreaInset;
    // The width ends 26 px short of the screen's width wherever the left lies: a 1920 px screen
    // with left 430 gives a width of 1464. The height ignores the top.
    a.width = primaryScreen.width() - (a.left + kAreaInset);
    a.height = primaryScreen.height() - kScreenHeightCut;
    return a;
}

WorkArea SetMarkUpAreaDualMonitor(const MonitorList& list, int32_t mainWindowMonitor, bool differentMonitors) {
    int32_t primary = 0;
    int32_t secondary = 0;
    // Index 0 is skipped. When several entries qualify, the last primary and the last non-primary
    // entry are the ones kept.
    for (int32_t i = 1; i < list.size(); ++i) {
        if (list.entry(i)->Primary()) {
            primary = i;
        } else {
            secondary = i;
        }
    }
    // A zero area, which WorkAreaFor replaces with its fallback.
    if (primary != 1 && primary != 2) return {};
    if (differentMonitors) {
        int32_t other = secondary;
        // A main window on monitor 1 or 2 sends the markup area to the other of those two;
        // otherwise the last non-primary monitor found above is used.
        if (mainWindowMonitor == 1) other = 2;
        if (mainWindowMonitor == 2) other = 1;
        return WholeMonitor(list.MonitorRect(other), kHeightCut);
    }
    // A main window on neither monitor 1 nor 2 (0, or 3 and above) uses the primary monitor's
    // rectangle.
    const int32_t own = (mainWindowMonitor == 1 || mainWindowMonitor == 2) ? mainWindowMonitor : primary;
    return BesideMain(list.MonitorRect(own), kHeightCut);
}

WorkArea SetFeaturesAreaDualMonitor(const MonitorList& list, int32_t featuresWindowMonitor, int32_t markUpWindowMonitor,
                                    bool markUpUsesEntireScreen, bool wandRerun, QPoint windowTopLeft) {
    if (featuresWindowMonitor != 1 && featuresWindowMonitor != 2) return {};
    // Monitor 1's rectangle is used whether the window is on monitor 1 or 2.
    const WinRect m = list.MonitorRect(1);
    WorkArea a = markUpUsesEntireScreen ? WholeMonitor(m, kScreenHeightCut) : BesideMain(m, kHeightCut);
    if (wandRerun) {
        // A wand re-run on monitor 1 while the markup window is elsewhere gets a zero area, so the
        // fallback decides. Otherwise only left and top move to the window's corner; width and
        // height stay.
        if (featuresWindowMonitor == 1 && markUpWindowMonitor != 1) return {};
        a.left = windowTopLeft.x();
        a.top = windowTopLeft.y();
    }
    return a;
}

WorkArea SetAreaOnMonitor(const MonitorList& list, int32_t index, bool wandRerun) {
    if (wandRerun) return {};
    return BesideMain(list.MonitorRect(index), kScreenHeightCut);
}

namespace {

WorkArea RuleArea(LaidOutWindow which, const MonitorList& list, const AreaInputs& in) {
    const int32_t count = list.MonitorCount();
    // Zero or one monitor uses the single-monitor rule on the primary, or on monitor 1 when
    // PrimaryIndex is 0.
    if (count <= 1) {
        const int32_t primary = list.PrimaryIndex();
        return SetMarkUpArea(list.MonitorRect(primary != 0 ? primary : 1), in.wandRerun, in.windowTopLeft);
    }
    if (count == 2) {
        if (which == LaidOutWindow::MarkUp) {
            return SetMarkUpAreaDualMonitor(list, in.mainWindowMonitor, in.mainAndMarkUpOnDifferentMonitors);
        }
        return SetFeaturesAreaDualMonitor(list, in.windowMonitor, in.markUpWindowMonitor, in.markUpUsesEntireScreen,
                                          in.wandRerun, in.windowTopLeft);
    }
    // Three or more monitors use the primary monitor's rectangle.
    return SetAreaOnMonitor(list, list.PrimaryIndex(), in.wandRerun);
}

}  // namespace

WorkArea WorkAreaFor(LaidOutWindow which, const MonitorList& list, const AreaInputs& in) {
    const WorkArea a = RuleArea(which, list, in);
    // An area with zero or negative width or height is never returned as it is.
    if (a.width > 0 && a.height > 0) return a;
    // Some desks leave no area (no primary among monitors 1 and 2, a wand re-run on a third monitor): the window
    // would shrink to nothing, so it goes beside the main window's place on its own monitor instead.
    int32_t index = in.windowMonitor;
    // An unknown or zero window monitor falls back to the primary, and then to monitor 1 when
    // there is no primary either.
    if (list.entry(index) == nullptr || index == 0) index = list.PrimaryIndex();
    if (index == 0) index = 1;
    return BesideMain(list.MonitorRect(index), kScreenHeightCut);
}

QString ScrollHint(bool widthOverflows, bool heightOverflows) {
    if (widthOverflows && heightOverflows) return QStringLiteral(" (Scroll Up/Down and Left/Right)");
    if (widthOverflows) return QStringLiteral(" (Scroll Left/Right)");
    if (heightOverflows) return QStringLiteral(" (Scroll Up/Down)");
    return {};
}

PictureLayout LayoutPicture(const WorkArea& area, QSize picture) {
    PictureLayout l;
    l.area = area;
    // The test is strictly greater: a picture exactly as wide as the area fits and gets no hint
    // for that axis.
    l.widthOverflows = picture.width() > area.width;
    l.heightOverflows = picture.height() > area.height;
    l.hint = ScrollHint(l.widthOverflows, l.heightOverflows);
    l.scrollHintActive = l.widthOverflows || l.heightOverflows;
    // Example: area 1464x1010 and picture 2000x800 give a width overflow, a client size of
    // 1464x800 and the hint " (Scroll Left/Right)".
    l.clientSize =
        QSize(l.widthOverflows ? area.width : picture.width(), l.heightOverflows ? area.height : picture.height());
    l.topLeft = QPoint(area.left, area.top);
    return l;
}

QString MarkUpCaption(const QString& markupCaptionText, const QString& hint, bool coversMode,
                      const QString& currentImageName) {
    // Covers mode ignores markupCaptionText entirely.
    if (coversMode) return QStringLiteral("Ovl Markup  ") + currentImageName + hint;
    return markupCaptionText + hint;
}

QPoint SourceWindowPlace(QSize window, QPoint preferred, const WinRect& markup, const WinRect& work, int32_t gap) {
    const auto at = [&](int32_t left, int32_t top) {
        return WinRect{left, top, left + window.width(), top + window.height()};
    };
    const auto covers = [&](const WinRect& r) {
        // Strict comparisons with exclusive right and bottom edges: rectangles that only share an
        // edge do not count as covering.
        return r.Left < markup.Right && markup.Left < r.Right && r.Top < markup.Bottom && markup.Top < r.Bottom;
    };
    const auto inside = [&](const WinRect& r) {
        return r.Left >= work.Left && r.Top >= work.Top && r.Right <= work.Right && r.Bottom <= work.Bottom;
    };
    // An empty markup rectangle, or a preferred place clear of it, keeps the preferred place.
    if (markup.width() <= 0 || markup.height() <= 0 || !covers(at(preferred.x(), preferred.y()))) return preferred;
    // Right of the markup window is tried first, then below it; the first candidate wholly inside
    // the work area wins.
    for (const WinRect& beside : {at(markup.Right + gap, markup.Top), at(markup.Left, markup.Bottom + gap)})
        if (inside(beside)) return {beside.Left, beside.Top};
    return preferred;
}

}  // namespace orv::shell::screens
