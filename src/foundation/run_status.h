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

// A file the step had to write, or to read back, could not be: which one and why, in words for the user.
class FileFailure : public StepFailure {
public:
    const QString& fileName() const { return fileName_; }
    const QString& reason() const { return reason_; }
    // "\"Lines46.dat\" could not be written: the disk is full."
    QString sentence() const;

protected:
    // What could not be done to the file: `verb` "write", `done` "written"; or "read" and "read".
    FileFailure(const char* verb, const char* done, const QString& fileName, const QString& reason)
        : StepFailure(std::string("cannot ") + verb + " " + fileName.toStdString() + ": " + reason.toStdString()),
          done_(QString::fromLatin1(done)),
          fileName_(fileName),
          reason_(reason) {}

private:
    QString done_;
    QString fileName_;
    QString reason_;
};

class FileWriteFailure : public FileFailure {
public:
    FileWriteFailure(const QString& fileName, const QString& reason)
        : FileFailure("write", "written", fileName, reason) {}
};

// A working file the run wrote and reads back is no longer a file it can read: "\"Lines06.dat\" could not be read: a
// pipe (FIFO) is in its place."
class FileReadFailure : public FileFailure {
public:
    FileReadFailure(const QString& fileName, const QString& reason) : FileFailure("read", "read", fileName, reason) {}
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
    // A trapped failure: ErrorFlag, and the detail when the failure was a file that could not be written or read.
    void noteFailure(const std::exception& failure);
    bool failed() const { return ErrorFlag != 0; }
};

// Runs one step inside the trap: a StepFailure (or any std::exception) sets ErrorFlag and returns false, unless
// "Skip Error Trap" is on, in which case it propagates. Returns true when the step completed.
bool RunTrapped(RunStatus& status, const std::function<void()>& step);

[[noreturn]] void Fail(const std::string& what);

}  // namespace orv
