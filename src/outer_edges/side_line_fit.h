#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "outer_edges/deskew_state.h"

namespace orv {
struct Session;
namespace platform {
class Prompter;
}
}  // namespace orv

namespace orv::outer_edges {

// Where the coded error boxes of the fits and the angle choice go: the prompter, and the support contact lines that
// follow "Please contact:". Without a prompter nothing is shown.
struct ErrorBoxes {
    platform::Prompter* prompter = nullptr;
    QStringList contactLines;

    // A critical box titled "Unrecoverable Error!": the first line, then the contact lines.
    void show(const QString& firstLine) const;
};

// The session's prompter and support contact lines.
ErrorBoxes ErrorBoxesOf(const Session& session);

// Least-squares line through the points 1..n of X (along the side) and Y (across it); index 0 takes no part.
// Writes the named side's SideFit ("top", "bottom", "right", "left", any letter case): the fitted line at X(1) as
// the first end when n >= 2, and at X(n) as the last end when n >= 1. With all X equal the slope is 0. A side name
// that matches none shows "PLR Error #P1227, Please contact:" (n >= 2) and "PLR Error #P1327, Please contact:" and
// stores nothing. Returns n, the number of points fitted (0 when nothing was written); callers that need a real
// line test for at least 2.
int FitSideLine(const std::vector<double>& X, const std::vector<double>& Y, const QString& side,
                FittedSideLinesRecord& lines, const ErrorBoxes& boxes);

}  // namespace orv::outer_edges
