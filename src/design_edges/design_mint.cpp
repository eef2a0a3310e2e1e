#include "design_edges/design_mint.h"

#include <QFile>
#include <QStringList>

#include "design_edges/line_scans.h"
#include "design_edges/pixel_runs.h"
#include "design_edges/robust_value.h"
#include "design_edges/scan_starts.h"
#include "foundation/numbers.h"
#include "outer_edges/colour_tests.h"
#include "outer_edges/edge_filter.h"
#include "platform/prompter.h"
#include "shell/session.h"

namespace orv::design_edges {

namespace {

using numbers::ToInt16;
using numbers::ToInt32;
using outer_edges::EdgePoint;

// The settings the step changes, put back to their resting values however the step ends.
class SettingsRestore {
public:
    // Only BackgroundTolerance is saved as found. The destructor sets the other four fields to the
    // fixed values 50, 3, 2 and 2, whatever they held before the step.
    explicit SettingsRestore(shell::MeasurementSettings& s) : s_(s), background_(s.BackgroundTolerance) {}
    // Runs on a normal return, on the early return after ErrorFlag and on any exception leaving
    // RunSteps, so later steps always see these values.
    ~SettingsRestore() {
        s_.BackgroundTolerance = background_;
        s_.HScroll1 = 50;
        s_.IAdjust = 3;
        s_.hsBorderControlH = 2;
        s_.hsBorderControlV = 2;
    }
    SettingsRestore(const SettingsRestore&) = delete;
    SettingsRestore& operator=(const SettingsRestore&) = delete;

private:
    // Held by reference, so the restorer must not outlive the settings object it was given.
    shell::MeasurementSettings& s_;
    int16_t background_;
};

// Size band of the picture for one side: the margin m and the additions to the settings.
struct Band {
    // Pixels kept off each end of the side's scan-line range. 30 applies to areas outside every
    // band.
    int margin = 30;
    int hscrollAdd = 0;
    int iadjustAdd = 0;
    // Multiplies both run-length controls, hsBorderControlH and hsBorderControlV.
    int runFactor = 1;
};

// Example: area 3,000,000 is band 2 and gives margin 120 (140 for the bottom side), HScroll1 +14,
// IAdjust +14 and run factor 4. An area of 4,500,000 or more differs from band 2 only in HScroll1
// +21. Smaller areas get the defaults.
Band SizeBand(int64_t area, bool leftSide, bool bottomSide) {
    // The left side takes inclusive lower bounds, the others strict ones; band 2 starts at 2,875,001.
    const bool band1 = leftSide ? (area >= 1250000 && area < 2875000) : (area > 1250000 && area < 2875000);
    const bool band2 = leftSide ? (area >= 2875001 && area < 4500000) : (area > 2875001 && area < 4500000);
    const bool band3 = area >= 4500000;
    if (band1) return {bottomSide ? 70 : 60, 7, 7, 2};
    if (band2) return {bottomSide ? 140 : 120, 14, 14, 4};
    if (band3) return {bottomSide ? 140 : 120, 21, 14, 4};
    return {};
}

// How many steps ahead a scan across the rows asks for the run it will read (PrefetchRunAlongRow).
constexpr int kAhead = 8;

// Writes each line with a CR LF ending, converted to Latin-1, so characters outside Latin-1 are
// not kept. A file that cannot be opened fails the step.
void AppendLines(const QString& path, const QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::Append)) Fail("cannot write " + path.toStdString());
    for (const QString& l : lines) f.write((l + QStringLiteral("\r\n")).toLatin1());
}

void RunSteps(Session& session, const std::function<void()>& pendingEvents) {
    auto& s = session.settings;
    auto& outer = session.outerEdges.outer;
    auto& state = session.designEdges;
    auto& lines = session.markup.LineTable;
    WorkPicture& picImage = session.workspace.picImage;
    const bool debug = s.Debug;
    // Constructed before any setting changes, so the saved BackgroundTolerance is the caller's
    // value.
    SettingsRestore restore(s);

    const auto& last = outer.LastBorderColor;
    // The tolerance is the mean of the last border colour's channels, converted by ToInt16.
    // Example: (200 + 210 + 220) / 3 = 210.
    s.BackgroundTolerance = ToInt16((static_cast<double>(last.Red) + last.Green + last.Blue) / 3.0);
    // Starts as a single empty candidate. A side that finds none leaves TempD as it was.
    state.TempD.assign(1, DesignCandidate{});
    // Rebuilt here. Each side that gets past NewCalcMintAverage pushes one row.
    state.DesignEdgeTable.clear();

    const QString debug24 = session.paths.lineDataFolder() + QStringLiteral("Lines24.dat");
    const QString debug23 = session.paths.lineDataFolder() + QStringLiteral("Lines23.dat");

    const int sw = picImage.width();
    const int outerHeight = outer_edges::OuterHeight(picImage);
    const int64_t area = outer_edges::OuterArea(picImage);

    // The side order matters. L uses the IAdjust and run controls the step was entered with. R, T
    // and B reset them to 3, 2 and 2 first, so one side's band additions do not pile onto the
    // next.
    for (const char side : {'L', 'R', 'T', 'B'}) {
        const QString sideText(QLatin1Char{side});
        const outer_edges::BorderColorRow* row = nullptr;
        // The last matching row wins. row stays null when the table has no entry for the side.
        for (const auto& r : outer.BorderColorTable)
            if (r.Side == side) row = &r;
        // Grey level of the margin colour, floored at 223. Example: w 230 with BaAdjust 5 gives
        // HScroll1 = 255 - 225 = 30 before the band addition.
        int w = row ? ToInt16((static_cast<double>(row->Red) + row->Green + row->Blue) / 3.0) : 0;
        if (w < 223) w = 223;
        s.HScroll1 = static_cast<int16_t>(255 - (w - s.BaAdjust));
        if (side != 'L') {
            s.IAdjust = 3;
            s.hsBorderControlH = 2;
            s.hsBorderControlV = 2;
        }
        const Band band = SizeBand(area, side == 'L', side == 'B');
        s.HScroll1 = static_cast<int16_t>(s.HScroll1 + band.hscrollAdd);
        s.IAdjust = static_cast<int16_t>(s.IAdjust + band.iadjustAdd);
        // Example: the reset value 2 with run factor 4 gives 8.
        s.hsBorderControlH = static_cast<int16_t>(s.hsBorderControlH * band.runFactor);
        s.hsBorderControlV = static_cast<int16_t>(s.hsBorderControlV * band.runFactor);
        const int m = band.margin;

        // Removed once, before the left side, so all four sides append to the same new files.
        if (side == 'L' && debug) {
            QFile::remove(debug24);
            QFile::remove(debug23);
        }

        // Scan lines run between the crossing outer lines, m pixels inside each. L uses Y1 of TO
        // and BO, R uses Y2, T uses X1 of LO and RO, and B uses X2.
        int first = 0, lastLine = 0;
        switch (side) {
            case 'L': first = lines[markup::TO].Y1 + m; lastLine = lines[markup::BO].Y1 - m; break;
            case 'R': first = lines[markup::TO].Y2 + m; lastLine = lines[markup::BO].Y2 - m; break;
            case 'T': first = lines[markup::LO].X1 + m; lastLine = lines[markup::RO].X1 - m; break;
            default: first = lines[markup::LO].X2 + m; lastLine = lines[markup::RO].X2 - m; break;
        }

        // Index of the next slot in TempD for this side. It restarts at 0 for every side.
        size_t b = 0;
        const ScanStarts starts(outer.EdgePointList, side);
        const bool inward = side == 'L' || side == 'T';
        // Walks stop at the picture's middle: half the width for L and R, half the outer height
        // for T and B. L and T walk upward in position to it, R and B downward.
        const int end = (side == 'L' || side == 'R') ? ToInt32(sw / 2.0) : ToInt32(outerHeight / 2.0);
        // One line: its design-edge candidate, if any; `upSample` takes the upward runs of the left side.
        const auto scanLine = [&](int line, const auto& upSample) -> std::optional<DesignCandidate> {
            const auto start = starts.at(line);
            if (!start) return std::nullopt;
            // The walk starts IAdjust pixels inside the line's start, in the direction of the
            // walk.
            const int s0 = inward ? *start + s.IAdjust : *start - s.IAdjust;
            for (int pos = s0; inward ? pos <= end : pos >= end; pos += inward ? 1 : -1) {
                const int16_t p = static_cast<int16_t>(pos), l = static_cast<int16_t>(line);
                SampleColour c;
                int markX = 0, markY = 0, cyanX = 0, cyanY = 0, storeX = 0, storeY = 0;
                // L and T sample one pixel ahead of p and store p itself. R and B sample one pixel
                // behind p and store p - 2, the position they also mark.
                switch (side) {
                    case 'L':
                        c = upSample(static_cast<int16_t>(p + 1), l);
                        markX = p; markY = l; cyanX = p - 1; cyanY = l; storeX = p; storeY = l;
                        break;
                    case 'R':
                        c = upSample(static_cast<int16_t>(p - 1), l);
                        markX = p - 2; markY = l; cyanX = p - 1; cyanY = l; storeX = p - 2; storeY = l;
                        break;
                    case 'T':
                        // Asks for the run kAhead steps further along the walk (p + 1 + 8) before
                        // reading the current one.
                        PrefetchRunAlongRow(session.workspace.pixelBuffer, s.hsBorderControlH, l, p + 1 + kAhead, 1);
                        c = Get10AccrossSample(session, l, static_cast<int16_t>(p + 1));
                        markX = l; markY = p; cyanX = l; cyanY = p - 1; storeX = l; storeY = p;
                        break;
                    default:
                        PrefetchRunAlongRow(session.workspace.pixelBuffer, s.hsBorderControlH, l, p - 1 - kAhead, -1);
                        c = Get10AccrossRtoLSample(session, l, static_cast<int16_t>(p - 1));
                        markX = l; markY = p - 2; cyanX = l; cyanY = p - 1; storeX = l; storeY = p - 2;
                        break;
                }
                if (debug) picImage.pset(markX, markY, kMagenta);
                if (!row) continue;  // a side without a margin colour has no margin test and no candidate
                const int t = s.HScroll1;
                // The window is strict, with half-width HScroll1 in every channel. Example: margin
                // red 240 and t 30 count reds 211 to 269 as margin, so any red above 210 passes.
                const bool margin = row->Red - t < c.red && c.red < row->Red + t && row->Green - t < c.green &&
                                    c.green < row->Green + t && row->Blue - t < c.blue && c.blue < row->Blue + t;
                if (margin) continue;
                if (debug) picImage.pset(cyanX, cyanY, PackColour(0, 255, 255));
                PackedColour colour = PackColour(c.red, c.green, c.blue);
                // The first non-margin sample within BackgroundTolerance of the last border colour
                // ends the line with a candidate. Samples outside that tolerance are passed over
                // and the walk continues toward end.
                if (!outer_edges::IsColourOutsideTolerance(colour, last.Red, last.Green, last.Blue,
                                                          s.BackgroundTolerance)) {
                    if (debug) picImage.pset(storeX, storeY, kGreen);
                    return DesignCandidate{sideText, static_cast<int16_t>(storeX), static_cast<int16_t>(storeY)};
                }
            }
            return std::nullopt;
        };
        // Because b restarts at 0, a side's first candidate shrinks TempD to one element and drops
        // the previous side's records. The loops below therefore select records by Side.
        const auto take = [&](const DesignCandidate& candidate) {
            state.TempD.resize(b + 1);
            state.TempD[b] = candidate;
            ++b;
        };
        const int16_t topOuterY1 = lines[markup::TO].Y1;
        // T and B never query UpSampler::Changes, so outside Debug they always take the second
        // path.
        if (debug || ((side == 'L' || side == 'R') && UpSampler::Changes(s, topOuterY1, session.status))) {
            // Marks drawn, or a run that changes the settings or fails at once: line after line.
            const auto upSample = [&](int16_t x, int16_t y) { return SampleOf(Get10UpSample(session, x, y)); };
            for (int line = first; line <= lastLine; line += 15) {
                if (pendingEvents) pendingEvents();
                if (const std::optional<DesignCandidate> candidate = scanLine(line, upSample)) take(*candidate);
            }
        } else {
            // Built for this side after its settings have been set.
            const UpSampler upSample(session.workspace.pixelBuffer, s, topOuterY1);
            // The per-line callback calls pump, not pendingEvents directly. Either may be empty,
            // so each is checked before use.
            const std::function<void()> pump = platform::OnCallingThread(pendingEvents);
            try {
                ScanLinesInOrder<DesignCandidate>(
                    first, lastLine, 15,
                    [&](int line) {
                        if (pump) pump();
                        return scanLine(line, upSample);
                    },
                    take, pendingEvents);
            } catch (const UpSampleFailed&) {
                // The side still goes on to NewCalcMintAverage with whatever was taken. The
                // ErrorFlag check after it decides whether the step stops.
                session.status.setFailed();
                ShowMarkupAgain(session);
                SampleOf(std::nullopt);
            }
        }

        // The error callback shows its message only when a prompter is set.
        RobustValueInputs in{state.TempD, picImage.width(), picImage.height(), session.grading.MagicCancelMode,
                             debug, &session.paths, [&session] {
                                 if (session.services.prompter)
                                     session.services.prompter->information(QStringLiteral("Error"),
                                                                            {QStringLiteral("CMA Internal Error")});
                             }};
        // The reply is either "value" or "value,half-width".
        const QString reply = NewCalcMintAverage(sideText, in, state.CandidatePairs, session.status);
        // An error leaves this side without a DesignEdgeTable row and skips the remaining sides.
        // The restorer still runs.
        if (session.status.ErrorFlag == 1) return;
        const QStringList parts = reply.split(QLatin1Char(','));
        const int v = ToInt16(numbers::ParseNumberOrFail(parts[0]));
        // The half-width defaults to 2 when the reply holds only one number.
        const int h = parts.size() > 1 ? ToInt16(numbers::ParseNumberOrFail(parts[1])) : 2;

        if (IsArrayFilled(state.TempD)) {
            const bool across = side == 'L' || side == 'R';
            for (auto& rec : state.TempD) {
                if (rec.Side != sideText) continue;
                int16_t& coord = across ? rec.X : rec.Y;
                // The walk coordinate (x for L and R, y for T and B) outside v - h .. v + h is set
                // to 0. Example: v 100 and h 2 keep 98 to 102 and zero 97.
                if (coord < v - h || coord > v + h) {
                    if (debug) picImage.pset(rec.X, rec.Y, kBlue);
                    coord = 0;
                } else if (debug && side != 'L') {
                    picImage.pset(rec.X, rec.Y, kRed);
                }
            }
        }
        // Pushed even when every candidate of the side was zeroed or none was found.
        state.DesignEdgeTable.push_back(DesignEdgeRow{sideText, v});

        if (debug) {
            if (side == 'B') {
                // Saved after the bottom side, the last one, so the image holds all four sides'
                // marks.
                picImage.fold();
                picImage.picture().save(session.paths.lineDataFolder() + QStringLiteral("GetDesignMint.bmp"), "BMP");
            }
            AppendLines(debug24, {sideText + QStringLiteral(", ") + QString::number(v)});
            QStringList recs;
            for (const auto& rec : state.TempD)
                if (rec.Side == sideText)
                    recs << sideText + QStringLiteral(", ") + QString::number(rec.X) + QStringLiteral(", ") +
                                QString::number(rec.Y);
            AppendLines(debug23, recs);
        }
    }
}

}  // namespace

// RunTrapped turns failures into status. The restorer lives inside RunSteps, so the settings are
// already back by the time the trap handles a failure.
void GetDesignMint(Session& session, const std::function<void()>& pendingEvents) {
    RunTrapped(session.status, [&] { RunSteps(session, pendingEvents); });
}

}  // namespace orv::design_edges
