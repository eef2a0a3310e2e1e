/*
 * Writes the timing report. create() empties the output file and takes the run start reading.
 * writeLine() and timed() add CR LF lines only while the file is open and Time Check is set.
 * close() drops the file, and the destructor calls it too. now() reads the session clock's
 * millisecond ticks, or the step timing's own clock when the session has none, and stepTiming()
 * hands the measuring pipeline callbacks bound to this report.
 */
#include "grading/timing_report.h"

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "platform/clock.h"
#include "shell/session.h"

namespace orv::grading {

TimingReport::TimingReport(Session& session) : session_(session) {}

TimingReport::~TimingReport() {
    close();
}

QString TimingReport::path(const Session& session) {
    return session.paths.outputFile(QStringLiteral("TimeReport.txt"));
}

bool TimingReport::active() const {
    return file_ && session_.settings.TimeCheck;
}

double TimingReport::now() const {
    if (session_.services.clock) return static_cast<double>(session_.services.clock->ticksMs());
    return outer_edges::StepTiming{}.now();
}

void TimingReport::create() {
    // Closing first lets a second create() drop the earlier file before the same path is truncated
    // again.
    close();
    auto file = std::make_unique<QFile>(path(session_));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail("the timing report cannot be created: " + file->errorString().toStdString());
    file_ = std::move(file);
    runStart = now();
}

void TimingReport::writeLine(const QString& line) {
    if (!active()) return;
    file_->write(line.toUtf8());
    file_->write("\r\n");
}

void TimingReport::timed(const QString& label, double startMs, double endMs) {
    // The difference is in milliseconds, so dividing by 1000 gives seconds: readings of 1500 and
    // 4000 append "label" followed by 2.5.
    writeLine(label + numbers::GeneralText((endMs - startMs) / 1000));
}

void TimingReport::close() {
    if (!file_) return;
    file_->close();
    file_.reset();
}

outer_edges::StepTiming TimingReport::stepTiming() {
    // While inactive the pipeline gets a timing with no callbacks, so nothing it does reaches this
    // report; the callbacks set below capture this, so they must not be called after the report is
    // gone.
    if (!active()) return {};
    outer_edges::StepTiming t;
    t.writeLine = [this](const QString& line) { writeLine(line); };
    t.ticksMs = [this] { return now(); };
    return t;
}

}  // namespace orv::grading
