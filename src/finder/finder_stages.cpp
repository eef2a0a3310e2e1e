/*
 * Fills a FinderSteps with the program's own stage functions, for the driver to call in turn.
 */
#include "finder/finder_stages.h"

#include "finder/design_line.h"
#include "finder/design_side.h"
#include "finder/design_trace.h"
#include "finder/perforation_line.h"

namespace orv::finder {

FinderSteps ProgramFinderSteps() {
    FinderSteps s;
    s.BinariseByMagicWand = BinariseByMagicWand;
    s.ScanStampEdge = ScanStampEdge;
    s.CollectEdgePoints = CollectEdgePoints;
    s.ListGreenLinePixels = ListGreenLinePixels;
    s.FindHoleBottoms = FindHoleBottoms;
    s.DrawPerfLine = DrawPerfLine;
    // The design stages come from the design headers, the earlier ones from perforation_line.h.
    s.AnalyseDesignSide = AnalyseDesignSide;
    s.TraceDesignEdge = TraceDesignEdge;
    s.DrawDesignLine = DrawDesignLine;
    return s;
}

}  // namespace orv::finder
