/*
 * Holds the fixed layout of the certificate sheet: a list of controls with position, size, font,
 * alignment and caption, built on first use. It also holds the rules for sizing and placing those
 * controls in the preview and in print. CertificateSheetControls builds the list once, and
 * FindSheetControl searches it by name. PreviewZoomOf turns the zoom box entry into a scale that
 * PreviewFontSize uses. PrintFontSize gives the print sizes by name. FitHoldingPicture,
 * HoldingLeft and ValueLeftAfterCaption work out picture sizes and the left edges of pictures and
 * values.
 */
#include "adjustments/certificate_layout.h"

#include <QHash>
#include <algorithm>

#include "foundation/numbers.h"

namespace orv::adjustments {

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kArialBlack = QStringLiteral("Arial Black");

// A control without text or font of its own.
SheetControl Plain(SheetKind kind, const char* name, int left, int top, int width, int height) {
    SheetControl c;
    c.name = QString::fromLatin1(name);
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

SheetControl Label(const char* name, const char* text, int left, int top, int width, int height,
                   const QString& family = kArial, double size = 9) {
    SheetControl c = Plain(SheetKind::Label, name, left, top, width, height);
    c.text = QString::fromLatin1(text);
    c.family = family;
    c.pointSize = size;
    return c;
}

// A figure in Arial Black 9.75, bold italic.
SheetControl Figure(const char* name, int left, int top, int width, int height) {
    SheetControl c = Label(name, "", left, top, width, height, kArialBlack, 9.75);
    c.bold = c.italic = true;
    return c;
}

// A section heading in Arial Black 12.75, bold italic underlined.
SheetControl Heading(const char* name, const char* text, int left, int top, int width, int height) {
    SheetControl c = Label(name, text, left, top, width, height, kArialBlack, 12.75);
    c.bold = c.italic = c.underline = true;
    return c;
}

// A value whose text follows the caption `caption` on its row.
SheetControl After(const char* caption, SheetControl value) {
    value.caption = QString::fromLatin1(caption);
    return value;
}

SheetControl Picture(const char* name, int left, int top, int width, int height) {
    return Plain(SheetKind::Picture, name, left, top, width, height);
}

std::vector<SheetControl> MakeControls() {
    std::vector<SheetControl> v;
    // The print button has the same rectangle as the three zoom pictures imgP50, imgP75 and
    // imgP100 added at the end, and those pictures start hidden.
    SheetControl print = Plain(SheetKind::Button, "cmdPrint", 570, 270, 465, 420);
    print.toolTip = QStringLiteral("Print To Default Printer");
    v.push_back(print);

    SheetControl combo = Plain(SheetKind::ComboBox, "Combo1", 1155, 330, 1530, 315);
    // "75 %" matches the default PreviewZoom of 0.75, and PreviewZoomOf reads its first word "75"
    // as that scale.
    combo.text = QStringLiteral("75 %");
    combo.toolTip = QStringLiteral("Change Scale From 50% to 100%");
    v.push_back(combo);

    SheetControl title = Label("lblTitle", "Vorant", 5235, 360, 1380, 510, kArialBlack, 15.75);
    title.bold = title.italic = true;
    title.align = SheetAlign::Centre;
    title.autoSize = true;
    v.push_back(title);

    SheetControl subTitle =
        Label("lblSubTitle", "  Certificate of Measurement & Grading  ", 2415, 1035, 6915, 435, kArial, 18);
    subTitle.bold = true;
    subTitle.align = SheetAlign::Centre;
    subTitle.autoSize = true;
    subTitle.whiteBackground = true;
    v.push_back(subTitle);

    v.push_back(Plain(SheetKind::Shape, "Shape1", 420, 1260, 10875, 13170));

    v.push_back(Picture("imgSource", 885, 1860, 4815, 4395));
    v.push_back(Picture("imgMarkup", 6060, 1860, 4815, 4395));

    v.push_back(Heading("Label6", "Margins", 885, 6630, 1695, 435));
    v.push_back(Label("lblBalance", "Balance", 885, 7080, 1155, 315));
    v.push_back(Figure("lblBalanceValue", 2940, 7080, 675, 315));
    v.push_back(Label("lblBalanceVH", "", 4260, 7110, 495, 255));
    v.push_back(Label("lblSize", "Size (% of Stamp)", 885, 7410, 1935, 315));
    v.push_back(Figure("lblSizeValue", 2940, 7410, 615, 315));
    v.push_back(Label("lblAverage", "Average (mm)", 885, 7740, 1695, 315));
    v.push_back(Figure("lblAverageValue", 2940, 7740, 735, 315));
    v.push_back(Label("lblRatios", "Ratios:", 885, 8250, 1095, 255));
    SheetControl top = Label("lblTop", "Top:", 2400, 8520, 495, 315);
    top.align = SheetAlign::Right;
    v.push_back(top);
    v.push_back(Label("lblTopValue", "", 3000, 8520, 615, 255));
    v.push_back(Label("lblLeft", "Left:", 1560, 8970, 435, 255, QString(), 0));
    v.push_back(After("lblLeft", Label("lblLeftValue", "", 2040, 8970, 615, 255)));
    v.push_back(Label("lblRight", "Right:", 3660, 8970, 555, 255));
    v.push_back(After("lblRight", Label("lblRightValue", "", 4260, 8970, 555, 255)));
    SheetControl bottom = Label("lblBottom", "Bottom:", 1920, 9360, 975, 315);
    bottom.align = SheetAlign::Right;
    v.push_back(bottom);
    v.push_back(Label("lblBottomValue", "", 3000, 9360, 735, 255));
    v.push_back(Heading("Label60", "Dimensions", 885, 9900, 2235, 375));
    v.push_back(Label("lblEdgeRatio", "Edge Ratio (Horiz/Vert)", 885, 10440, 2775, 315));
    v.push_back(Label("lblEdgeRatioValue", "", 4260, 10440, 675, 255));
    v.push_back(Label("lblDimensionsMMHorizontal", "Horizontal (mm)", 900, 10980, 1755, 255));
    v.push_back(Label("lblDimensionsMMHorizontalValue", "", 4260, 10980, 855, 255));
    v.push_back(Label("lblDimensionsMMVertical", "Vertical (mm)", 900, 11280, 1995, 255));
    v.push_back(Label("lblDimensionsMMVerticalValue", "", 4260, 11280, 975, 255));

    v.push_back(Heading("Label41", "Centering", 6060, 6660, 1785, 420));
    v.push_back(Label("lblHorizontal", "Horizontal", 6060, 7080, 1395, 255));
    v.push_back(Figure("lblHorizontalValue", 8160, 7080, 615, 315));
    v.push_back(Label("lblHorzOffsetValue", "", 9360, 7080, 1695, 315));
    v.push_back(Label("lblVertical", "Vertical", 6060, 7440, 1515, 255));
    v.push_back(Figure("lblVerticalValue", 8160, 7410, 675, 315));
    v.push_back(Label("lblVerticalOffsetValue", "", 9360, 7440, 1695, 315));
    SheetControl vorant = Label("lblVorant", "Vorant", 6060, 7800, 1605, 420, kArialBlack, 14.25);
    vorant.bold = vorant.italic = true;
    v.push_back(vorant);
    SheetControl vorantValue = Label("lblVorantValue", "", 8100, 7800, 2355, 435, kArialBlack, 15.75);
    vorantValue.bold = vorantValue.italic = true;
    v.push_back(vorantValue);
    SheetControl adjusted = Figure("lblAdjustedGrade", 6060, 8400, 1770, 300);
    adjusted.text = QStringLiteral("Adjusted Grade");
    v.push_back(adjusted);
    v.push_back(Figure("lblAdjustedGradeValue", 8100, 8400, 1695, 255));
    SheetControl adjustments = Label("lblGradeAdjustments", "Grade Adjustments", 6060, 8760, 2235, 300);
    adjustments.bold = adjustments.italic = true;
    v.push_back(adjustments);
    // Four rows, one for each of the at most four adjustment lines that FillCertificateTexts
    // fills. The names lblAdjusted0Value to lblAdjusted3Value must match the names it fills.
    const int lineTops[] = {9120, 9435, 9735, 10050};
    for (int i = 0; i < 4; ++i) {
        // The name is set afterwards because Label takes a const char*, while the numbered name is
        // built as a QString.
        SheetControl line = Label("", "", 6060, lineTops[i], 5115, 315);
        line.name = QStringLiteral("lblAdjusted%1Value").arg(i);
        line.hidden = true;
        v.push_back(line);
    }
    v.push_back(Heading("Label63", "User Notes", 6060, 10380, 2175, 375));
    SheetControl notes = Label("txtUserNotes", "", 6060, 10860, 4815, 1095);
    notes.kind = SheetKind::TextBox;
    v.push_back(notes);
    // Not on paper: in the preview only, it says how many lines of the notes the page has no room for.
    SheetControl leftOut = Label("", "", 6060, 11970, 4815, 255);
    // kNotesLeftOutName is the name this hidden row is found by, and NotesLeftOutText gives its
    // text.
    leftOut.name = kNotesLeftOutName;
    leftOut.hidden = true;
    v.push_back(leftOut);

    SheetControl resolutionCaption = Label("lblImageResolution", "Image Resolution:", 885, 12345, 1755, 285);
    resolutionCaption.autoSize = true;
    v.push_back(resolutionCaption);
    v.push_back(After("lblImageResolution", Label("lblResolution", "", 2685, 12345, 1290, 300)));
    SheetControl certificate = Label("lblCertificate", "Certificate No.", 4650, 12285, 1155, 225);
    certificate.autoSize = true;
    v.push_back(certificate);
    v.push_back(After("lblCertificate", Label("lblCirtificateNumber", "", 5985, 12285, 1065, 300)));
    SheetControl date = Label("lblDate", "", 4635, 12570, 2415, 300);
    date.align = SheetAlign::Centre;
    v.push_back(date);
    v.push_back(Label("lblSource", "Source Image:", 885, 13290, 1440, 315));
    v.push_back(Label("lblPath", "", 2475, 13305, 8205, 315));
    v.push_back(Label("lblVersion", "Version: 3.0", 1740, 13995, 1845, 270));

    v.push_back(Picture("Image1", 1035, 13785, 480, 480));
    v.push_back(Picture("Image3", 7140, 7740, 240, 150));
    v.push_back(Picture("Image4", 6600, 360, 240, 150));
    v.push_back(Picture("Image5", 10320, 12240, 240, 150));
    // Three hidden pictures, one for each zoom, all on the print button's rectangle.
    for (const char* name : {"imgP50", "imgP75", "imgP100"}) {
        SheetControl p = Picture(name, 570, 270, 465, 420);
        p.hidden = true;
        v.push_back(p);
    }
    return v;
}

}  // namespace

QString NotesLeftOutText(int lines) {
    // A count of exactly 1 takes the singular. Any other count, 0 included, takes the plural: 3
    // gives "3 lines will not be printed."
    return lines == 1 ? QStringLiteral("Notes too long: 1 line will not be printed.")
                      : QStringLiteral("Notes too long: %1 lines will not be printed.").arg(lines);
}

const std::vector<SheetControl>& CertificateSheetControls() {
    // The function-local static is built once, on the first call, and lives until the program
    // ends. So the pointers FindSheetControl returns stay valid.
    static const std::vector<SheetControl> controls = MakeControls();
    return controls;
}

const SheetControl* FindSheetControl(const QString& name) {
    for (const SheetControl& c : CertificateSheetControls())
        if (c.name == name) return &c;
    // An unknown name gives nullptr. A name that appears twice finds its first control in list
    // order.
    return nullptr;
}

std::optional<double> PreviewZoomOf(const QString& entry) {
    // Only the first space-separated word counts: "75 %" gives "75" and 0.75. "75%" gives "75%",
    // which matches nothing, so the result is no zoom.
    const QString word = entry.split(QLatin1Char(' ')).value(0);
    if (word == QLatin1String("50")) return 0.5;
    if (word == QLatin1String("75")) return 0.75;
    if (word == QLatin1String("100")) return 1.0;
    return std::nullopt;
}

std::optional<double> PreviewFontSize(const SheetControl& c, double zoom, double heightRatio) {
    // An exact comparison works here because PreviewZoomOf returns the literal 1.0 for "100".
    if (zoom == 1.0) {
        // The page's own sizes: the title, the subtitle and the notes take the sizes they are printed with.
        if (c.name == QLatin1String("lblTitle")) return 16;
        if (c.name == QLatin1String("lblSubTitle")) return 18;
        if (c.name == QLatin1String("txtUserNotes")) return 9;
        // At full scale the height ratio passed in is ignored: a Label is 10.5 whatever ratio the
        // caller gives.
        heightRatio = 1;
    }
    double base = 0;
    switch (c.kind) {
        case SheetKind::Label:
            base = 10.5;
            break;
        case SheetKind::TextBox:
            base = 12;
            break;
        case SheetKind::ComboBox:
            base = 10;
            break;
        case SheetKind::Button:
            base = 11;
            break;
        case SheetKind::Picture:
        case SheetKind::Shape:
            return std::nullopt;
    }
    // A Label at 75% with a height ratio of 0.8 gives 10.5 × 0.8 = 8.4, and a TextBox gives 12 ×
    // 0.8 = 9.6.
    return base * heightRatio;
}

std::optional<double> PrintFontSize(const QString& name) {
    // The table is built once, on first use. Names not listed give no size: cmdPrint, Combo1,
    // txtUserNotes, the pictures, Shape1 and the notes-left-out row.
    static const QHash<QString, double> sizes = [] {
        QHash<QString, double> h;
        auto put = [&h](double size, std::initializer_list<const char*> names) {
            for (const char* n : names) h.insert(QString::fromLatin1(n), size);
        };
        put(18, {"lblSubTitle"});
        put(16, {"lblTitle", "lblVorantValue"});
        put(14, {"lblVorant"});
        put(11, {"Label6", "Label41", "Label60", "Label63"});
        put(10, {"lblBalance", "lblSize", "lblAverage", "lblHorizontal", "lblVertical", "lblBalanceValue",
                 "lblSizeValue", "lblAverageValue", "lblHorizontalValue", "lblVerticalValue"});
        put(9, {"lblRatios",
                "lblTop",
                "lblLeft",
                "lblBottom",
                "lblRight",
                "lblEdgeRatio",
                "lblSource",
                "lblVersion",
                "lblCertificate",
                "lblAdjustedGrade",
                "lblPath",
                "lblDimensionsMMHorizontal",
                "lblDimensionsMMVertical",
                "lblTopValue",
                "lblLeftValue",
                "lblBalanceVH",
                "lblRightValue",
                "lblBottomValue",
                "lblEdgeRatioValue",
                "lblHorzOffsetValue",
                "lblVerticalOffsetValue",
                "lblAdjustedGradeValue",
                "lblAdjusted0Value",
                "lblAdjusted1Value",
                "lblAdjusted2Value",
                "lblAdjusted3Value",
                "lblResolution",
                "lblCirtificateNumber",
                "lblDate",
                "lblDimensionsMMHorizontalValue",
                "lblDimensionsMMVerticalValue"});
        return h;
    }();
    const auto it = sizes.constFind(name);
    if (it == sizes.constEnd()) return std::nullopt;
    return *it;
}

QSize FitHoldingPicture(QSize picture, QSize control) {
    const int a = picture.width();
    const int b = picture.height();
    const int c = control.width();
    const int d = control.height();
    // A picture with no positive size gets the control's size, and no division by its zero sides
    // takes place.
    if (a <= 0 || b <= 0) return control;
    // A picture that fits both ways keeps its own size: it is never enlarged.
    if (!(c < a || d < b)) return picture;
    const double e = double(d) / b;
    const double f = double(c) / a;
    // The limiting side takes the control's size exactly; the other is cut to whole pixels, in whole numbers so
    // that no rounding of the ratio takes a pixel off.
    if (e < 1 && e < f) return QSize(static_cast<int>(int64_t(a) * d / b), d);
    // Picture 1000×500 in control 400×400: f = 0.4 and e = 0.8, so the width limits and the result
    // is (400, 500·400/1000) = (400, 200).
    if (f < 1 && f < e) return QSize(c, static_cast<int>(int64_t(b) * c / a));
    // Reached when the ratios tie. 800×600 into 400×300 gives e = f = 0.5, and the control's size
    // comes back exactly.
    return control;
}

int ValueLeftAfterCaption(int layoutLeft, int captionTextRight, int blank) {
    // The value never moves left of its layout place. It moves right only when the caption's text
    // ends past it: with layout left 2040, caption right 2100 and blank 60, the result is 2160.
    return std::max(layoutLeft, captionTextRight + blank);
}

int HoldingLeft(bool markupHalf, int frameLeft, int frameWidth, int controlWidth) {
    // g is the room left in one half of the frame, and half of g centres the control in that half.
    // With frame left 885, width 10000 and control 4000: g = 1000. The source half then gives 885
    // + 500 = 1385, and the markup half gives 885 + 5000 + 500 = 6385.
    const int g = numbers::ToInt32(frameWidth / 2.0 - controlWidth);
    const double left = markupHalf ? frameLeft + frameWidth / 2.0 : frameLeft;
    return numbers::ToInt32(left + g / 2.0);
}

}  // namespace orv::adjustments
