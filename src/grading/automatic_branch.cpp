#include "grading/automatic_branch.h"

#include <algorithm>

#include "design_edges/design_mint.h"
#include "design_edges/inner_lines.h"
#include "design_edges/pixel_runs.h"
#include "foundation/colour.h"
#include "foundation/colour_tests.h"
#include "foundation/numbers.h"
#include "foundation/pending_events.h"
#include "grading/adjusted_grade.h"
#include "grading/grading_run.h"
#include "grading/recalculate.h"
#include "grading/timing_report.h"
#include "outer_edges/deskew.h"
#include "outer_edges/find_edges.h"
#include "outer_edges/picture_edge.h"
#include "outer_edges/side_line_fit.h"
#include "platform/image_ops.h"
#include "platform/picture_memory.h"
#include "shell/session.h"
#include "shell/workspace_ops.h"

namespace orv::grading {

QImage BinarisePicture(const QImage& picture, int whiteSetting) {
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const bool white = qRed(p) >= whiteSetting && qGreen(p) >= whiteSetting && qBlue(p) >= whiteSetting;
            row[x] = white ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    return out;
}

void AutoBorderTolerance(Session& s, RunHost& host) {
    if (s.settings.HeavyCancle) return;
    auto& ws = s.workspace;
    const QImage& clean = ws.picTemp.picture();
    ws.picM1.setPicture(
        platform::ResizePicture(clean, std::max(1, clean.width() / 2), std::max(1, clean.height() / 2)));
    host.ProcessPendingEvents();
    s.grading.lblM1 = design_edges::MagicButton1(s);
    s.settings.HScroll1 = numbers::ParseNumberOrFail(s.grading.lblM1) > 120 ? 40 : 60;
}

bool NoDesignFound(const design_edges::DesignEdgesState& designEdges) {
    const auto& fallback = designEdges.InnerFallbackUsed;
    return std::all_of(fallback.begin(), fallback.end(), [](bool used) { return used; });
}

QString CheckFoundLines(Session& s) {
    // A picture without a dark surround has no stamp for the steps to have found, whatever lines they drew (a blank,
    // paper-only or noise picture).
    if (!PictureHasDarkSurround(s.workspace.imgSave, s.settings.BackgroundTolerance)) {
        s.status.setDetail(kNoStampFoundText);
        s.status.setFailed();
        return steps::kOutline;
    }
    // Lines 12 pixels inside the outer ones on every side measure nothing: a blank card would be graded.
    if (!s.status.failed() && NoDesignFound(s.designEdges)) {
        s.status.setDetail(kNoDesignFoundText);
        s.status.setFailed();
        return steps::kDesignEdges;
    }
    return {};
}

bool PictureHasDarkSurround(const QImage& picture, int16_t backgroundTolerance) {
    if (picture.isNull()) return false;
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    int64_t edgePixels = 0;
    int64_t dark = 0;
    auto count = [&](QRgb c) {
        PackedColour packed = FromQRgb(c);
        ++edgePixels;
        if (!IsNotNearBlack(packed, backgroundTolerance)) ++dark;
    };
    const auto* top = reinterpret_cast<const QRgb*>(img.constScanLine(0));
    const auto* bottom = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1));
    for (int x = 0; x < w; ++x) {
        count(top[x]);
        if (h > 1) count(bottom[x]);
    }
    for (int y = 1; y < h - 1; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        count(row[0]);
        if (w > 1) count(row[w - 1]);
    }
    return 2 * dark >= edgePixels;
}

const QString& StepWords(outer_edges::FindEdgesStage stage) {
    using outer_edges::FindEdgesStage;
    switch (stage) {
        case FindEdgesStage::Outline: return steps::kOutline;
        case FindEdgesStage::LeftEdge: return steps::kLeftEdge;
        case FindEdgesStage::RightEdge: return steps::kRightEdge;
        case FindEdgesStage::TopEdge: return steps::kTopEdge;
        case FindEdgesStage::BottomEdge: return steps::kBottomEdge;
        case FindEdgesStage::Margins: return steps::kMargins;
        case FindEdgesStage::DesignEdges: return steps::kDesignEdges;
        case FindEdgesStage::DesignLines: break;
    }
    return steps::kDesignLines;
}

namespace {

// The black borders the branch puts round the picture (AddBorder 5 and 15): a narrow one before the deskew, the final
// one before the measuring.
constexpr int kNarrowBorder = 5;
constexpr int kFinalBorder = 15;

class Branch {
public:
    Branch(Session& s, RunHost& host, TimingReport& report, const RunSteps& steps)
        : s_(s), host_(host), report_(report), steps_(steps) {}

    bool run();

private:
    // Runs a step the branch tests ErrorFlag after; false when it failed. A step with words of its own shows them in
    // the status bar; at every step boundary pending window events run, so that the windows repaint.
    bool step(const QString& name, const QString& words, const std::function<void()>& body) {
        showStep(words);
        if (steps_.beforeStep) steps_.beforeStep(name);
        if (s_.status.failed()) return false;
        body();
        return !s_.status.failed();
    }
    void showStep(const QString& words) {
        if (!words.isEmpty() && words != shown_) {
            shown_ = words;
            host_.ShowStep(words);
            host_.ProcessPendingEvents();
        } else {
            pendingEvents_();
        }
    }
    void deskew();
    void gradeDisplay();

    Session& s_;
    RunHost& host_;
    TimingReport& report_;
    const RunSteps& steps_;
    QString shown_;
    // Between the steps' own boundaries: at most every 50 ms.
    std::function<void()> pendingEvents_ =
        Throttled([this] { host_.ProcessPendingEvents(); }, steps_.pendingEventsIntervalMs);
};

void Branch::deskew() {
    // The turn that makes this picture is recorded by the deskew itself; a deskew replaced by a test records none.
    s_.outerEdges.deskew.FinalTurn = {};
    if (steps_.deskew) {
        steps_.deskew(s_, report_);
        return;
    }
    outer_edges::DeskewRun run = outer_edges::DeskewRunOf(s_, pendingEvents_);
    if (s_.settings.TimeCheck && report_.isOpen()) {
        run.timing = [this](const QString& label, std::optional<double> seconds) {
            if (!seconds) {
                report_.writeLine(label);
                return;
            }
            report_.writeLine(label + numbers::GeneralText(*seconds));
            report_.DeskewStepsSum += *seconds * 1000;
        };
    }
    outer_edges::newRotateAndTrim(run);
    // The picture the deskew turned is not read again: its memory can take the next frame.
    s_.outerEdges.deskew.picHolding = QImage();
}

void Branch::gradeDisplay() {
    GradingState& g = s_.grading;
    const bool active = g.hooks.adjustmentsActive && g.hooks.adjustmentsActive();
    if (active) {
        ApplyAdjustedGrade(g, g.hooks.adjustmentSum ? g.hooks.adjustmentSum() : 0.0);
        host_.ShowResultPanel();
        host_.ScaleAdjustedGrade(numbers::ToInt16(g.AdjustedGradeShown));
    } else {
        host_.ScaleAdjustedGrade(g.ComputedGradeWhole);
    }
}

bool Branch::run() {
    auto& ws = s_.workspace;
    auto& status = s_.status;

    report_.startBlock();
    if (!step(QStringLiteral("AddBorder5"), steps::kPreparing, [&] { shell::AddBorder(ws, status, 5, false, pendingEvents_); })) return false;
    // The kit pass leaves the whole bordered picture for the deskew.
    ws.picImage.fold();
    if (!step(QStringLiteral("newRotateAndTrim"), steps::kStraightening, [&] { deskew(); })) return false;
    report_.endBlock();
    report_.writeLine(QStringLiteral("    House Keeping Average'S = ") +
                      numbers::GeneralText((report_.blockEnd - report_.blockStart - report_.DeskewStepsSum) / 1000));
    report_.timed(QStringLiteral("    newRotateAndTrim Average'S = "), report_.blockStart, report_.blockEnd);
    report_.DeskewStepsSum = 0;

    ws.picOvlHolding.setFrom(ws.picImage);
    if (!step(QStringLiteral("EmptyStep"), {}, [&] {
            if (s_.settings.ChangeToBlack)
                ws.picImage.setPicture(BinarisePicture(ws.picImage.picture(), s_.settings.WhiteSetting));
        }))
        return false;

    report_.startBlock();
    const uchar* deskewed = ws.picImage.picture().constBits();
    if (!step(QStringLiteral("AddBorder15"), {}, [&] { shell::AddBorder(ws, status, 15, false, pendingEvents_); })) return false;
    // The deskewed picture kept for the source window is the inside of the frame: held as a view on the framed
    // picture, its own memory goes back for the next scan-sized picture.
    if (ws.picOvlHolding.hasPicture() && ws.picOvlHolding.picture().constBits() == deskewed)
        ws.picOvlHolding.setPicture(platform::PictureInterior(ws.picImage.picture(), 15, ws.picOvlHolding.picture()));
    ws.picSource.setFrom(ws.picImage);
    ws.picFDSave.setFrom(ws.picSource);
    s_.grading.PictureEdge =
        outer_edges::OutlineAfterDeskew(ws.imgSave.size(), kNarrowBorder, s_.outerEdges.deskew.FinalTurn, kFinalBorder);
    report_.endBlock();
    report_.emptyLine();
    report_.timed(QStringLiteral("AddBorder Average'S = "), report_.blockStart, report_.blockEnd);

    // The window was unloaded by the preparation, so its caption is the initial one.
    const QString caption = QStringLiteral("Ovl MarkUp") + QStringLiteral("  ") + s_.shell.CurrentImageName;
    report_.startBlock();
    if (!step(QStringLiteral("JustResize"), steps::kLayingOut, [&] {
            host_.LoadMarkupWindow();
            if (!host_.JustResize(caption)) status.setFailed();
        }))
        return false;
    report_.endBlock();
    report_.emptyLine();
    report_.timed(QStringLiteral("JustResize Average'S = "), report_.blockStart, report_.blockEnd);

    if (s_.settings.UseAutoBorderToll && !s_.settings.HeavyCancle) {
        showStep(steps::kBrightness);
        AutoBorderTolerance(s_, host_);
    }
    ws.picForMButton.setFrom(ws.picImage);

    report_.startBlock();
    report_.emptyLine();
    report_.writeLine(QStringLiteral("FindEdges Module"));
    if (!step(QStringLiteral("FindEdges"), steps::kOutline, [&] {
            outer_edges::FindEdgesOptions options;
            options.timing = report_.stepTiming();
            options.stageStarted = [this](outer_edges::FindEdgesStage stage) { showStep(StepWords(stage)); };
            options.pendingEvents = pendingEvents_;
            options.designEdges = steps_.designEdges.GetDesignMint || steps_.designEdges.CreateInnerAll
                                      ? steps_.designEdges
                                      : ProgramDesignEdgeSteps(pendingEvents_);
            outer_edges::FindEdges(s_, options);
            // While the box says why, the status bar names the step that found nothing, not the last one run.
            if (const QString failedStep = CheckFoundLines(s_); !failedStep.isEmpty()) showStep(failedStep);
        }))
        return false;
    report_.endBlock();
    report_.timed(QStringLiteral("FindEdges Average'S = "), report_.blockStart, report_.blockEnd);

    host_.SetMarkupPicture(ws.picTemp.picture());
    host_.ShowMarkupWindow();

    report_.startBlock();
    if (!step(QStringLiteral("ReCalculate"), steps::kGrading, [&] { ReCalculate(s_); })) return false;
    report_.endBlock();
    report_.emptyLine();
    report_.timed(QStringLiteral("ReCalculate Average'S = "), report_.blockStart, report_.blockEnd);
    host_.ShowResultPanel();

    ws.picImage.fold();
    host_.SetBusyPointer(false);
    host_.ShowProcessing(false);
    host_.EnableMainCommands();
    host_.FocusMarkupWindow();
    host_.UntickZoom();
    s_.grading.GradingCompleted = true;
    if (host_.IsToolBoxLoaded()) host_.ToolBoxEnableIcons();
    s_.shell.ResolutionEdited = false;

    gradeDisplay();

    const double runEnd = report_.now();
    report_.emptyLine();
    report_.writeLine(QStringLiteral("Overall House Keeping Average'S= ") +
                      numbers::GeneralText((runEnd - report_.runStart - report_.RunBlocksSum) / 1000));
    report_.timed(QStringLiteral("Overall Average'S = "), report_.runStart, runEnd);
    report_.close();
    return true;
}

}  // namespace

bool RunAutomaticBranch(Session& session, RunHost& host, TimingReport& report, const RunSteps& steps) {
    // The branch's scan-sized pictures take over the pixel memory of those that died before them.
    const platform::PictureMemoryScope pictureMemory;
    return Branch(session, host, report, steps).run();
}

}  // namespace orv::grading
