#include "finder/finder_stages.h"

namespace orv::finder {

// Stand-ins until the stages are built: each step does nothing, so a run reaches the completion without a green
// line and fails there.
FinderSteps ProgramFinderSteps() {
    FinderSteps s;
    s.BinariseByMagicWand = [](FinderContext&, WorkPicture&) {};
    s.ScanStampEdge = [](FinderContext&, WorkPicture&) {};
    s.CollectEdgePoints = [](FinderContext&, WorkPicture&, const QString&) {};
    s.ListGreenLinePixels = [](FinderContext&, WorkPicture&) {};
    s.FindHoleBottoms = [](FinderContext&, WorkPicture&, const QString&) {};
    s.DrawPerfLine = [](FinderContext&, WorkPicture&, WorkPicture&) {};
    s.AnalyseDesignSide = [](FinderContext&, WorkPicture&) {};
    s.TraceDesignEdge = [](FinderContext&, const QString&) {};
    s.DrawDesignLine = [](FinderContext&, WorkPicture&, const QString&) {};
    return s;
}

}  // namespace orv::finder
