/*
 * Recalculates the grading results from the markup window's eight lines: it rebuilds the working
 * pictures for the zoom on show, measures the four margins and the two frame areas, and writes the
 * result panel's labels, the centering, the balance and the grade. ReCalculateWithOutcome guards
 * the run and turns picture-resource failures and any other exception into a Failed outcome.
 * Measure records each label it writes, so that ReCalculateMeasurement can empty the others after
 * a failure. Optional hooks in GradingState supply the busy pointer, the typed resolution and the
 * adjustments, and the panel refresh, and each hook is called only when it is set.
 */
#include "grading/recalculate.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "grading/adjusted_grade.h"
#include "grading/grade_scale.h"
#include "grading/line_capture.h"
#include "grading/margins.h"
#include "markup/selection.h"
#include "outer_edges/picture_edge.h"
#include "platform/prompter.h"
#include "shell/session.h"

namespace orv::grading {

namespace {

// The drawing toolkit could not make a picture: resources are exhausted.
class PictureResourcesExhausted : public StepFailure {
public:
    PictureResourcesExhausted() : StepFailure("Image to Big! Out of Resources") {}
};

// Any StepFailure inside a picture operation becomes PictureResourcesExhausted, which gets its own
// "Err: 480" handling; failures outside these steps reach the generic branch instead.
template <typename Op>
void PictureStep(Op op) {
    try {
        op();
    } catch (const StepFailure&) {
        throw PictureResourcesExhausted();
    }
}

// Every label a recalculation may write, in the order of the panel.
constexpr PanelLabel kRecalcLabels[] = {&ResultPanel::lblVorantPlus,
                                        &ResultPanel::lblAdjGrade,
                                        &ResultPanel::lblLeftSidePercent,
                                        &ResultPanel::lblRightSidePercent,
                                        &ResultPanel::lblTopSidePercent,
                                        &ResultPanel::lblBottomSidePercent,
                                        &ResultPanel::lblVH,
                                        &ResultPanel::lblBalance,
                                        &ResultPanel::lblAvgMM,
                                        &ResultPanel::lblSpercendt,
                                        &ResultPanel::lblEdgeRVal,
                                        &ResultPanel::lblHorizMM,
                                        &ResultPanel::lblVertMM,
                                        &ResultPanel::lblCenteringH,
                                        &ResultPanel::lblCenteringV,
                                        &ResultPanel::lblCenteringOffsetH,
                                        &ResultPanel::lblCenteringOffsetV,
                                        &ResultPanel::lblVorant};

void Busy(Session& s, bool busy) {
    if (s.grading.hooks.setBusyPointer) s.grading.hooks.setBusyPointer(busy);
}

int16_t SideTextValue(const QString& text) {
    return numbers::ToInt16(numbers::ParseNumberOrFail(text));
}

int16_t Add16(int16_t a, int16_t b) {
    // Two int16 values cannot overflow an int, so the check here enforces the 16-bit range itself:
    // 20000 + 20000 = 40000 fails.
    const int r = a + b;
    if (r < -32768 || r > 32767) Fail("overflow: sum out of 16-bit range");
    return static_cast<int16_t>(r);
}

void Measure(Session& s, std::vector<PanelLabel>& written) {
    GradingState& g = s.grading;
    shell::ImageWorkspace& ws = s.workspace;
    auto write = [&](PanelLabel label, const QString& text) {
        g.panel.*label = text;
        written.push_back(label);
    };
    const QString zoomText = g.ddlZoomText;
    const int zoom = ZoomFactorOf(zoomText);

    // A clean picture of the zoom level on show, with the eight lines drawn on it.
    if (zoom == 1) {
        // At 100 % the clean picture is rebuilt here; at other zooms ReCalculateWithOutcome has
        // already rebuilt picImage before Measure runs.
        PictureStep([&] {
            ws.picTemp.fold();
            ws.picImage.setFrom(ws.picTemp);
            ws.picImage.fold();
        });
        CaptureLines(s);
    }

    // AreaLines must be refreshed first, because the edge check and every margin and frame area
    // below read it.
    CaptureMarkupLines(g, s.markup);
    const auto& area = g.AreaLines;
    g.panel.SideOnPictureEdge = outer_edges::OuterLinesOnPictureEdge(
        {area[markup::LO], area[markup::RO], area[markup::TO], area[markup::BO]}, g.PictureEdge, zoom);
    using AreaFn = int32_t (*)(GradingState&, const WorkPicture&);
    constexpr AreaFn areas[kSideCount] = {LeftMarginArea, RightMarginArea, TopMarginArea, BottomMarginArea};
    for (int side = kLeftSide; side < kSideCount; ++side) {
        // Each area call also sets ScanHitCount for its own side, so the division must follow that
        // call; an area of 1200 over 40 hits gives a margin of 30.
        const int32_t area = areas[side](g, ws.picImage);
        g.MarginMeasures[side] = numbers::CheckedDivide(double(area), double(g.ScanHitCount));
    }
    g.OuterArea = OuterFrameArea(g);
    g.InnerArea = InnerFrameArea(g);
    write(&ResultPanel::lblSpercendt, StampPercentText(g.OuterArea, g.InnerArea));

    ComputeCenteringGrade(g, &written);

    // A typed resolution is parsed, narrowed to 16 bits, turned back into text and parsed again.
    // With no text the resolution is 0, which blanks the millimetre labels.
    QString resolutionText = QStringLiteral("0");
    const QString typed = g.hooks.resolutionText ? g.hooks.resolutionText() : QString();
    if (!typed.isEmpty()) resolutionText = numbers::GeneralText(numbers::ToInt16(numbers::ParseNumberOrFail(typed)));
    const int resolution = numbers::ToInt16(numbers::ParseNumberOrFail(resolutionText));

    const auto& lines = s.markup.Lines;
    const LineF& li = lines[markup::LI];
    const LineF& ri = lines[markup::RI];
    const LineF& ti = lines[markup::TI];
    const LineF& bi = lines[markup::BI];
    if (resolution > 0) {
        write(&ResultPanel::lblHorizMM, DimensionText(li.X1, ri.X1, resolution, zoom));
        write(&ResultPanel::lblVertMM, DimensionText(ti.Y1, bi.Y1, resolution, zoom));
    } else {
        write(&ResultPanel::lblHorizMM, QString());
        write(&ResultPanel::lblVertMM, QString());
    }

    // The balance reads the four side-percentage labels back from the panel as they stand at this
    // point.
    ComputeBalance(g.panel, &written);

    PictureStep([&] { ws.picImage.fold(); });

    // Width and height are the spans between the first ends of the right and left, and the bottom
    // and top, inner lines.
    write(&ResultPanel::lblEdgeRVal, EdgeRatioText(ri.X1 - li.X1, bi.Y1 - ti.Y1));

    write(&ResultPanel::lblAvgMM, resolution > 0 ? AverageMarginText(g.MarginMeasures, resolution, zoom) : QString());

    const bool adjustmentsActive = g.hooks.adjustmentsActive && g.hooks.adjustmentsActive();
    // With adjustments on, the adjusted grade is reset and rebuilt from the adjustment sum (0
    // without that hook). Otherwise it is scaled from the computed grade narrowed to 16 bits.
    if (adjustmentsActive) {
        g.AdjustedGrade = 0;
        g.AdjustedGradeName = QStringLiteral("0");
        g.AdjustedGradeShown = 0;
        ApplyAdjustedGrade(g, g.hooks.adjustmentSum ? g.hooks.adjustmentSum() : 0.0);
        written.push_back(&ResultPanel::lblAdjGrade);
    } else {
        ScaleAdjustedGrade(g, numbers::ToInt16(g.ComputedGrade));
    }
}

}  // namespace

int ZoomFactorOf(const QString& zoomText) {
    // Only these exact texts match; "100 %" and any other text give 1.
    if (zoomText == QLatin1String("200 %")) return 2;
    if (zoomText == QLatin1String("300 %")) return 3;
    return 1;
}

QString DimensionText(float from, float to, int resolution, int zoomFactor) {
    const float span = to - from;
    // A span of 200 pixels at 100 dpi gives 200 / 100 * 25.4 = 50.8 mm, and 25.4 mm at zoom 2.
    double mm = double(span) / resolution * 25.4;
    if (zoomFactor != 1) mm = mm / zoomFactor;
    return numbers::FormatPattern(mm, QStringLiteral("###.0"));
}

QString AverageMarginText(const std::array<double, 4>& m, int resolution, int zoomFactor) {
    // Margins of 30 each at 300 dpi give 30 / 300 * 25.4 = 2.54. The "###.0" text "2.5" is parsed
    // back, so the label shows "2.5".
    double a = (m[kBottomSide] + m[kTopSide] + m[kLeftSide] + m[kRightSide]) / 4 / resolution * 25.4;
    if (zoomFactor != 1) a = a / zoomFactor;
    a = numbers::ParseNumberOrFail(numbers::FormatPattern(a, QStringLiteral("###.0")));
    return numbers::GeneralText(a);
}

QString EdgeRatioText(float widthSpan, float heightSpan) {
    // Both spans are narrowed to whole 16-bit numbers before the division, so any fractional part
    // is lost before the ratio is taken.
    const int16_t w = numbers::ToInt16(widthSpan);
    const int16_t h = numbers::ToInt16(heightSpan);
    return numbers::FormatPattern(numbers::CheckedDivide(w, h), QStringLiteral("0.#0"));
}

void ComputeBalance(ResultPanel& panel, std::vector<PanelLabel>* written) {
    const int16_t v = Add16(SideTextValue(panel.lblBottomSidePercent), SideTextValue(panel.lblTopSidePercent));
    const int16_t h = Add16(SideTextValue(panel.lblRightSidePercent), SideTextValue(panel.lblLeftSidePercent));
    auto write = [&](PanelLabel label, const QString& text) {
        panel.*label = text;
        if (written) written->push_back(label);
    };
    // Equal sums take the V/H branch and show 100. With h = 180 and v = 200, the ratio 0.9 becomes
    // "90" with "Balance H/V".
    if (h < v) {
        write(&ResultPanel::lblVH, numbers::GeneralText(100 * numbers::RoundTo(numbers::CheckedDivide(h, v), 2)));
        write(&ResultPanel::lblBalance, QStringLiteral("Balance H/V"));
    } else {
        write(&ResultPanel::lblVH, numbers::GeneralText(100 * numbers::RoundTo(numbers::CheckedDivide(v, h), 2)));
        write(&ResultPanel::lblBalance, QStringLiteral("Balance V/H"));
    }
}

RecalcOutcome ReCalculateWithOutcome(Session& s) {
    RecalcOutcome outcome;
    GradingState& g = s.grading;
    Busy(s, true);
    // The resource-failure branch clears the busy pointer early, before it enables the main
    // commands, so the final clearing is skipped there.
    bool busyShown = true;
    // Without a loaded markup there is only the box; resultsChanged is not called.
    if (!s.markup.loaded) {
        if (s.services.prompter) s.services.prompter->show(QString(), {QStringLiteral("Nothing to ReCalculate")});
        Busy(s, false);
        outcome.end = RecalcEnd::NothingToRecalculate;
        return outcome;
    }

    try {
        const int zoom = ZoomFactorOf(g.ddlZoomText);
        if (zoom != 1) {
            shell::ImageWorkspace& ws = s.workspace;
            // At 200 % or 300 %, picZoom is rebuilt from picZoomTemp and the lines are drawn on
            // it. Then picImage is rebuilt from the same source so that the lines can be drawn on
            // it too.
            PictureStep([&] {
                ws.picZoomTemp.fold();
                ws.picZoom.setFrom(ws.picZoomTemp);
                ws.picZoom.fold();
            });
            DrawLinesOnZoom(s);
            PictureStep([&] {
                ws.picImage.setFrom(ws.picZoomTemp);
                ws.picImage.fold();
            });
            // Only a failure at 200 % stops the run, with the zoom text set back to "100 %" and
            // nothing measured; at 300 % measuring goes on.
            if (!DrawLinesOnImage(s) && zoom == 2) {
                g.ddlZoomText = QStringLiteral("100 %");
                Busy(s, false);
                outcome.end = RecalcEnd::ZoomDrawingFailed;
                if (g.hooks.resultsChanged) g.hooks.resultsChanged();
                return outcome;
            }
        }
        Measure(s, outcome.written);
        outcome.end = RecalcEnd::Completed;
    } catch (const PictureResourcesExhausted&) {
        // The marks are cleared before the SkipErrorTrap check, so even a rethrown failure leaves
        // no side marked; a rethrow also skips the busy reset and resultsChanged.
        g.panel.SideOnPictureEdge = {};
        if (s.status.SkipErrorTrap) throw;
        s.status.ErrorText = QStringLiteral("Err: 480 - Image to Big! Out of Resources");
        if (g.hooks.unloadMarkupWindows) g.hooks.unloadMarkupWindows();
        s.status.setFailed();
        outcome.end = RecalcEnd::Failed;
        Busy(s, false);
        busyShown = false;
        if (g.hooks.enableMainCommands) g.hooks.enableMainCommands();
    } catch (const std::exception&) {
        // A failed measurement marks no side: its margins are not shown as measured.
        g.panel.SideOnPictureEdge = {};
        if (s.status.SkipErrorTrap) throw;
        s.status.setFailed();
        // ErrorText is left as it was here; ReCalculateMeasurement falls back to "Err: #999" when
        // it is empty.
        s.status.setCode(QStringLiteral("Err: #999"));
        outcome.end = RecalcEnd::Failed;
    }
    if (busyShown) Busy(s, false);
    if (g.hooks.resultsChanged) g.hooks.resultsChanged();
    return outcome;
}

void ReCalculate(Session& s) {
    ReCalculateWithOutcome(s);
}

void ReCalculateMeasurement(Session& s) {
    GradingState& g = s.grading;
    g.UserRecalculated = true;
    s.status.ErrorFlag = 0;
    g.recalcStatusText.clear();
    const RecalcOutcome outcome = ReCalculateWithOutcome(s);
    if (outcome.end == RecalcEnd::Failed) {
        const bool adjustmentsActive = g.hooks.adjustmentsActive && g.hooks.adjustmentsActive();
        // After a failure each label Measure did not write is emptied; lblAdjGrade is kept while
        // adjustments are off.
        for (PanelLabel label : kRecalcLabels) {
            if (label == &ResultPanel::lblAdjGrade && !adjustmentsActive) continue;
            if (std::find(outcome.written.begin(), outcome.written.end(), label) == outcome.written.end())
                (g.panel.*label).clear();
        }
        const QString code = s.status.ErrorText.isEmpty() ? QStringLiteral("Err: #999") : s.status.ErrorText;
        g.recalcStatusText = code + QStringLiteral(" - ") + QStringLiteral("This image can not be graded");
    }
    // The balls take their normal look, and with it every end is let go: a yellow ball must not move with the
    // arrow keys, nor an orange one stay without its handle.
    if (s.markup.loaded && s.markup.window) {
        s.markup.window->HideHandles();
        markup::DropSelection(s.markup);
        s.markup.window->refreshFromState();
    }
    if (g.hooks.resultsChanged) g.hooks.resultsChanged();
}

}  // namespace orv::grading
