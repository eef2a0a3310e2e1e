/*
 * Carries out a change of the markup window's zoom between 100 %, 200 % and 300 %. ApplyZoom locks
 * the commands, takes a snapshot of the session state a change may alter, and runs Body. Body
 * builds the zoomed picture from the clean picTemp, resizes the window and rescales the lines,
 * then recalculates. A failure flagged by ErrorFlag or thrown as an exception puts the snapshot
 * back through RecoverFromFailure. ZoomMenuChoice maps the popup's captions onto ddlZoomText and
 * tells the popup whether to close.
 */
#include "grading/zoom.h"

#include <QImage>
#include <array>

#include "foundation/numbers.h"
#include "grading/grading_run.h"
#include "grading/line_capture.h"
#include "grading/recalculate.h"
#include "markup/markup_state.h"
#include "platform/image_ops.h"
#include "platform/prompter.h"
#include "shell/session.h"

namespace orv::grading {

namespace {

bool IsVertical(int index) {
    return index == markup::LO || index == markup::LI || index == markup::RO || index == markup::RI;
}

// The order the routines walk: LO, LI, RO, RI, TO, TI, BO, BI.
constexpr int kWalk[markup::kLineCount] = {markup::LO, markup::LI, markup::RO, markup::RI,
                                           markup::TO, markup::TI, markup::BO, markup::BI};

// The double product goes through numbers::ToInt16 before it becomes a float; a saved 120 at
// factor 3 gives 360.0.
float Times(int16_t saved, int factor) {
    // The product is a 16-bit integer.
    return static_cast<float>(numbers::ToInt16(static_cast<double>(saved) * factor));
}

// Scales from SavedLineTable, not from the lines on show, so going from 200 % to 300 % gives saved
// times 3 rather than compounding the earlier scaling.
void Restore(Session& s, int factor, bool placeBalls) {
    for (int i : kWalk) {
        const LineEnds& saved = s.grading.SavedLineTable[i];
        LineF& line = s.markup.Lines[i];
        // Vertical lines get only X1 scaled and horizontal lines only Y1; the other coordinate of
        // the first end is left as it was in s.markup.Lines.
        if (IsVertical(i)) {
            line.X1 = Times(saved.X1, factor);
        } else {
            line.Y1 = Times(saved.Y1, factor);
        }
        line.X2 = Times(saved.X2, factor);
        line.Y2 = Times(saved.Y2, factor);
    }
    DrawLinesOnZoom(s);
    // The 300 % first-zoom path passes false and places the handles itself in Body.
    if (placeBalls) PlaceLineHandles(s, s.workspace.picImage.width(), s.workspace.picImage.height());
}

// Divides the current lines in float with no rounding; an X2 of 360 at 300 % becomes 120. Unlike
// Restore, this always places the handles.
void ScaleDown(Session& s, int divisor) {
    const float d = static_cast<float>(divisor);
    for (int i : kWalk) {
        LineF& line = s.markup.Lines[i];
        if (IsVertical(i)) {
            line.X1 = line.X1 / d;
        } else {
            line.Y1 = line.Y1 / d;
        }
        line.X2 = line.X2 / d;
        line.Y2 = line.Y2 / d;
    }
    DrawLinesOnZoom(s);
    PlaceLineHandles(s, s.workspace.picImage.width(), s.workspace.picImage.height());
}

// Any text other than "300 %" or "200 %" gives 1, including an empty string and "100 %".
int FactorOf(const QString& zoom) {
    return zoom == QLatin1String("300 %") ? 3 : zoom == QLatin1String("200 %") ? 2 : 1;
}

// What a zoom change may alter, kept so that a failed change can put the window back as it was.
struct ZoomSnapshot {
    std::array<LineF, markup::kLineCount> lines;
    QString previousZoom;
    QString zoomText;
    bool zoomed = false;
    int factor = 1;
    QImage picImage;
    WorkPicture picZoom, picZoomTemp;  // a cleared box keeps its blank of the run's size

    static ZoomSnapshot Take(const Session& s) {
        ZoomSnapshot z;
        z.lines = s.markup.Lines;
        z.previousZoom = s.grading.PreviousZoom;
        // An empty PreviousZoom means the window was never zoomed, so the text to put back is "100
        // %".
        z.zoomText = s.grading.PreviousZoom.isEmpty() ? QStringLiteral("100 %") : s.grading.PreviousZoom;
        z.zoomed = s.markup.MarkupZoomed;
        z.factor = s.markup.MarkupZoomFactor;
        // picImage is kept as its QImage and put back with setPicture, while picZoom and
        // picZoomTemp are kept as whole WorkPicture values.
        z.picImage = s.workspace.picImage.picture();
        z.picZoom = s.workspace.picZoom;
        z.picZoomTemp = s.workspace.picZoomTemp;
        return z;
    }
    void restore(Session& s) const {
        s.markup.Lines = lines;
        s.grading.PreviousZoom = previousZoom;
        s.grading.ddlZoomText = zoomText;
        s.markup.MarkupZoomed = zoomed;
        s.markup.MarkupZoomFactor = factor;
        s.workspace.picImage.setPicture(picImage);
        s.workspace.picZoom = picZoom;
        s.workspace.picZoomTemp = picZoomTemp;
    }
};

// Brings the user back to a usable window after a zoom that failed: the picture and lines as before the change,
// the markup window shown, the commands enabled and the status bar cleared, with a word about it.
void RecoverFromFailure(Session& s, RunHost& host, const ZoomSnapshot& before) {
    // The reason and the wanted zoom are read before restore, which overwrites ddlZoomText with
    // the snapshot's text; the error text is cleared two lines later.
    const QString reason = s.status.ErrorText;
    const QString wanted = s.grading.ddlZoomText;
    s.status.ErrorFlag = 0;
    s.status.ErrorText.clear();
    before.restore(s);
    host.ShowZoomText();
    if (host.IsMarkupLoaded()) {
        // The clean picture of the zoom on show.
        host.SetMarkupPicture(before.zoomed ? s.workspace.picZoomTemp.picture() : s.workspace.picTemp.picture());
        host.RefreshMarkup();
        host.ShowMarkupWindow();
    }
    host.SetBusyPointer(false);
    host.ShowProcessing(false);
    host.EnableMainCommands();
    // Without a prompter, the recovery still happens but no message is shown.
    if (auto* p = s.services.prompter) {
        QStringList lines{QStringLiteral("The picture could not be shown at ") + wanted + QLatin1Char('.')};
        if (!reason.isEmpty()) lines << reason;
        p->information(kZoomFailedTitle, lines);
    }
}

void Body(Session& s, RunHost& host, const ZoomSnapshot& before) {
    auto& g = s.grading;
    auto& ws = s.workspace;
    // Stays false on the 100 % path; the zoom-in path sets it back to true.
    s.markup.MarkupZoomed = false;
    const QString zoom = g.ddlZoomText;
    if (zoom == QLatin1String("100 %")) {
        // Choosing 100 % on a never-zoomed window only shows a message and returns before
        // PreviousZoom is set or anything is recalculated.
        if (g.PreviousZoom.isEmpty()) {
            if (auto* p = s.services.prompter)
                p->information(QStringLiteral("Orvalis Information"), {QStringLiteral("Image is not Zoomed")});
            host.SetBusyPointer(false);
            host.EnableMainCommands();
            return;
        }
        const int d = FactorOf(g.PreviousZoom);
        // With a previous zoom of "100 %", d is 1 and nothing is redrawn, but PreviousZoom is
        // still set and the measurement recalculated below.
        if (d > 1) {
            // Back to 100 % drops the grab and every selection, as the other zoom changes do.
            host.HideHandles();
            host.DropLineSelection();
            host.HideMarkupWindow();
            host.ProcessPendingEvents();
            // All three working pictures are reset from the clean picTemp.
            ws.picZoomTemp.setFrom(ws.picTemp);
            ws.picZoom.setFrom(ws.picTemp);
            ws.picImage.setFrom(ws.picTemp);
            s.markup.MarkupZoomFactor = 1;
            // A failed resize only marks the status as failed; the remaining steps still run.
            if (!host.JustResize(QString())) s.status.setFailed();
            host.SetMarkupPicture(ws.picTemp.picture());
            // d is 2 or 3 here, since FactorOf returns only 1, 2 or 3 and this branch needs d > 1.
            if (d == 2)
                ScaleLinesDownFrom200(s);
            else
                ScaleLinesDownFrom300(s);
            host.RefreshMarkup();
            host.ScrollMarkupToOrigin();
            host.ProcessPendingEvents();
        }
    } else {
        const int f = FactorOf(zoom);
        s.markup.MarkupZoomed = true;
        s.markup.MarkupZoomFactor = f;
        host.HideMarkupWindow();
        host.ProcessPendingEvents();
        const QImage& clean = ws.picTemp.picture();
        // The clean picture is scaled by the factor; a 400 x 300 picture at 200 % becomes 800 x
        // 600.
        ws.picZoom.setPicture(platform::ResizePicture(clean, clean.width() * f, clean.height() * f));
        ws.picZoomTemp.setFrom(ws.picZoom);
        ws.picImage.setFrom(ws.picZoom);
        if (!host.JustResize(QString())) s.status.setFailed();
        host.SetMarkupPicture(ws.picZoom.picture());
        // The first zoom from an unzoomed window also resets the ball images, after the lines are
        // restored.
        const bool fromNothing = g.PreviousZoom.isEmpty();
        if (f == 2) {
            if (fromNothing) {
                RestoreLinesAt200Copy(s);
                host.HideHandles();
                host.ResetBallImages();
                host.DropLineSelection();
            } else {
                host.HideHandles();
                host.DropLineSelection();
                host.ScrollMarkupToOrigin();
                RestoreLinesAt200(s);
            }
        } else {
            if (fromNothing) {
                RestoreLinesAt300NoHandles(s);
                PlaceLineHandles(s, ws.picImage.width(), ws.picImage.height());
                host.HideHandles();
                host.ResetBallImages();
                host.DropLineSelection();
            } else {
                host.HideHandles();
                host.DropLineSelection();
                host.ScrollMarkupToOrigin();
                RestoreLinesAt300(s);
            }
        }
        host.RefreshMarkup();
        host.ScrollMarkupToOrigin();
    }
    // Set before ReCalculate; on failure, the snapshot's restore puts the old value back.
    g.PreviousZoom = zoom;
    ReCalculate(s);
    host.ShowResultPanel();
    if (s.status.ErrorFlag == 1) {
        RecoverFromFailure(s, host, before);
        return;
    }
    host.ShowMarkupWindow();
    host.ProcessPendingEvents();
    host.FocusMarkupWindow();
    host.HideHandles();
    host.FocusSourceWindow();
    host.SetBusyPointer(false);
    host.ShowProcessing(false);
    host.EnableMainCommands();
    host.FocusMainWindow();
    // In covers mode, Reload stays disabled even after the main commands are enabled again.
    if (s.shell.CoversMode) host.SetReloadEnabled(false);
}

}  // namespace

void RestoreLinesAt200(Session& s) {
    Restore(s, 2, true);
}
void RestoreLinesAt200Copy(Session& s) {
    RestoreLinesAt200(s);
}
void RestoreLinesAt300(Session& s) {
    Restore(s, 3, true);
}
void RestoreLinesAt300NoHandles(Session& s) {
    Restore(s, 3, false);
}
void ScaleLinesDownFrom200(Session& s) {
    ScaleDown(s, 2);
}
void ScaleLinesDownFrom300(Session& s) {
    ScaleDown(s, 3);
}

void ApplyZoom(Session& s, RunHost& host) {
    // An earlier failed zoom or recalculation must not end this one.
    s.status.ErrorFlag = 0;
    host.SetBusyPointer(true);
    host.DisableAllCommands();
    host.HideHintPanels();
    host.ShowProcessing(true);
    host.ProcessPendingEvents();
    // With no markup window there is nothing to zoom; the box text falls back to "Zoom In".
    if (!host.IsMarkupLoaded()) {
        s.grading.ddlZoomText = QStringLiteral("Zoom In");
        host.ShowZoomText();
        host.SetBusyPointer(false);
        host.ShowProcessing(false);
        return;
    }
    host.ShowZoomText();
    // Taken after the lock-up and before any change, so recovery returns to the state the user
    // saw.
    const ZoomSnapshot before = ZoomSnapshot::Take(s);
    // With SkipErrorTrap set, Body runs unguarded and any exception passes to the caller.
    if (s.status.SkipErrorTrap) {
        Body(s, host, before);
        return;
    }
    try {
        Body(s, host, before);
    } catch (const std::exception&) {
        s.status.setFailed();
        RecoverFromFailure(s, host, before);
    }
}

// "Cancel" closes at once and "Zoom 100 %" applies directly; any other entry counts as 200 %
// unless it is exactly "Zoom 300 %".
ZoomMenuEnd ZoomMenuChoice(Session& s, RunHost& host, const QString& entry) {
    host.HideIndicatorPanel();
    if (entry == QLatin1String("Cancel")) return ZoomMenuEnd::Closed;
    if (entry == QLatin1String("Zoom 100 %")) {
        s.grading.ddlZoomText = QStringLiteral("100 %");
        ApplyZoom(s, host);
        return ZoomMenuEnd::Closed;
    }
    const QString z = entry == QLatin1String("Zoom 300 %") ? QStringLiteral("300 %") : QStringLiteral("200 %");
    host.HideMarkupWindow();
    // The measurement is recalculated with the window hidden before the levels are compared.
    ReCalculateMeasurement(s);
    host.ShowResultPanel();
    s.grading.ddlZoomText = z;
    // Only a change of level runs ApplyZoom. At the same level, the user gets a message, the
    // window is moved to 6615, 360 twips and shown again, and StaysHidden keeps the already hidden
    // popup from closing.
    if (s.grading.PreviousZoom != z) {
        ApplyZoom(s, host);
        host.HideIndicatorPanel();
        // The zoom's processing text has had panel 5 meanwhile: the recalculation's failure goes up at the end.
        host.ShowRecalculationStatus();
        return ZoomMenuEnd::Closed;
    }
    host.ShowZoomText();
    if (auto* p = s.services.prompter)
        p->information(QStringLiteral("At Current Zoom Level"), {QStringLiteral("Zoom Value is already at ") + z});
    host.SetBusyPointer(false);
    host.MoveMarkupWindowTwips(6615, 360);
    host.ShowMarkupWindow();
    host.EnableMainCommands();
    host.ShowRecalculationStatus();
    host.FocusMainWindow();
    return ZoomMenuEnd::StaysHidden;
}

}  // namespace orv::grading
