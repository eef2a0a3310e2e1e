#include "outer_edges/deskew.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

#include "foundation/numbers.h"
#include "outer_edges/angle_choice.h"
#include "outer_edges/colour_tests.h"
#include "outer_edges/deskew_sampling.h"
#include "outer_edges/frame_tests.h"
#include "outer_edges/stamp_pixels.h"
#include "outer_edges/side_lines.h"
#include "platform/image_ops.h"
#include "platform/picture_memory.h"
#include "shell/session.h"

namespace orv::outer_edges {

namespace {

const QRgb kFill = qRgb(0, 0, 0);

// Rows and columns of surround the deskew's trim leaves around the stamp. Trimmed to the last pixel, every stamp
// would lie against the frame after the trial turn, and a small stamp (about 300 pixels) would count as touching
// it on two sides and never be straightened; with a little surround left, only a stamp that really runs off the
// picture touches the frame.
constexpr int kDeskewTrimKeep = 10;

// The picture turned by `hundredths` and trimmed of its near-black surround (the fill included), worked out only
// for the part the trim keeps; `turn` records where that part lies on the turned canvas.
QImage TurnAndTrim(const QImage& picture, int32_t hundredths, KeptTurn& turn,
                   const std::function<void()>& pendingEvents) {
    turn = {picture.size(), hundredths, QRect()};
    if (hundredths % 9000 == 0) {
        const QImage turned = platform::RotatePicture(picture, hundredths, kFill);
        turn.kept = platform::UniformSurroundTrim(turned, kDeskewTrimTolerance, kDeskewTrimKeep);
        return platform::CopyPicture(turned, turn.kept);
    }
    const platform::TurnedPicture turned(picture, hundredths, kFill);
    turn.kept = turned.trimRect(kDeskewTrimTolerance, kDeskewTrimKeep, pendingEvents);
    return turned.render(turn.kept, pendingEvents);
}

// The trial turn as the deskew's scans read it: the trimmed part of the turned picture, each pixel worked out when
// a scan first reaches it and remembered for the scans after (several walk the same surround). Only the stamp test
// is asked of it, so the corners found are not marked (no mark could change what a later scan sees, and the trial
// picture is not kept).
class TrialTurnPixels final : public StampPixels {
public:
    TrialTurnPixels(const platform::TurnedPicture& turned, const QRect& kept, int16_t tolerance)
        : darkness_(turned, kept, tolerance),
          kept_(kept),
          // Zeroed memory that the system hands out untouched: only the pixels the scans reach cost anything.
          known_(static_cast<uint8_t*>(platform::TakeScanMemory(KnownBytes(kept), true))) {
        if (!known_) Fail("out of memory for the trial turn");
    }
    ~TrialTurnPixels() override { platform::GiveBackScanMemory(known_, KnownBytes(kept_)); }
    TrialTurnPixels(const TrialTurnPixels&) = delete;
    TrialTurnPixels& operator=(const TrialTurnPixels&) = delete;

    int width() const override { return kept_.width(); }
    int height() const override { return kept_.height(); }
    bool stampAt(int x, int y) const override {
        if (x < 0 || y < 0 || x >= kept_.width() || y >= kept_.height()) return false;
        // Scans on several threads may work out the same pixel; they write the same answer.
        const std::atomic_ref<uint8_t> known(known_[size_t(y) * size_t(kept_.width()) + size_t(x)]);
        uint8_t k = known.load(std::memory_order_relaxed);
        if (k == 0) {
            k = darkness_.dark(x, y) ? 1 : 2;
            known.store(k, std::memory_order_relaxed);
        }
        return k == 2;
    }
    bool stampInBuffer(int x, int y) const override {
        if (x < 1 || y < 1 || x > kept_.width() || y > kept_.height()) Fail("pixel buffer index out of range");
        return stampAt(x - 1, y - 1);
    }

private:
    static size_t KnownBytes(const QRect& kept) { return size_t(kept.width()) * size_t(kept.height()); }

    platform::TurnedDarkness darkness_;
    QRect kept_;
    uint8_t* known_;  // per pixel: 0 not yet worked out, 1 no stamp, 2 stamp
};

// The sense of the trial-turned stamp from its first stamp pixel: along the rows of a landscape picture (right of
// the middle: counter-clockwise), down the columns otherwise (above the middle row: counter-clockwise).
QString SenseScan(const StampPixels& pixels) {
    const int w = pixels.width(), h = pixels.height();
    if (w > h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixels.stampAt(x, y)) return x > w / 2.0 ? QStringLiteral("CCW") : QStringLiteral("CW");
    } else {
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (pixels.stampAt(x, y)) return y < h / 2.0 ? QStringLiteral("CCW") : QStringLiteral("CW");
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
        run.state.FinalTurn = {};
        if (!picture.hasPicture() || picture.width() < 25 || picture.height() < 25) return;

        const bool timed = run.settings.TimeCheck && run.timing;
        QElapsedTimer clock;
        clock.start();
        const auto lap = [&](const char* label) {
            if (timed) run.timing(QString::fromLatin1(label), clock.elapsed() / 1000.0);
            if (run.pendingEvents) run.pendingEvents();
            clock.restart();
        };
        if (timed) run.timing(QStringLiteral("Lead Module"), std::nullopt);
        lap("    Lead Clean Image = ");

        // Nothing of the previous picture may steer this one.
        run.state.resetForRun();
        run.state.picHolding = picture.picture();
        // The trial turn is read where the scans look; it becomes a picture only where it is kept.
        const platform::TurnedPicture trial(run.state.picHolding, kTrialTurn, kFill);
        const QRect kept = trial.trimRect(kDeskewTrimTolerance, kDeskewTrimKeep, run.pendingEvents);
        bool trialShown = false;
        const auto showTrial = [&] {
            if (trialShown) return;
            trialShown = true;
            picture.setPicture(trial.render(kept));
        };
        lap("    Lead Inital Rotate = ");

        run.settings.BackgroundTolerance = 60;
        run.state.AngleTolerance = 0.5;
        run.state.FrameTouchLimit = 5;
        const int16_t tolerance = run.settings.BackgroundTolerance;
        // Nothing reads the PixelBuffer before the next load, so its memory is let go during the trial turn.
        run.buffer.clear();
        TrialTurnPixels pixels(trial, kept, tolerance);
        clock.restart();

        try {
            int hits = AverageTop(pixels, run.state, run.pendingEvents);
            lap("    AverageTop = ");
            hits += AverageBottom(pixels, run.state, run.pendingEvents);
            lap("    AverageBottom = ");
            hits += AverageRightSide(pixels, run.state, run.pendingEvents);
            lap("    AverageRightSide = ");
            hits += AverageLeftSide(pixels, run.state, run.pendingEvents);
            lap("    AverageLeftSide = ");
            // A picture without a single stamp pixel has nothing to grade; it is no stamp against the frame. The
            // walks cross every row and column, so not one pixel is lighter than the background: the user is told.
            if (hits == 0) {
                run.status.setDetail(kDarkPictureText);
                Fail("no stamp in the picture");
            }

            int touching = 0;
            for (bool flag : run.state.SideTouchesFrame) touching += flag ? 1 : 0;
            if (touching >= 2) {
                showTrial();
                run.state.FinalTurn = {run.state.picHolding.size(), kTrialTurn, kept};
                return;
            }

            run.RotationSense = SenseScan(pixels);
            if (run.RotationSense == QLatin1String("CCW"))
                FindCornerPointsCCW(pixels, run.state);
            else
                FindCornerPointsCW(pixels, run.state);
            clock.restart();

            OnlyTheTop(pixels, run.state, run.paths);
            lap("    OnlyTheTop = ");
            OnlyTheBottom(pixels, run.state, run.paths);
            lap("    OnlyTheBottom = ");
            OnlyTheLeft(pixels, run.state, run.paths);
            lap("    OnlyTheLeft = ");
            OnlyTheRight(pixels, run.state, run.paths);
            lap("    OnlyTheRight = ");
            LoadXYArays(run.paths, run.state, run.boxes);
            lap("    LoadXYArays = ");
            const auto& hasLine = run.state.FittedSideLines.SideHasLine;
            if (std::none_of(hasLine.begin(), hasLine.end(), [](bool has) { return has; }))
                Fail("no side of the stamp gave a line to straighten it by");

            const double angle = ChooseRotationAngle(numbers::ToInt16(pixels.width()), numbers::ToInt16(pixels.height()),
                                                     run.state.FittedSideLines, run.state.AngleTolerance, run.boxes);
            run.state.ChosenAngle = angle;
            if (angle == 0) {
                // No final turn: the trial turn stays, trimmed once more.
                run.state.Correction = kTrialTurn;
                const QImage trialPicture = trial.render(kept);
                const QRect trimmed =
                    platform::UniformSurroundTrim(trialPicture, kDeskewTrimTolerance, kDeskewTrimKeep);
                picture.setPicture(platform::CopyPicture(trialPicture, trimmed));
                run.state.FinalTurn = {run.state.picHolding.size(), kTrialTurn, trimmed.translated(kept.topLeft())};
                return;
            }
            run.state.Correction = CorrectionHundredths(angle, run.RotationSense);
            clock.restart();
            KeptTurn turn;
            picture.setPicture(TurnAndTrim(run.state.picHolding, run.state.Correction, turn, run.pendingEvents));
            run.state.FinalTurn = turn;
            lap("    Lead Final Rotate = ");
        } catch (...) {
            // A failed step leaves the trial picture on show, as it was before the scans began.
            showTrial();
            throw;
        }
    });
}

DeskewRun DeskewRunOf(Session& session, std::function<void()> pendingEvents) {
    return DeskewRun{session.workspace.picImage,
                     session.workspace.pixelBuffer,
                     session.settings,
                     session.outerEdges.deskew,
                     session.outerEdges.outer.RotationSense,
                     session.paths,
                     session.status,
                     ErrorBoxesOf(session),
                     {},
                     std::move(pendingEvents)};
}

void newRotateAndTrim(Session& session, const std::function<void()>& pendingEvents) {
    DeskewRun run = DeskewRunOf(session, pendingEvents);
    newRotateAndTrim(run);
}

}  // namespace orv::outer_edges
