#include "outer_edges/side_lines.h"

#include <QFile>
#include <array>

#include "foundation/numbers.h"
#include "outer_edges/point_files.h"
#include "outer_edges/tilt_angles.h"

namespace orv::outer_edges {

namespace {

const char* const kFitNames[4] = {"top", "bottom", "right", "left"};

// A sample file's lines as the deskew's lists take them: a line goes to index 0 while X(0) is exactly 0.
SidePoints SamplePoints(const std::vector<NumberPair>& pairs) {
    SidePoints points;
    for (const NumberPair& p : pairs) {
        if (points.X[0] == 0) {
            points.X[0] = p.first;
            points.Y[0] = p.second;
        } else {
            points.X.push_back(p.first);
            points.Y.push_back(p.second);
        }
    }
    return points;
}

}  // namespace

void LoadXYArays(const ProgramPaths& paths, DeskewState& state, const ErrorBoxes& boxes) {
    const QString files[4] = {point_file::kSampleTop, point_file::kSampleBottom, point_file::kSampleRight,
                              point_file::kSampleLeft};
    std::array<SidePoints, 4> lists;
    for (int side = 0; side < 4; ++side) lists[side] = SamplePoints(ReadNumberPairs(paths.file(files[side])));
    state.EdgeSamplePoints = lists;
    for (const QString& name : files)
        if (QFile::exists(paths.file(name))) QFile::remove(paths.file(name));

    // A side with fewer than two fitted points (index 0 takes no part) has no line: a speck of dust near a corner can
    // cut a side's sampling range down to nothing. Its fit and tilt stay as they were and it is left out of the
    // angle choice; the other sides still straighten the stamp.
    FittedSideLinesRecord& fits = state.FittedSideLines;
    for (int side = 0; side < 4; ++side) {
        fits.SideHasLine[side] = lists[side].X.size() >= 3;
        if (!fits.SideHasLine[side]) continue;
        FitSideLine(lists[side].X, lists[side].Y, QString::fromLatin1(kFitNames[side]), fits, boxes);
        SideTiltAngle(fits, static_cast<FitSide>(side));
    }
}

QString GetSideLineEndpoints(const QString& side, const ProgramPaths& paths, DeskewState& state, RunStatus& status,
                             const ErrorBoxes& boxes) {
    int index = -1;
    QString file;
    if (side == QLatin1String("L"))
        index = kFitLeft, file = point_file::kInnerLeft;
    else if (side == QLatin1String("R"))
        index = kFitRight, file = point_file::kInnerRight;
    else if (side == QLatin1String("T"))
        index = kFitTop, file = point_file::kInnerTop;
    else if (side == QLatin1String("B"))
        index = kFitBottom, file = point_file::kInnerBottom;

    const auto clear = [&] {
        state.SideLinePoints = {};
        FittedSideLinesRecord& f = state.FittedSideLines;
        f.top = f.bottom = f.right = f.left = SideFit{};
    };
    if (index < 0) {
        clear();
        return {};
    }

    QString result;
    RunTrapped(status, [&] {
        const std::vector<NumberPair> pairs = ReadNumberPairs(PointFilePath(paths, file));
        clear();
        SidePoints& points = state.SideLinePoints[index];
        points.X.assign(std::max<size_t>(pairs.size(), 1), 0.0);
        points.Y.assign(std::max<size_t>(pairs.size(), 1), 0.0);
        const bool acrossFirst = index == kFitLeft || index == kFitRight;  // the file holds x, y; L and R fit x on y
        for (size_t k = 0; k < pairs.size(); ++k) {
            points.X[k] = acrossFirst ? pairs[k].second : pairs[k].first;
            points.Y[k] = acrossFirst ? pairs[k].first : pairs[k].second;
        }
        FitSideLine(points.X, points.Y, QString::fromLatin1(kFitNames[index]), state.FittedSideLines, boxes);
        const FittedSideLinesRecord& f = state.FittedSideLines;
        const SideFit& fit = index == kFitTop      ? f.top
                             : index == kFitBottom ? f.bottom
                             : index == kFitRight  ? f.right
                                                   : f.left;
        const double values[4] = {acrossFirst ? fit.Across1 : fit.Along1, acrossFirst ? fit.Along1 : fit.Across1,
                                  acrossFirst ? fit.Across2 : fit.Along2, acrossFirst ? fit.Along2 : fit.Across2};
        QStringList texts;
        for (double v : values) texts << numbers::GeneralText(v);
        result = texts.join(QLatin1Char(','));
    });
    return result;
}

}  // namespace orv::outer_edges
