/*
 * Runs the measuring pipeline as one trapped sequence: setRegion and GetMiddleAvg first, then for
 * each side the sample step, the orientation from its perforation lines and its outer-line
 * builder, then the margin steps on a freshly loaded PixelBuffer, and last the design-edge steps
 * picked by HeavyCancle. Every step reports failure through session.status.ErrorFlag, which is
 * read after the step before the next one starts, so the first failure ends the run. Timing lines
 * are written only while TimeCheck is set and the timing is active, and the caller is told as each
 * stage begins.
 */
#include "outer_edges/find_edges.h"

#include "foundation/run_status.h"
#include "outer_edges/edge_samples.h"
#include "outer_edges/orientation.h"
#include "outer_edges/outer_lines.h"
#include "outer_edges/side_spans.h"
#include "platform/image_ops.h"
#include "shell/session.h"

namespace orv::outer_edges {

namespace {

// A design-edge step that is not there fails inside its own trap, as a failing step would.
void RunDesignStep(Session& session, const std::function<void(Session&)>& step, const char* name) {
    // A given step runs as it is; FindEdges reads ErrorFlag after it to decide whether to go on.
    if (step) {
        step(session);
        return;
    }
    // An empty step fails inside the same trap as a failing step, so it sets ErrorFlag and the
    // caller's next check stops the run.
    RunTrapped(session.status, [&] { Fail(std::string(name) + " is not available"); });
}

}  // namespace

void FindEdges(Session& session, const FindEdgesOptions& options) {
    RunTrapped(session.status, [&] {
        const StepTiming& timing = options.timing;
        RunStatus& status = session.status;
        WorkPicture& picImage = session.workspace.picImage;
        // Read afresh at each use, so a step's line is written only if both the setting and the
        // timing are on at that moment.
        auto timeCheck = [&] { return session.settings.TimeCheck && timing.active(); };
        double start = 0;
        // Pending window events run before the start time is taken, so their handling is not
        // counted in the step's time.
        auto begin = [&] {
            if (options.pendingEvents) options.pendingEvents();
            start = timing.now();
        };
        auto stage = [&](FindEdgesStage which) {
            if (options.stageStarted) options.stageStarted(which);
        };
        // After a step: false when it failed; else its timing line when "Time Check" is ticked.
        auto done = [&](const char* label) {
            // A failed step writes no timing line.
            if (status.ErrorFlag == 1) return false;
            if (timeCheck()) timing.timed(QString::fromLatin1(label), start, timing.now());
            return true;
        };

        stage(FindEdgesStage::Outline);
        begin();
        setRegion(session, options.pendingEvents);
        // setRegion is followed by no ErrorFlag check: the first check is the one after
        // GetMiddleAvg.
        if (timeCheck()) timing.timed(QStringLiteral("    setRegion Average'S = "), start, timing.now());

        if (timeCheck()) timing.writeLine(QStringLiteral("    GetMiddleAvg Module"));
        begin();
        // GetMiddleAvg gets the timing only when Time Check is on; otherwise it gets an empty
        // StepTiming.
        GetMiddleAvg(session, timeCheck() ? timing : StepTiming{}, options.pendingEvents);
        if (!done("    GetMiddleAvg Average'S = ")) return;

        using SampleStep = void (*)(Session&, WorkPicture&, const std::function<void()>&);
        using Builder = void (*)(Session&);
        struct SideSteps {
            SampleStep sample;
            const char* sampleLabel;
            const char* letter;
            const char* orientationLabel;
            Builder builder;
            FindEdgesStage stage;
        };
        // The rows fix the side order left, right, top, bottom; each row runs its sample, then the
        // orientation for its letter, then its builder.
        const SideSteps sides[kSideCount] = {
            {ProcessDataFilesOuterLeft, "    ProcessDataFilesOuterLeft Average'S = ", "L",
             "    GetOrentationFromPerfLines(L) Average'S = ", CreateLeftOuter, FindEdgesStage::LeftEdge},
            {ProcessDataFilesOuterRight, "    ProcessDataFilesOuterRight Average'S = ", "R",
             "    GetOrentationFromPerfLines(R) Average'S = ", CreateRightOuter, FindEdgesStage::RightEdge},
            {processDataFilesOuterTop, "    processDataFilesOuterTop Average'S = ", "T",
             "    GetOrentationFromPerfLines(T) Average'S = ", CreateTopOuter, FindEdgesStage::TopEdge},
            {ProcessDataFilesOuterBottom, "    ProcessDataFilesOuterBottom Average'S = ", "B",
             "    GetOrentationFromPerfLines(B) Average'S = ", CreateBottomOuter, FindEdgesStage::BottomEdge},
        };
        for (const SideSteps& side : sides) {
            stage(side.stage);
            begin();
            // The sample draws the outer line: a picture still shared is made the picture's own between events.
            picImage.ownSurface(options.pendingEvents);
            side.sample(session, picImage, options.pendingEvents);
            if (!done(side.sampleLabel)) return;
            begin();
            GetOrentationFromPerfLines(session, QString::fromLatin1(side.letter));
            if (!done(side.orientationLabel)) return;
            // The builder writes no timing line; only its ErrorFlag is checked.
            side.builder(session);
            if (status.ErrorFlag == 1) return;
        }

        stage(FindEdgesStage::Margins);
        // Reloaded only after all four sides have drawn their outer lines on picImage, so the
        // margin steps read the picture with those lines on it.
        session.workspace.pixelBuffer.load(picImage);

        begin();
        BuildBlueArayAll(session);
        if (!done("    BuildBlueArayAll Average'S = ")) return;
        begin();
        // A contrast operation supplied by the caller takes precedence over the platform's
        // ChangeContrast.
        const ContrastOperation contrast =
            options.contrast ? options.contrast : ContrastOperation(&platform::ChangeContrast);
        GetBorderAvgAll(session, contrast);
        if (!done("    GetBorderAvgAll Average'S = ")) return;
        begin();
        GetBorderColorAvg(session);
        if (!done("    GetBorderColorAvg Average'S = ")) return;
        begin();
        GetSideSpans(session);
        // The side spans' time goes under the colour step's label: the report has no line of their own.
        if (!done("    GetBorderColorAvg Average'S = ")) return;

        stage(FindEdgesStage::DesignEdges);
        const DesignEdgeSteps& design = options.designEdges;
        // HeavyCancle takes the above, below and merge path, whose three steps write no timing
        // lines; otherwise GetDesignMint runs alone and is timed.
        if (session.settings.HeavyCancle) {
            begin();
            RunDesignStep(session, design.GetDesignEdgeAbove, "GetDesignEdgeAbove");
            if (status.ErrorFlag == 1) return;
            begin();
            RunDesignStep(session, design.GetDesignEdgeBelow, "GetDesignEdgeBelow");
            if (status.ErrorFlag == 1) return;
            begin();
            RunDesignStep(session, design.MergeAboveBelow, "MergeAboveBelow");
            if (status.ErrorFlag == 1) return;
        } else {
            begin();
            RunDesignStep(session, design.GetDesignMint, "GetDesignMint");
            if (!done("    GetDesignMint Average'S = ")) return;
        }
        stage(FindEdgesStage::DesignLines);
        begin();
        // CreateInnerAll runs on both paths; the result of done is ignored because nothing follows
        // it.
        RunDesignStep(session, design.CreateInnerAll, "CreateInnerAll");
        done("    CreateInnerAll Average'S = ");
    });
}

}  // namespace orv::outer_edges
