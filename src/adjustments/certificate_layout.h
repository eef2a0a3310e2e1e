#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <vector>

// The certificate sheet as a printed page: its controls at design size, the preview's scaling rules and the font
// sizes for paper.
namespace orv::adjustments {

enum class SheetKind { Label, TextBox, ComboBox, Button, Picture, Shape };
enum class SheetAlign { Left, Centre, Right };

// One control of the sheet at design size. Positions and sizes are twips of the sheet's client area.
struct SheetControl {
    QString name;
    SheetKind kind = SheetKind::Label;
    QString text;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString family;  // empty: the window's default font
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    SheetAlign align = SheetAlign::Left;
    bool autoSize = false;         // sized to its text
    bool whiteBackground = false;  // otherwise transparent
    bool hidden = false;
    QString toolTip;
    QString caption;  // the label before it on its row whose text it follows ("Left:" before the left figure)
};

// The preview's line under the notes saying how many of their lines the page has no room for; hidden when all fit
// and whenever the sheet is printed.
inline const QString kNotesLeftOutName = QStringLiteral("lblNotesLeftOut");
// Its text for `lines` lines left out (at least one).
QString NotesLeftOutText(int lines);

// The sheet's controls in the window's control order.
const std::vector<SheetControl>& CertificateSheetControls();
const SheetControl* FindSheetControl(const QString& name);

// The sheet window's outer size at 100 %, twips.
constexpr int kSheetDesignWidthTwips = 12345;
constexpr int kSheetDesignHeightTwips = 14715;

// The zoom a Combo1 entry stands for, from its first word ("50 %" -> 0.5); nothing for any other text.
std::optional<double> PreviewZoomOf(const QString& entry);

// A control's font size in the preview at `zoom`: the base size of its kind (label 10.5, text box 12, combo box 10,
// button 11) times the sheet's height ratio, the title, subtitle and notes included. At 100 % the sizes are exact
// (ratio 1) and the title has 16 points, the subtitle 18 and the notes 9, as on paper. Pictures and the frame have
// none.
std::optional<double> PreviewFontSize(const SheetControl& control, double zoom, double heightRatio);

// The font sizes set on the sheet's labels just before it is printed; nothing for a control not in the table.
std::optional<double> PrintFontSize(const QString& name);

// The size of a picture of `picture` pixels shown in an image control of `control` pixels: its own size when it
// fits, else the control's size in the direction that limits it and the picture's proportions in the other (cut to
// whole pixels).
QSize FitHoldingPicture(QSize picture, QSize control);

// The Left of a value that follows its caption on a row: where the layout puts it, or a blank after the end of the
// caption's text where the caption's font carries the text that far.
int ValueLeftAfterCaption(int layoutLeft, int captionTextRight, int blank);

// The Left of the source (left half) or markup (right half) picture centred in its half of the frame.
int HoldingLeft(bool markupHalf, int frameLeft, int frameWidth, int controlWidth);

}  // namespace orv::adjustments
