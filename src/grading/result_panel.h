#pragma once

#include <QString>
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

    // Sides whose outer line lies on the picture's edge, left, right, top, bottom: their margins were read from the
    // picture's edge, not from the stamp's own, and their boxes in "Margin Ratios" are marked.
    std::array<bool, 4> SideOnPictureEdge{};

    // Empties every label, as a new grading run does.
    void clear() { *this = ResultPanel{}; }

    friend bool operator==(const ResultPanel&, const ResultPanel&) = default;
};

// What the marked box of a side says when the pointer rests on it, in lines of a tooltip's width.
inline const QString kPictureEdgeToolTip = QStringLiteral(
    "The stamp touches the picture's edge on this side: its outer\n"
    "line lies on the edge of the picture, so this margin was measured\n"
    "to the picture's edge, not to the stamp's. Drag the outer line\n"
    "to the stamp's edge and ReCalculate.");

// The status bar's words for the sides on the picture's edge ("Stamp touches the picture's edge: Left, Top"), empty
// when there are none.
QString PictureEdgeStatusText(const ResultPanel& panel);

}  // namespace orv::grading
