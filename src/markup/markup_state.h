#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "foundation/geometry.h"

namespace orv::markup {

// LineTable order (and LineCode): left outer, right outer, top outer, bottom outer, left inner, right inner,
// top inner, bottom inner.
enum LineIndex { LO = 0, RO, TO, BO, LI, RI, TI, BI, kLineCount };

inline const char* LineCodeOf(int index) {
    static const char* const codes[kLineCount] = {"LO", "RO", "TO", "BO", "LI", "RI", "TI", "BI"};
    return codes[index];
}

// The sixteen line ends. The letters: end (T/B on a vertical line, L/R on a horizontal one), O outer or I inner,
// then the side. The first eight are ends of vertical lines (dragged sideways), the last eight of horizontal lines.
enum HandleCode { TOL = 0, BOL, TIL, BIL, TOR, BOR, TIR, BIR, LOT, ROT, LIT, RIT, LOB, ROB, LIB, RIB, kHandleCount };

// The six ball pictures: Y normal (yellow), U grabbed (orange), plain T/B selected (dark green). A T picture has
// its stub below the disc, a B picture above.
enum class BallPicture : uint8_t { TY, BY, TU, BU, T, B };

// Where a ball sits in Picture1, whole pixels of its top-left corner.
struct BallPlace {
    int Left = 0;
    int Top = 0;
    friend bool operator==(const BallPlace&, const BallPlace&) = default;
};

// The pan of one window's picture. Each window (markup, source picture) keeps its own; the limits are how far the
// picture's Left and Top may go below 0 and come from that window's own viewport.
struct PanState {
    bool ScrollHintActive = false;  // the picture was larger than the viewport at the press
    bool panning = false;           // a left-button pan is under way (the pan pointer is shown)
    int PanPressX = 0;              // press point in the picture's own pixels
    int PanPressY = 0;
    int PanLimitX = 0;
    int PanLimitY = 0;
};

// The calls the logic of other subsystems makes on the markup window while it is loaded (see MarkupState::window).
// The window implements it; everything here acts on MarkupState and then shows the result.
class MarkupWindowApi {
public:
    virtual ~MarkupWindowApi() = default;
    // Copy the LineTable entry named by LineSelector into its Line control and show it.
    virtual void ReposLines_Click() = 0;
    // Put the sixteen balls on the line ends (does nothing while MarkupZoomed is set) and show them.
    virtual void ReposLines_GotFocus() = 0;
    // Lay down the default lines of a cover or sheet on the picture on show.
    virtual void SetThLinesManual() = 0;
    // Hide the grab handle; never fails.
    virtual void HideHandles() = 0;
    // Every ball gets its normal picture; no flag changes.
    virtual void ResetBallImages() = 0;
    // The release on the picture (button 1 left, 2 right; shift 1 Shift): ends a pan, re-marks the grabbed end,
    // and a right release without Shift drops every selection.
    virtual void Picture1_MouseUp(int button, int shift) = 0;
    // Show what MarkupState now holds (lines, balls, pictures) after the caller changed it directly.
    virtual void refreshFromState() = 0;
    // Show the window (modeless) as it is; a hidden window comes back.
    virtual void ShowWindow() = 0;
};

// The eight lines: the LineTable filled by the line finders, and the Line controls of the markup window, which are
// the master copy for measuring (edits change only them).
struct MarkupState {
    std::array<LineEnds, kLineCount> LineTable{};
    std::array<LineF, kLineCount> Lines{};       // the Line controls: linLeftOuter ... linBottomInner
    QString LineSelector;                        // LineCode of the entry ReposLines_Click copies next
    bool loaded = false;                         // the markup window is loaded
    std::array<bool, kLineCount> LineVisible{};  // a Line control is shown

    // Line-end selection. The flags live as long as the program; whichBall is reset when the window loads.
    std::array<bool, kHandleCount> KeySelectFlags{};   // selected for the arrow keys
    std::array<bool, kHandleCount> DragSelectFlags{};  // attached to the grab handle (never nudged)
    QString whichBall;  // HandleCode text of the ball last pressed with the right button ("" before any)
    QString DragAxis;   // "H" an end of a vertical line (moves sideways), "V" of a horizontal line, "" before any

    // The balls as shown: picture, place and visibility (all sixteen are shown or hidden together).
    std::array<BallPicture, kHandleCount> BallPictures{
        BallPicture::TY, BallPicture::BY, BallPicture::TY, BallPicture::BY, BallPicture::TY, BallPicture::BY,
        BallPicture::TY, BallPicture::BY, BallPicture::TY, BallPicture::BY, BallPicture::TY, BallPicture::BY,
        BallPicture::TY, BallPicture::BY, BallPicture::TY, BallPicture::BY};
    std::array<BallPlace, kHandleCount> BallPlaces{};
    bool BallsVisible = false;

    // Grab-handle drag, in the handle's own pixels.
    float DragOriginX = 0;
    float DragOriginY = 0;
    std::optional<std::pair<float, float>> LastDragPoint;  // last handled move of this drag; none after a press
    int16_t DragDeltaX = 0;
    int16_t DragDeltaY = 0;

    PanState markupPan;  // the markup window's picture
    PanState sourcePan;  // the source-picture window's picture

    bool CtrlPressed = false;  // the last key pressed in the markup window was Ctrl

    // The markup picture is shown at 200 or 300 %: ball placement and Adjust Image stand still. Set by the zoom,
    // cleared when the markup window unloads. MarkupZoomFactor is 1, 2 or 3 accordingly.
    bool MarkupZoomed = false;
    int MarkupZoomFactor = 1;

    // The markup window while it is loaded, else null. Not owned.
    MarkupWindowApi* window = nullptr;
};

}  // namespace orv::markup
