#pragma once

#include <QLineF>
#include <algorithm>
#include <cmath>

#include "grading/grading_run.h"
#include "outer_edges/find_edges.h"
#include "shell/session.h"
#include "support/synthetic_stamp.h"

namespace orv::design_edges::testing {

// The final black border the grading run puts round the straightened picture.
constexpr int kBorder = 15;

// Puts the picture on its final black border and runs the measuring pipeline with the program's design-edge steps
// (the heavy-cancel ones while "Heavy Cancle" is ticked), without the deskew: the picture is measured as generated (a
// tilted stamp stays tilted).
inline void Measure(Session& s, const QImage& picture) {
    s.workspace.picImage.setPicture(picture);
    FramePicture(s.workspace.picImage, kBorder, kBlack, s.workspace.picTemp);
    s.workspace.picImage.setFrom(s.workspace.picTemp);
    outer_edges::FindEdgesOptions options;
    options.designEdges = grading::ProgramDesignEdgeSteps();
    outer_edges::FindEdges(s, options);
}

// The same with the settings as the grading run hands them to the design-edge steps: "Heavy Cancle" as given, the
// border tolerance the run sets for it (80 ticked, 50 not) and the deskew's background tolerance (60).
inline void MeasureAsGraded(Session& s, const QImage& picture, bool heavyCancle) {
    s.settings.HeavyCancle = heavyCancle;
    shell::CopyRunSettings(s.settings);
    s.settings.BackgroundTolerance = 60;
    Measure(s, picture);
}

// Distance of the stored line's ends from the true line (shifted by the border), measured across the line.
inline double AcrossError(const LineEnds& found, const QLineF& truth, bool vertical) {
    const QLineF t = truth.translated(kBorder, kBorder);
    auto across = [&](double x, double y) {
        if (vertical) {
            const double k = (y - t.y1()) / (t.y2() - t.y1());
            return std::abs(x - (t.x1() + k * (t.x2() - t.x1())));
        }
        const double k = (x - t.x1()) / (t.x2() - t.x1());
        return std::abs(y - (t.y1() + k * (t.y2() - t.y1())));
    };
    return std::max(across(found.X1, found.Y1), across(found.X2, found.Y2));
}

// The side's design-edge value, or -1 when DesignEdgeTable has no row of the side.
inline int DesignEdgeValue(const Session& s, const char* side) {
    for (const auto& row : s.designEdges.DesignEdgeTable)
        if (row.Side == QLatin1String(side)) return row.Value;
    return -1;
}

}  // namespace orv::design_edges::testing
