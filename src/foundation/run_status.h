#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace orv {

// A processing step's failure: thrown by checked conversions, pixel access, division by zero and file errors, and
// turned into ErrorFlag = 1 by the step trap.
class StepFailure : public std::runtime_error {
public:
    explicit StepFailure(const std::string& what) : std::runtime_error(what) {}
};

// A file the step had to write could not be written: which one and why, in words for the user.
class FileWriteFailure : public StepFailure {
public:
    FileWriteFailure(const QString& fileName, const QString& reason)
        : StepFailure("cannot write " + fileName.toStdString() + ": " + reason.toStdString()),
          fileName_(fileName),
          reason_(reason) {}
    const QString& fileName() const { return fileName_; }
    const QString& reason() const { return reason_; }
    // "\"Lines46.dat\" could not be written: the disk is full."
    QString sentence() const;

private:
    QString fileName_;
    QString reason_;
};

// The shared failure state of a grading run. ErrorFlag takes only 0 and 1; ErrorText holds the first coded failure.
struct RunStatus {
    int16_t ErrorFlag = 0;
    QString ErrorText;
    // A sentence the failure box adds under its code line when the cause is one the user can act on (a file that
    // could not be written, a picture without a stamp); the first one stays.
    QString FailureDetail;
    bool SkipErrorTrap = false;  // developer switch "Skip Error Trap": failures go to the caller untrapped

    void setFailed() {
        if (ErrorFlag == 0) ErrorFlag = 1;
    }
    // A later code never replaces an earlier one.
    void setCode(const QString& code) {
        if (ErrorText.isEmpty()) ErrorText = code;
    }
    void setDetail(const QString& detail) {
        if (FailureDetail.isEmpty()) FailureDetail = detail;
    }
    // A trapped failure: ErrorFlag, and the detail when the failure was a file that could not be written.
    void noteFailure(const std::exception& failure);
    bool failed() const { return ErrorFlag != 0; }
};

// Runs one step inside the trap: a StepFailure (or any std::exception) sets ErrorFlag and returns false, unless
// "Skip Error Trap" is on, in which case it propagates. Returns true when the step completed.
bool RunTrapped(RunStatus& status, const std::function<void()>& step);

[[noreturn]] void Fail(const std::string& what);

}  // namespace orv
