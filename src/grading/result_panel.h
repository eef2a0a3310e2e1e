#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace orv::grading {

// The texts of the main window's "Stamp Metrics" result labels, named after the labels. The recalculation writes
// them, several figures are read back from them, and the main window and the certificate only show or copy them.
struct ResultPanel {
    // Visible labels.
    QString lblVorantPlus;       // frame "Vorant": grade name, two blanks, computed grade
    QString lblAdjGrade;         // "Adjusted Grade": name, two blanks, adjusted grade
    QString lblLeftSidePercent;  // frame "Margin Ratios": each side as a percentage of the largest margin
    QString lblRightSidePercent;
    QString lblTopSidePercent;
    QString lblBottomSidePercent;
    QString lblVH;         // balance figure, per cent
    QString lblBalance;    // "Balance H/V" or "Balance V/H"
    QString lblAvgMM;      // "Avg (mm)"
    QString lblSpercendt;  // "% of Stamp"
    QString lblEdgeRVal;   // "Edge Ratio" (Horiz./Vert.)
    QString lblHorizMM;    // "Dimensions (mm)" Horiz.
    QString lblVertMM;     // "Dimensions (mm)" Vert.
    // Hidden labels.
    QString lblCenteringH;        // horizontal centering figure
    QString lblCenteringV;        // vertical centering figure
    QString lblCenteringOffsetH;  // "Offset to Right" / "Offset to Left"
    QString lblCenteringOffsetV;  // "Offset to bottom" / "Offset to Top"
    QString lblVorant;            // grade name

    // Sides whose outer line lies on the picture's edge, left, right, top, bottom: the finder met the picture's edge
    // there, which may or may not be the stamp's, so their margins are not measured; their boxes in "Margin Ratios"
    // are marked.
    std::array<bool, 4> SideOnPictureEdge{};

    // Empties every label, as a new grading run does.
    void clear() { *this = ResultPanel{}; }

    friend bool operator==(const ResultPanel&, const ResultPanel&) = default;
};

// What the pointer on a marked side shows ends with this: where the stamp itself runs off the picture, no line can be
// dragged onto its edge.
inline QString WithScanAgainAdvice(const QString& words) {
    return words + QStringLiteral(
                       "\nWhere the stamp itself runs off the picture, scan it\n"
                       "again with some background all around it.");
}

// What the marked box of a side says when the pointer rests on it, in lines of a tooltip's width. Only this is known:
// the finder met the picture's edge, not necessarily the stamp's, so the margin up to the stamp's edge is unknown:
// the line may have strayed past the stamp's edge (drag it back), or the stamp runs off the picture (scan again).
inline const QString kPictureEdgeToolTip =
    WithScanAgainAdvice(QStringLiteral("The outer line on this side lies on the picture's edge,\n"
                                       "so this margin is not measured: drag the line onto\n"
                                       "the stamp's edge and ReCalculate."));

namespace detail {
inline QStringList SidesOnPictureEdge(const ResultPanel& panel) {
    static const char* const kSides[] = {"Left", "Right", "Top", "Bottom"};
    QStringList sides;
    for (size_t side = 0; side < panel.SideOnPictureEdge.size(); ++side)
        if (panel.SideOnPictureEdge[side]) sides << QString::fromLatin1(kSides[side]);
    return sides;
}
}  // namespace detail

// The status bar's words for the sides whose outer line lies on the picture's edge ("Outer line on the picture's
// edge: Top", "Outer lines on the picture's edge: Left, Top"), empty when there are none.
inline QString PictureEdgeStatusText(const ResultPanel& panel) {
    const QStringList sides = detail::SidesOnPictureEdge(panel);
    if (sides.isEmpty()) return {};
    return (sides.size() == 1 ? QStringLiteral("Outer line on the picture's edge: ")
                              : QStringLiteral("Outer lines on the picture's edge: ")) +
           sides.join(QStringLiteral(", "));
}

// What the status bar's words say in full when the pointer rests on them: which margins are not measured and what to
// do. Empty when no side is marked.
inline QString PictureEdgeStatusToolTip(const ResultPanel& panel) {
    const QStringList sides = detail::SidesOnPictureEdge(panel);
    if (sides.isEmpty()) return {};
    if (sides.size() == 1)
        return WithScanAgainAdvice(QStringLiteral("The %1 outer line lies on the picture's edge,\n"
                                                  "so the %1 margin is not measured: drag the line\n"
                                                  "onto the stamp's edge and ReCalculate.")
                                       .arg(sides.front()));
    const QString named = sides.mid(0, sides.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
                          sides.back();
    return WithScanAgainAdvice(QStringLiteral("The %1 outer lines lie on the picture's edge,\n"
                                              "so those margins are not measured: drag each line\n"
                                              "onto the stamp's edge and ReCalculate.")
                                   .arg(named));
}

}  // namespace orv::grading
