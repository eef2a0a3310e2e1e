/*
 * Builds the status words that list, in left, right, top, bottom order, the sides whose outer line
 * is marked as lying on the picture's edge, or returns nothing when no side is marked.
 */
#include "grading/result_panel.h"

#include <QStringList>

namespace orv::grading {

QString PictureEdgeStatusText(const ResultPanel& panel) {
    static const char* const kSides[] = {"Left", "Right", "Top", "Bottom"};
    QStringList sides;
    for (size_t side = 0; side < panel.SideOnPictureEdge.size(); ++side)
        if (panel.SideOnPictureEdge[side]) sides << QString::fromLatin1(kSides[side]);
    if (sides.isEmpty()) return {};
    return QStringLiteral("Stamp touches the picture's edge: ") + sides.join(QStringLiteral(", "));
}

}  // namespace orv::grading
