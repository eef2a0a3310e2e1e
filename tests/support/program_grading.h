#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "foundation/geometry.h"
#include "support/source_mapping.h"

namespace orv {
struct Session;
}

namespace orv::testing {

// Grades one picture file the way a user does: the program's grading services and main window (offscreen), the
// shipped grade table decoded as at start-up, the file chosen through File > Open. Message boxes go to a fake
// prompter; the screen is one 1920 x 1080 monitor.
class ProgramGrading {
public:
    ProgramGrading();
    ~ProgramGrading();
    ProgramGrading(const ProgramGrading&) = delete;
    ProgramGrading& operator=(const ProgramGrading&) = delete;

    // Opens and grades the file. True when the markup window shows it with its lines (no "Not Graded" box).
    bool grade(const QString& path);

    Session& session();
    QString folder() const;  // the temporary program folder
    // Titles and texts of the message boxes shown, in order, as "title: text".
    QStringList boxes() const;
    // The eight Line controls of the markup window, in LineTable order (LO, RO, TO, BO, LI, RI, TI, BI), as lines
    // of the loaded picture file (see SourceMapping), or nothing when the run did not get that far.
    std::optional<std::array<QLineF, 8>> linesInFile() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace orv::testing
