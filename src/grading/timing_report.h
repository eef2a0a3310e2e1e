#pragma once

#include <QFile>
#include <QString>
#include <memory>

#include "outer_edges/background_region.h"

namespace orv {
struct Session;
}

namespace orv::grading {

// The developer's record of how long one grading run's steps took, "outputfiles/TimeReport.txt" in the writable
// program folder. Written only while "Time Check" is ticked; each run that creates it empties it. Clock readings
// are the clock's millisecond ticks held as doubles.
class TimingReport {
public:
    explicit TimingReport(Session& session);
    ~TimingReport();

    // Creates (empties) the report and reads the run start clock. Throws StepFailure when the file cannot be
    // created, which the run's trap turns into the failure path.
    void create();
    bool isOpen() const { return file_ != nullptr; }
    // Appends one line (CR LF). Does nothing while the report is closed or "Time Check" is not ticked.
    void writeLine(const QString& line);
    void emptyLine() { writeLine(QString()); }
    // `label` followed by the seconds between two readings.
    void timed(const QString& label, double startMs, double endMs);
    void close();

    double now() const;

    // The run's clocks (milliseconds).
    double runStart = 0;
    double blockStart = 0;
    double blockEnd = 0;
    double RunBlocksSum = 0;
    double DeskewStepsSum = 0;

    // Block start / block end around a step of the run; `end` adds the block to RunBlocksSum.
    void startBlock() { blockStart = now(); }
    void endBlock() {
        blockEnd = now();
        RunBlocksSum += blockEnd - blockStart;
    }

    // What the measuring pipeline writes through.
    outer_edges::StepTiming stepTiming();

    static QString path(const Session& session);

private:
    bool active() const;

    Session& session_;
    std::unique_ptr<QFile> file_;
};

}  // namespace orv::grading
