#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "design_edges/design_mint.h"
#include "design_edges/inner_lines.h"
#include "grading/recalculate.h"
#include "outer_edges/deskew.h"
#include "outer_edges/find_edges.h"
#include "shell/session.h"
#include "shell/workspace_ops.h"
#include "support/synthetic_stamp.h"

// What the automatic grading branch costs as pictures grow: from the picture as opened (narrow border, deskew,
// wide border, outer edges, design edges, inner lines) to the filled result panel, with no window.
//
// The pictures are one perforated stamp, tilted 1.5 degrees, drawn at resolutions chosen so the whole scan holds
// about 0.5, 2, 8 and 24 megapixels; the largest is a 2400-dpi scan of a 39 x 52 mm stamp.

namespace {

using orv::testing::MakeSyntheticStamp;
using orv::testing::SyntheticStamp;
using orv::testing::SyntheticStampSpec;

// The 2400-dpi layout, pixels; smaller scans scale it by their resolution.
constexpr double kTopDpi = 2400;
constexpr double kTopMegapixels = 24;
constexpr double kCanvasWidth = 4300;
constexpr double kCanvasHeight = 5580;

SyntheticStampSpec SpecFor(double megapixels) {
    const double scale = std::sqrt(megapixels / kTopMegapixels);
    SyntheticStampSpec spec;
    spec.dpi = static_cast<int>(std::lround(kTopDpi * scale));
    spec.width = 3700 * scale;
    spec.height = 4900 * scale;
    spec.tiltDegrees = 1.5;
    // Gauge 12 perforations: 2.1 mm pitch.
    spec.holePitch = 200 * scale;
    spec.holeRadius = 56 * scale;
    spec.insetLeft = 288 * scale;
    spec.insetRight = 432 * scale;
    spec.insetTop = 360 * scale;
    spec.insetBottom = 480 * scale;
    spec.canvasWidth = static_cast<int>(std::lround(kCanvasWidth * scale));
    spec.canvasHeight = static_cast<int>(std::lround(kCanvasHeight * scale));
    return spec;
}

// Each stamp is drawn once per process; drawing the largest takes longer than grading it.
const SyntheticStamp& StampFor(int tenthsOfMegapixels) {
    static std::map<int, std::unique_ptr<SyntheticStamp>> stamps;
    auto& slot = stamps[tenthsOfMegapixels];
    if (!slot) {
        // Only one picture is kept, so that a size's peak memory is not inflated by the smaller ones.
        stamps.clear();
        auto& fresh = stamps[tenthsOfMegapixels];
        fresh = std::make_unique<SyntheticStamp>(MakeSyntheticStamp(SpecFor(tenthsOfMegapixels / 10.0)));
        return *fresh;
    }
    return *slot;
}

// Peak resident memory in MiB since the last reset. Linux keeps the high-water mark per process; writing 5 to
// clear_refs lowers it to the current size, so each size's peak is its own. Where that is refused the figure is
// the process's monotone peak (getrusage).
bool ResetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly)) return false;
    return clear.write("5") == 1;
}

// A "Vm...:  1234 kB" figure of /proc/self/status in MiB; 0 when it cannot be read. (A proc file has no size, so it
// is read whole rather than tested for its end.)
double StatusFigureMiB(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

double PeakMemoryMiB() {
    if (const double peak = StatusFigureMiB("VmHWM:"); peak > 0) return peak;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double CurrentMemoryMiB() {
    return StatusFigureMiB("VmRSS:");
}

// The automatic branch's logic, as the grading run calls it, minus the windows. Empty when the result panel was
// filled; otherwise the step that failed and its error text.
std::string GradeWithoutWindows(orv::Session& s, const SyntheticStamp& stamp) {
    auto& ws = s.workspace;
    auto failed = [&](const char* step) -> std::string {
        if (!s.status.failed()) return {};
        return std::string(step) + ": " + s.status.ErrorText.toStdString();
    };
    ws.picImage.setPicture(stamp.image);

    orv::shell::AddBorder(ws, s.status, 5);
    if (auto f = failed("AddBorder5"); !f.empty()) return f;
    // The kit pass after the narrow border leaves the whole bordered picture for the deskew.
    ws.picImage.fold();
    orv::outer_edges::newRotateAndTrim(s);
    if (auto f = failed("newRotateAndTrim"); !f.empty()) return f;

    ws.picOvlHolding.setFrom(ws.picImage);
    orv::shell::AddBorder(ws, s.status, 15);
    if (auto f = failed("AddBorder15"); !f.empty()) return f;
    ws.picSource.setFrom(ws.picImage);
    ws.picFDSave.setFrom(ws.picSource);
    // The markup window the run loads; the recalculation only asks whether it is there.
    s.markup.loaded = true;
    ws.picForMButton.setFrom(ws.picImage);

    orv::outer_edges::FindEdgesOptions options;
    options.designEdges.GetDesignMint = orv::design_edges::GetDesignMint;
    options.designEdges.CreateInnerAll = orv::design_edges::CreateInnerAll;
    orv::outer_edges::FindEdges(s, options);
    if (auto f = failed("FindEdges"); !f.empty()) return f;
    for (bool fallback : s.designEdges.InnerFallbackUsed)
        if (fallback) return "CreateInnerAll: an inner line fell back inside the outer line";

    orv::grading::ReCalculate(s);
    if (auto f = failed("ReCalculate"); !f.empty()) return f;
    if (s.grading.panel.lblSpercendt.isEmpty()) return "ReCalculate: the result panel is empty";
    return {};
}

// Start-up fills the grade table from the shipped grade file; ten plain bands of ten points stand in for it (the
// lookup is a few comparisons either way).
orv::grading::GradeTable GradeBands() {
    orv::grading::GradeTable table;
    for (int low = 0; low < 100; low += 10)
        table.push_back({QStringLiteral("Band %1").arg(low / 10), double(low), double(low + 10)});
    return table;
}

void BM_AutomaticBranch(benchmark::State& state) {
    const int tenths = static_cast<int>(state.range(0));
    const SyntheticStamp& stamp = StampFor(tenths);
    const double megapixels = double(stamp.image.width()) * stamp.image.height() / 1e6;
    const QString resolution = QString::number(stamp.dpi);

    const bool ownPeak = ResetPeakMemory();
    const double before = CurrentMemoryMiB();
    double seconds = 0;
    std::string failure;
    for (auto _ : state) {
        QTemporaryDir folder;
        // On the heap: a Session is large, and a fresh one per grading is what the program's run starts from.
        auto session = std::make_unique<orv::Session>(orv::ProgramPaths::At(folder.path(), folder.path()));
        session->paths.ensureFolders();
        session->grading.hooks.resolutionText = [&] { return resolution; };
        session->grading.gradeTable = GradeBands();

        const auto start = std::chrono::steady_clock::now();
        const std::string result = GradeWithoutWindows(*session, stamp);
        if (failure.empty()) failure = result;
        const auto end = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(end - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    if (!failure.empty()) state.SkipWithError(("not graded: " + failure).c_str());

    const double iterations = static_cast<double>(state.iterations());
    state.counters["MP"] = megapixels;
    state.counters["dpi"] = stamp.dpi;
    state.counters["ms_per_MP"] = seconds * 1000.0 / iterations / megapixels;
    // Resident memory: the size's own peak (own_peak 1) or the process's so far (own_peak 0), and that peak less
    // what was resident before the first grading of this size (the drawn stamp included).
    state.counters["peak_MiB"] = PeakMemoryMiB();
    state.counters["peak_over_start_MiB"] = PeakMemoryMiB() - before;
    state.counters["own_peak"] = ownPeak ? 1 : 0;
    state.SetLabel(QStringLiteral("%1 x %2 px").arg(stamp.image.width()).arg(stamp.image.height()).toStdString());
}

// Sizes in tenths of a megapixel, smallest first (so that even a monotone peak reads per size). Fixed iteration
// counts keep the whole run well under a minute.
BENCHMARK(BM_AutomaticBranch)->Arg(5)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutomaticBranch)->Arg(20)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutomaticBranch)->Arg(80)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutomaticBranch)->Arg(240)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
