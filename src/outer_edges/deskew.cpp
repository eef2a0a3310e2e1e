#include "outer_edges/deskew.h"

#include <QElapsedTimer>
#include <algorithm>

#include "foundation/numbers.h"
#include "outer_edges/angle_choice.h"
#include "outer_edges/colour_tests.h"
#include "outer_edges/deskew_sampling.h"
#include "outer_edges/frame_tests.h"
#include "outer_edges/side_lines.h"
#include "platform/image_ops.h"
#include "shell/session.h"

namespace orv::outer_edges {

namespace {

const QRgb kFill = qRgb(0, 0, 0);

// Rows and columns of surround the deskew's trim leaves around the stamp. Trimmed to the last pixel, every stamp
// would lie against the frame after the trial turn, and a small stamp (about 300 pixels) would count as touching
// it on two sides and never be straightened; with a little surround left, only a stamp that really runs off the
// picture touches the frame.
constexpr int kDeskewTrimKeep = 10;

QImage TurnAndTrim(const QImage& picture, int32_t hundredths) {
    return platform::TrimUniformSurround(platform::RotatePicture(picture, hundredths, kFill), kDeskewTrimTolerance,
                                         kDeskewTrimKeep);
}

// The sense of the trial-turned stamp from its first stamp pixel: along the rows of a landscape picture (right of
// the middle: counter-clockwise), down the columns otherwise (above the middle row: counter-clockwise).
QString SenseScan(const WorkPicture& picture, int16_t tolerance) {
    const int w = picture.width(), h = picture.height();
    const auto accepted = [&](int x, int y) {
        PackedColour c = picture.point(x, y);
        return IsNotNearBlack(c, tolerance);
    };
    if (w > h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (accepted(x, y)) return x > w / 2.0 ? QStringLiteral("CCW") : QStringLiteral("CW");
    } else {
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (accepted(x, y)) return y < h / 2.0 ? QStringLiteral("CCW") : QStringLiteral("CW");
    }
    Fail("no stamp pixel for the sense scan");
}

}  // namespace

int32_t CorrectionHundredths(double angle, const QString& sense) {
    int32_t n =
        numbers::ToInt32(numbers::ParseNumberOrFail(numbers::FormatPattern(angle, QStringLiteral("00.00"))) * 100);
    if (sense.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0) n = -n;
    return n + kTrialTurn;
}

void newRotateAndTrim(DeskewRun& run) {
    RunTrapped(run.status, [&] {
        WorkPicture& picture = run.picImage;
        if (!picture.hasPicture() || picture.width() < 25 || picture.height() < 25) return;

        const bool timed = run.settings.TimeCheck && run.timing;
        QElapsedTimer clock;
        clock.start();
        const auto lap = [&](const char* label) {
            if (timed) run.timing(QString::fromLatin1(label), clock.elapsed() / 1000.0);
            clock.restart();
        };
        if (timed) run.timing(QStringLiteral("Lead Module"), std::nullopt);
        lap("    Lead Clean Image = ");

        // Nothing of the previous picture may steer this one.
        run.state.resetForRun();
        run.state.picHolding = picture.picture();
        picture.setPicture(TurnAndTrim(run.state.picHolding, kTrialTurn));
        lap("    Lead Inital Rotate = ");

        run.settings.BackgroundTolerance = 60;
        run.state.AngleTolerance = 0.5;
        run.state.FrameTouchLimit = 5;
        const int16_t tolerance = run.settings.BackgroundTolerance;
        run.buffer.load(picture);
        clock.restart();

        int hits = AverageTop(picture, run.buffer, tolerance, run.state);
        lap("    AverageTop = ");
        hits += AverageBottom(picture, run.buffer, tolerance, run.state);
        lap("    AverageBottom = ");
        hits += AverageRightSide(picture, run.buffer, tolerance, run.state);
        lap("    AverageRightSide = ");
        hits += AverageLeftSide(picture, run.buffer, tolerance, run.state);
        lap("    AverageLeftSide = ");
        // A picture without a single stamp pixel has nothing to grade; it is no stamp against the frame.
        if (hits == 0) Fail("no stamp in the picture");

        int touching = 0;
        for (bool flag : run.state.SideTouchesFrame) touching += flag ? 1 : 0;
        if (touching >= 2) return;

        run.RotationSense = SenseScan(picture, tolerance);
        if (run.RotationSense == QLatin1String("CCW"))
            FindCornerPointsCCW(picture, tolerance, run.state);
        else
            FindCornerPointsCW(picture, tolerance, run.state);
        clock.restart();

        OnlyTheTop(picture, run.buffer, tolerance, run.state, run.paths);
        lap("    OnlyTheTop = ");
        OnlyTheBottom(picture, run.buffer, tolerance, run.state, run.paths);
        lap("    OnlyTheBottom = ");
        OnlyTheLeft(picture, run.buffer, tolerance, run.state, run.paths);
        lap("    OnlyTheLeft = ");
        OnlyTheRight(picture, run.buffer, tolerance, run.state, run.paths);
        lap("    OnlyTheRight = ");
        LoadXYArays(run.paths, run.state, run.boxes);
        lap("    LoadXYArays = ");
        const auto& hasLine = run.state.FittedSideLines.SideHasLine;
        if (std::none_of(hasLine.begin(), hasLine.end(), [](bool has) { return has; }))
            Fail("no side of the stamp gave a line to straighten it by");

        const double angle = ChooseRotationAngle(numbers::ToInt16(picture.width()), numbers::ToInt16(picture.height()),
                                                 run.state.FittedSideLines, run.state.AngleTolerance, run.boxes);
        run.state.ChosenAngle = angle;
        if (angle == 0) {
            // No final turn: the trial turn stays, trimmed once more.
            run.state.Correction = kTrialTurn;
            picture.setPicture(platform::TrimUniformSurround(picture.picture(), kDeskewTrimTolerance, kDeskewTrimKeep));
            return;
        }
        run.state.Correction = CorrectionHundredths(angle, run.RotationSense);
        clock.restart();
        picture.setPicture(TurnAndTrim(run.state.picHolding, run.state.Correction));
        lap("    Lead Final Rotate = ");
    });
}

void newRotateAndTrim(Session& session) {
    DeskewRun run{session.workspace.picImage,
                  session.workspace.pixelBuffer,
                  session.settings,
                  session.outerEdges.deskew,
                  session.outerEdges.outer.RotationSense,
                  session.paths,
                  session.status,
                  ErrorBoxesOf(session),
                  {}};
    newRotateAndTrim(run);
}

}  // namespace orv::outer_edges
