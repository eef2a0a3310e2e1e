#pragma once

#include <QString>
#include <functional>

namespace orv {
struct Session;
}

namespace orv::outer_edges {

// The TimingReport as the measuring steps use it: a line writer (the report's file number 12) and the millisecond
// tick count. With no writer nothing is written.
struct StepTiming {
    std::function<void(const QString& line)> writeLine;
    std::function<double()> ticksMs;

    bool active() const { return static_cast<bool>(writeLine); }
    double now() const;
    // "label" immediately followed by the seconds between two tick readings.
    void timed(const QString& label, double startMs, double endMs) const;
};

// Turns picTemp into the silhouette of picImage: the background connected to the top-left corner within hsBackToll
// pure green, everything else pure blue. picTemp's previous picture is kept for GetMiddleAvg to restore. Traps
// nothing: a failure goes to the caller. `pendingEvents` (when given) lets window events run while it works.
void setRegion(Session& session, const std::function<void()>& pendingEvents = {});

// Runs the corner search on the silhouette, then per side (left, right, top, bottom) walks from the picture's edge
// inwards between the side's two corners and writes the first stamp pixel of each scan line to the side's raw point
// file; restores picTemp. With "Time Check" writes the corner search's timing line. A trapped failure sets
// ErrorFlag and leaves picTemp unrestored. `pendingEvents` (when given) is called on the calling thread between the
// corner search's lines and the sides' scan lines, to let window events run.
void GetMiddleAvg(Session& session, const StepTiming& timing = {}, const std::function<void()>& pendingEvents = {});

}  // namespace orv::outer_edges
