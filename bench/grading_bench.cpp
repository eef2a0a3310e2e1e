#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "finder/magic_wand2.h"
#include "grading/automatic_branch.h"
#include "grading/grading_run.h"
#include "grading/timing_report.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "platform/image_file.h"
#include "shell/image_sources.h"
#include "shell/session.h"
#include "support/synthetic_stamp.h"

// What the automatic grading branch costs as scans grow: from the picture as opened (narrow border, deskew, wide
// border, outer edges, design edges, inner lines, recalculation) to the filled result panel, through the program's
// own branch with a host that has no windows.
//
//     build/bench/orv_bench --benchmark_filter=BM_AutomaticBranch
//
// Each size runs twice: on one thread (threads:1) and with every core (threads:0). The counters:
//   ms_per_MP             milliseconds of grading per megapixel of the scan;
//   peak_bytes_per_pixel  the most resident memory the grading added to what the process held before it (the
//                         drawn scan included in that), per pixel of the scan;
//   own_peak              1 when the peak is this size's own (Linux lets the high-water mark be reset), 0 when it is
//                         the process's peak so far (then read the smallest sizes first).
//
// The scans are one perforated stamp, tilted 1.5 degrees, drawn at resolutions chosen so the whole scan holds about
// 0.5, 2, 8, 24 and 60 megapixels (BenchmarkStampSpec); 24 megapixels is a 2400-dpi scan of a 39 x 52 mm stamp.
// `orv_bench_stamps` writes the same pictures as PNG files for bench/opencv_pipeline.py, which times a comparable
// OpenCV pipeline on them.

//
// BM_OpenAndGrade times what the user waits for: from the stamp's JPEG file on disk, chosen in File > Open, through
// the program's own Open (the file tested by loading it) and its grading run (which takes the picture Open decoded)
// to the filled results, with the same host without windows.
//
//     build/bench/orv_bench --benchmark_filter=BM_OpenAndGrade

namespace {

namespace shell = orv::shell;

using orv::testing::BenchmarkStampSpec;
using orv::testing::MakeSyntheticStamp;
using orv::testing::SyntheticStamp;

// Each stamp is drawn once per process; drawing the largest takes longer than grading it.
const SyntheticStamp& StampFor(int tenthsOfMegapixels) {
    static std::map<int, std::unique_ptr<SyntheticStamp>> stamps;
    auto& slot = stamps[tenthsOfMegapixels];
    if (!slot) {
        // Only one picture is kept, so that a size's peak memory is not inflated by the smaller ones.
        stamps.clear();
        auto& fresh = stamps[tenthsOfMegapixels];
        fresh = std::make_unique<SyntheticStamp>(MakeSyntheticStamp(BenchmarkStampSpec(tenthsOfMegapixels / 10.0)));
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

// The windows of the run, as nothing: the branch only asks whether the markup window is there.
class NoWindows : public orv::grading::RunHost {
public:
    explicit NoWindows(orv::Session& s) : s_(s) {}
    bool IsMarkupLoaded() const override { return s_.markup.loaded; }
    void LoadMarkupWindow() override { s_.markup.loaded = true; }

private:
    orv::Session& s_;
};

// Start-up fills the grade table from the shipped grade file; ten plain bands of ten points stand in for it (the
// lookup is a few comparisons either way).
orv::grading::GradeTable GradeBands() {
    orv::grading::GradeTable table;
    for (int low = 0; low < 100; low += 10)
        table.push_back({QStringLiteral("Band %1").arg(low / 10), double(low), double(low + 10)});
    return table;
}

// A session in `folder` that grades at `resolution` dpi with the plain grade bands. On the heap: a Session is large.
std::unique_ptr<orv::Session> GradingSession(const QTemporaryDir& folder, const QString& resolution) {
    auto session = std::make_unique<orv::Session>(orv::ProgramPaths::At(folder.path(), folder.path()));
    session->paths.ensureFolders();
    session->grading.hooks.resolutionText = [resolution] { return resolution; };
    session->grading.gradeTable = GradeBands();
    return session;
}

// The threads a size runs on, from its second argument (1, or 0 for every core), while this lives.
class Threads {
public:
    explicit Threads(const benchmark::State& state) : all_(QThreadPool::globalInstance()->maxThreadCount()) {
        count_ = state.range(1) > 0 ? static_cast<int>(state.range(1)) : all_;
        QThreadPool::globalInstance()->setMaxThreadCount(count_);
    }
    ~Threads() { QThreadPool::globalInstance()->setMaxThreadCount(all_); }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;
    int count() const { return count_; }

private:
    int all_;
    int count_ = 0;
};

// Where the memory of one size is measured from: the resident memory before its first iteration, and whether the
// peak was reset there.
struct MemoryStart {
    double before = 0;
    bool ownPeak = false;
};

MemoryStart StartMeasuringMemory() {
    // Freed pictures of earlier sizes that the allocator kept (below its mapping threshold, about 32 MiB once a large
    // block has been freed) would count as held before this size and hide its own need: they are handed back first.
    malloc_trim(0);
    MemoryStart start;
    start.ownPeak = ResetPeakMemory();
    start.before = CurrentMemoryMiB();
    return start;
}

// The counters of one size: `seconds` of all iterations together.
void SetCounters(benchmark::State& state, const SyntheticStamp& stamp, int threads, double seconds,
                 const MemoryStart& memory) {
    const double before = memory.before;
    const bool ownPeak = memory.ownPeak;
    const double pixels = double(stamp.image.width()) * stamp.image.height();
    state.counters["MP"] = pixels / 1e6;
    state.counters["threads"] = threads;
    state.counters["ms_per_MP"] = seconds * 1000.0 / static_cast<double>(state.iterations()) / (pixels / 1e6);
    state.counters["peak_bytes_per_pixel"] = (PeakMemoryMiB() - before) * 1024 * 1024 / pixels;
    state.counters["own_peak"] = ownPeak ? 1 : 0;
    state.SetLabel(QStringLiteral("%1 x %2 px").arg(stamp.image.width()).arg(stamp.image.height()).toStdString());
}

// Grades a fresh session per iteration, as the program's run starts from, on the threads the size asks for.
// `grade(session, timed)` sets up what it needs, runs the work to be timed inside `timed`, and says whether the
// stamp was graded.
template <typename Grade>
void TimeGradings(benchmark::State& state, const SyntheticStamp& stamp, Grade grade) {
    const QString resolution = QString::number(stamp.dpi);
    const Threads threads(state);

    const MemoryStart memory = StartMeasuringMemory();
    double seconds = 0;
    bool graded = true;
    for (auto _ : state) {
        QTemporaryDir folder;
        const auto session = GradingSession(folder, resolution);
        const auto timed = [&](auto work) {
            const auto start = std::chrono::steady_clock::now();
            const bool done = work();
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += elapsed;
            state.SetIterationTime(elapsed);
            return done;
        };
        graded = grade(*session, timed) && graded;
    }
    if (!graded) state.SkipWithError("not graded");
    SetCounters(state, stamp, threads.count(), seconds, memory);
}

// Arguments: the scan's size in tenths of a megapixel; the threads (1, or 0 for every core).
void BM_AutomaticBranch(benchmark::State& state) {
    const SyntheticStamp& stamp = StampFor(static_cast<int>(state.range(0)));
    TimeGradings(state, stamp, [&](orv::Session& session, const auto& timed) {
        NoWindows host(session);
        orv::grading::TimingReport report(session);
        const bool ran = timed([&] {
            // The run has loaded the scan into picImage (shared with the picture as opened) before the branch starts.
            session.workspace.imgSave = stamp.image;
            session.workspace.picImage.setPicture(stamp.image);
            return orv::grading::RunAutomaticBranch(session, host, report, {});
        });
        return ran && !session.grading.panel.lblSpercendt.isEmpty();
    });
}

// Magic Wand 2 on the same scans: the stamp graded once by the automatic branch (not timed), then the tool's whole
// action on what the run shows: the finder's run over the four sides and the recalculation of its eight lines. The
// counters are those of BM_AutomaticBranch, so the two read side by side.
//
//     build/bench/orv_bench --benchmark_filter=BM_MagicWand2
void BM_MagicWand2(benchmark::State& state) {
    const SyntheticStamp& stamp = StampFor(static_cast<int>(state.range(0)));
    const QString resolution = QString::number(stamp.dpi);

    QTemporaryDir folder;
    const auto session = GradingSession(folder, resolution);
    NoWindows host(*session);
    {
        orv::grading::TimingReport report(*session);
        session->workspace.imgSave = stamp.image;
        session->workspace.picImage.setPicture(stamp.image);
        if (!orv::grading::RunAutomaticBranch(*session, host, report, {})) state.SkipWithError("not graded");
    }
    const Threads threads(state);

    const MemoryStart memory = StartMeasuringMemory();
    double seconds = 0;
    bool placed = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        orv::finder::RunMagicWand2(*session, host);
        const auto end = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(end - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        // A failed run reloads the picture through the host, which has none: the result panel stays empty.
        placed = placed && session->status.ErrorFlag == 0 && !session->grading.panel.lblSpercendt.isEmpty();
        session->grading.panel = {};
    }
    if (!placed) state.SkipWithError("Magic Wand 2 failed");
    SetCounters(state, stamp, threads.count(), seconds, memory);
}

// The stamp of `tenths` as a JPEG file (quality 90, its resolution in the header), written once per process.
const QString& StampFileFor(int tenths) {
    static QTemporaryDir folder;
    static std::map<int, QString> files;
    QString& path = files[tenths];
    if (path.isEmpty()) {
        const SyntheticStamp& stamp = StampFor(tenths);
        path = folder.filePath(QStringLiteral("stamp_%1.jpg").arg(tenths));
        if (!orv::platform::WriteJpeg(stamp.image, path, stamp.dpi, stamp.dpi)) path.clear();
    }
    return path;
}

// Arguments as for BM_AutomaticBranch.
void BM_OpenAndGrade(benchmark::State& state) {
    const int tenths = static_cast<int>(state.range(0));
    const QString& file = StampFileFor(tenths);
    if (file.isEmpty()) {
        state.SkipWithError("the stamp's JPEG file could not be written");
        return;
    }
    orv::platform::FakeFileChooser chooser;
    orv::platform::FakePrompter prompter;
    shell::SourceWindows windows;
    TimeGradings(state, StampFor(tenths), [&](orv::Session& session, const auto& timed) {
        session.services.fileChooser = &chooser;
        session.services.prompter = &prompter;
        chooser.script({file});
        NoWindows host(session);
        shell::SourceContext sources{session, session.sources, windows,
                                     [&](const QString& path) { orv::grading::ProcessEachOne(session, host, path); }};
        timed([&] {
            shell::OpenImageFile(sources);
            return true;
        });
        return prompter.empty() && !session.grading.panel.lblSpercendt.isEmpty();
    });
}

// Sizes in tenths of a megapixel, smallest first (so that even a monotone peak reads per size), the Open path beside
// the branch from 8 megapixels on, so that each scan is drawn once. Fixed iteration counts keep the whole run to a
// few minutes, most of it drawing the largest scans.
#define ORV_SIZE(bench, tenths, iterations)  \
    BENCHMARK(bench)                         \
        ->Args({tenths, 1})                  \
        ->Args({tenths, 0})                  \
        ->ArgNames({"tenths_MP", "threads"}) \
        ->Iterations(iterations)             \
        ->UseManualTime()                    \
        ->Unit(benchmark::kMillisecond)
ORV_SIZE(BM_AutomaticBranch, 5, 8);
ORV_SIZE(BM_AutomaticBranch, 20, 5);
ORV_SIZE(BM_AutomaticBranch, 80, 3);
ORV_SIZE(BM_OpenAndGrade, 80, 3);
ORV_SIZE(BM_AutomaticBranch, 240, 2);
ORV_SIZE(BM_OpenAndGrade, 240, 2);
ORV_SIZE(BM_AutomaticBranch, 600, 1);
ORV_SIZE(BM_OpenAndGrade, 600, 1);
ORV_SIZE(BM_MagicWand2, 5, 8);
ORV_SIZE(BM_MagicWand2, 20, 5);
ORV_SIZE(BM_MagicWand2, 80, 3);
ORV_SIZE(BM_MagicWand2, 240, 2);

}  // namespace
