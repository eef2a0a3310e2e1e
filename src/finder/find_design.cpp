#include "finder/find_design.h"

#include <QDir>
#include <exception>

#include "finder/finder_stages.h"
#include "finder/line_transfer.h"
#include "foundation/numbers.h"
#include "platform/image_ops.h"
#include "platform/picture_memory.h"

namespace orv::finder {

namespace {

// The kit's operation 326 and its property 57 are applied to the finder's pictures for effects the run does not
// rely on; here both keep the picture as it is (size, orientation and every pixel).
QImage PreparedPicture(const QImage& picture) {
    if (picture.isNull()) Fail("no picture for the finder");
    return picture;
}

bool IsPureGreen(const PixelBuffer& pb, int x, int y) {
    return pb.red(x, y) == 0 && pb.green(x, y) == 255 && pb.blue(x, y) == 0;
}

// The first pure-green position of a row (`alongRow`) or column, walking from `from` to `to` inclusive; 0 for none.
int FirstGreen(const PixelBuffer& pb, bool alongRow, int fixed, int from, int to) {
    const int step = from <= to ? 1 : -1;
    if ((to - from) * step < 0) return 0;
    for (int p = from;; p += step) {
        if (alongRow ? IsPureGreen(pb, p, fixed) : IsPureGreen(pb, fixed, p)) return p;
        if (p == to) return 0;
    }
}

// The program's own step where the caller left a member empty.
FinderSteps WithProgramSteps(const FinderSteps& given) {
    FinderSteps s = given;
    const FinderSteps program = ProgramFinderSteps();
    if (!s.BinariseByMagicWand) s.BinariseByMagicWand = program.BinariseByMagicWand;
    if (!s.ScanStampEdge) s.ScanStampEdge = program.ScanStampEdge;
    if (!s.CollectEdgePoints) s.CollectEdgePoints = program.CollectEdgePoints;
    if (!s.ListGreenLinePixels) s.ListGreenLinePixels = program.ListGreenLinePixels;
    if (!s.FindHoleBottoms) s.FindHoleBottoms = program.FindHoleBottoms;
    if (!s.DrawPerfLine) s.DrawPerfLine = program.DrawPerfLine;
    if (!s.AnalyseDesignSide) s.AnalyseDesignSide = program.AnalyseDesignSide;
    if (!s.TraceDesignEdge) s.TraceDesignEdge = program.TraceDesignEdge;
    if (!s.DrawDesignLine) s.DrawDesignLine = program.DrawDesignLine;
    return s;
}

// The run itself; a failure of the driver's own picture work throws and is caught by cmdStart_Click.
void RunStages(FinderContext& ctx, const QImage& picFDSave, markup::MarkupState& markup, const FinderSteps& steps) {
    FinderState& st = ctx.state;
    FindDesignPictures& P = st.pictures;
    PixelBuffer& pb = ctx.pixelBuffer;
    // Announces a step, runs it and answers whether the run goes on (the stop test).
    const auto step = [&](const char* name, const QString& side, const std::function<void()>& run) {
        if (steps.beforeStep) steps.beforeStep(QString::fromLatin1(name), side);
        run();
        return !Stopped(ctx.status);
    };

    // 1. Preparation.
    P.picPerfLine.setPicture(picFDSave);
    P.picPerfLine.setPicture(PreparedPicture(P.picPerfLine.picture()));
    P.imgSave.setFrom(P.picPerfLine);
    P.picDisplay.setFrom(P.picPerfLine);
    P.picDisplayPL.setFrom(P.picPerfLine);
    if (!ctx.outputFolder.isEmpty() && !QDir().mkpath(ctx.outputFolder)) Fail("cannot create the output folder");
    ResetFindDesignState(ctx);
    ctx.letEventsRun();

    // 2. Perforation stage: side k of L, B, R, T on picPerfLine turned k times. picDisplayPL stays upright: each
    // side's final line goes on it through the side's view, as though it were turned with picPerfLine.
    for (int k = 0; k < 4; ++k) {
        const QString& s = kFinderSides[k];
        if (!step("BinariseByMagicWand", s, [&] { steps.BinariseByMagicWand(ctx, P.picPerfLine); })) return;
        pb.load(P.picPerfLine);
        if (!step("ScanStampEdge", s, [&] { steps.ScanStampEdge(ctx, P.picPerfLine); })) return;
        if (!step("CollectEdgePoints", s, [&] { steps.CollectEdgePoints(ctx, P.picPerfLine, s); })) return;
        if (!step("ListGreenLinePixels", s, [&] { steps.ListGreenLinePixels(ctx, P.picPerfLine); })) return;
        if (!step("FindHoleBottoms", s, [&] { steps.FindHoleBottoms(ctx, P.picPerfLine, s); })) return;
        st.PerfSide = s;
        // Nothing reads the PixelBuffer again before the next side loads it: let go, it would make the line's
        // drawing copy the side picture.
        pb.clear();
        const SideCanvas display(P.picDisplayPL, k);
        if (!step("DrawPerfLine", s, [&] { steps.DrawPerfLine(ctx, P.picPerfLine, display); })) return;
        if (k < 3) {
            P.picPerfLine.setFrom(P.imgSave);
            TurnPicture(st, P.picPerfLine, k + 1);
        } else {
            // The side picture is not read again.
            CountTurnOfUnusedPicture(st, P.picPerfLine);
        }
        CountTurnOfView(st);
    }

    // 3. Completion of the outer lines.
    P.picDisplayFinal.setFrom(P.picDisplayPL);
    pb.load(P.picDisplayFinal);
    if (steps.beforeStep) steps.beforeStep(QStringLiteral("CompleteOuterLines"), {});
    const auto lines = CompleteOuterLines(pb);
    if (!lines) {
        ctx.status.setFailed();
        return;
    }
    // Each line becomes part of the picture as it is drawn; folding once after the four gives the same picture
    // without copying a scan-sized surface four times.
    for (const DrawnLine& line : *lines) P.picDisplay.drawLine(line.X1, line.Y1, line.X2, line.Y2, kGreen);
    P.picDisplay.fold();
    P.picImage.setFrom(P.picDisplay);
    P.imgSave.setFrom(P.picDisplay);
    P.picTemp.setFrom(P.picDisplay);
    // The perforation stage's pictures are not read again, and picDisplay is given the finished picture at the
    // hand-over: their memory serves the design stages' pictures.
    for (WorkPicture* done : {&P.picPerfLine, &P.picDisplayPL, &P.picDisplayFinal, &P.picDisplay}) done->clear();

    // 4. Design stage A, on picImage upright, each side through the PixelBuffer loaded turned.
    ResetFindDesignState(ctx);
    for (int k = 0; k < 4; ++k) {
        st.DesignSide = kFinderSides[k];
        if (!step("cmdGo_Click", st.DesignSide, [&] { cmdGo_Click(ctx, k, steps); })) return;
        // After the last side, stage B starts from a fresh copy.
        if (k < 3)
            CountTurnOfView(st);
        else
            CountTurnOfUnusedPicture(st, P.picImage);
    }

    // 5. Design stage B, on a fresh copy of the picture with the four green lines. It stays upright: each side reads
    // it through the PixelBuffer loaded as the picture turned so that the side lies on the left.
    P.picImage.setFrom(P.imgSave);
    for (int k = 0; k < 4; ++k) {
        st.DesignSide = kFinderSides[k];
        if (k > 0) CountTurnOfView(st);
        pb.load(P.picImage, k);
        const QString side = st.DesignSide;
        if (!step("TraceDesignEdge", side, [&] { steps.TraceDesignEdge(ctx, side); })) return;
        pb.store(P.picImage);
    }
    // Stage C draws on picTemp alone.
    CountTurnOfUnusedPicture(st, P.picImage);
    P.imgSave.clear();
    pb.clear();

    // 6. Design stage C, on picTemp upright, each side through its view.
    for (int k = 0; k < 4; ++k) {
        const QString& s = kFinderSides[k];
        const SideCanvas temp(P.picTemp, k);
        if (!step("DrawDesignLine", s, [&] { steps.DrawDesignLine(ctx, temp, s); })) return;
        CountTurnOfView(st);
    }

    // 7. Hand-over.
    P.picDisplay.setFrom(P.picTemp);
    pb.load(P.picDisplay);
    if (steps.beforeStep) steps.beforeStep(QStringLiteral("TransferLinesToMarkUp"), {});
    TransferLinesToMarkUp(pb, markup);
    UnloadFindDesign(st);
}

}  // namespace

void CountTurnOfView(FinderState& state) {
    ++state.QuarterTurns;
}

void CountTurnOfUnusedPicture(FinderState& state, WorkPicture& area) {
    area.clear();
    ++state.QuarterTurns;
}

void TurnPicture(FinderState& state, WorkPicture& area, int quarterTurns) {
    area.setPicture(platform::RotatePicture(area.picture(), 9000 * quarterTurns, qRgb(0, 0, 0)));
    state.QuarterTurns += quarterTurns;
}

void ResetFindDesignState(FinderContext& ctx) {
    FinderState& st = ctx.state;
    st.FinderLineSense.clear();
    st.DesignSide.clear();
    st.PerfSide.clear();
    st.FinderTopRow = 0;
    st.FinderBottomRow = 0;
    st.PerfStraightEdge = false;
    st.GreenLinePoints = {FinderPoint{}};
    st.FinderEdgePoints = {FinderPoint{}};
    st.FinderRowPoints = {FinderPoint{}};
    st.MarginPoints = {FinderPoint{}};
    st.InwardRuns = {InwardRun{}};
    st.WidthBuckets = {WidthBucket{}};
    st.ScanTrace = {ScanTraceRecord{}};
    st.X = {0.0};
    st.Y = {0.0};

    if (ctx.lineTable)
        for (int i = markup::LI; i <= markup::BI; ++i) (*ctx.lineTable)[i] = LineEnds{};
    // Every side's ends and tilt, and the tilt routines' working values.
    ctx.fittedSideLines = outer_edges::FittedSideLinesRecord{};
    if (ctx.outerEdgeSamples)
        for (outer_edges::SamplePair& samples : *ctx.outerEdgeSamples) samples = {{0.0}, {0.0}};
    if (ctx.leftInnerLineCopy) *ctx.leftInnerLineCopy = LineEnds{};
    ctx.status.ErrorFlag = 0;
    ctx.status.ErrorText.clear();
}

void LoadFindDesign(FinderContext& ctx) {
    if (ctx.state.FindDesignLoaded) return;
    ctx.state.FindDesignLoaded = true;
    if (ctx.backgroundTolerance) *ctx.backgroundTolerance = settings::kBackgroundTolerance;
}

void UnloadFindDesign(FinderState& state) {
    state.FindDesignLoaded = false;
    state.pictures = FindDesignPictures{};
}

std::optional<std::array<DrawnLine, 4>> CompleteOuterLines(const PixelBuffer& pb) {
    const int W = pb.width();
    const int H = pb.height();
    const int halfW = numbers::ToInt16(W / 2.0);
    const int halfH = numbers::ToInt16(H / 2.0);
    const int twoThirdsW = numbers::ToInt16(W / 1.5);
    const int twoThirdsH = numbers::ToInt16(H / 1.5);
    // Each end: the first green of its row or column; a miss fails.
    const int leftTop = FirstGreen(pb, true, 2, 1, halfW);
    const int leftBottom = FirstGreen(pb, true, H - 2, 1, halfW);
    const int rightTop = FirstGreen(pb, true, 2, W - 1, twoThirdsW);
    const int rightBottom = FirstGreen(pb, true, H - 2, W - 1, twoThirdsW);
    const int topLeft = FirstGreen(pb, false, 2, 1, halfH);
    const int topRight = FirstGreen(pb, false, W - 2, 1, halfH);
    const int bottomLeft = FirstGreen(pb, false, 2, H - 1, twoThirdsH);
    const int bottomRight = FirstGreen(pb, false, W - 2, H - 1, twoThirdsH);
    for (int found : {leftTop, leftBottom, rightTop, rightBottom, topLeft, topRight, bottomLeft, bottomRight})
        if (found == 0) return std::nullopt;
    // Scanned in PixelBuffer indices, drawn in picture pixels: one less across the line.
    return std::array<DrawnLine, 4>{
        DrawnLine{leftTop - 1, 0, leftBottom - 1, H}, DrawnLine{rightTop - 1, 0, rightBottom - 1, H},
        DrawnLine{0, topLeft - 1, W, topRight - 1}, DrawnLine{0, bottomLeft - 1, W, bottomRight - 1}};
}

void cmdGo_Click(FinderContext& ctx, int quarterTurns, const FinderSteps& given) {
    const FinderSteps steps = WithProgramSteps(given);
    FinderTrap(ctx.status, {}, [&] {
        if (ctx.backgroundTolerance) *ctx.backgroundTolerance = settings::kBackgroundTolerance;
        FinderState& st = ctx.state;
        st.GreenLinePoints = {FinderPoint{}};
        st.MarginPoints = {FinderPoint{}};
        st.InwardRuns = {InwardRun{}};
        st.WidthBuckets = {WidthBucket{}};
        ctx.pixelBuffer.load(st.pictures.picImage, quarterTurns);
        steps.AnalyseDesignSide(ctx, st.pictures.picImage);
        if (!Stopped(ctx.status)) ctx.pixelBuffer.store(st.pictures.picImage);
    });
}

void cmdStart_Click(FinderContext& ctx, const QImage& picFDSave, markup::MarkupState& markup,
                    const FinderSteps& steps) {
    ctx.state.QuarterTurns = 0;
    const FinderSteps program = WithProgramSteps(steps);
    try {
        RunStages(ctx, picFDSave, markup, program);
    } catch (const std::exception&) {
        // The driver's own picture work (a copy, a turn, a PixelBuffer load or store) failed: the run fails as a
        // step failure would, without a code.
        ctx.status.setFailed();
    }
}

void RunFindDesign(FinderContext& ctx, const QImage& picFDSave, markup::MarkupState& markup, const FinderSteps& steps) {
    // The run makes some forty scan-sized pictures one after another (turns, binarised sides, drawing copies): they
    // take the pixel blocks of those that died before them.
    const platform::PictureMemoryScope pictureMemory;
    const int16_t tolerance = ctx.backgroundTolerance ? *ctx.backgroundTolerance : 0;
    LoadFindDesign(ctx);
    cmdStart_Click(ctx, picFDSave, markup, steps);
    // The finder sets BackgroundTolerance to 40 for its own steps; the measuring steps get theirs back.
    if (ctx.backgroundTolerance) *ctx.backgroundTolerance = tolerance;
}

}  // namespace orv::finder
