// Filling the certificate from the result panel: centering words, the adjusted grade and its lines, the resolution,
// the date and the number formats; and the preview's picture fitting.
#include <gtest/gtest.h>

#include <QLocale>

#include "adjustments/certificate.h"
#include "adjustments/certificate_layout.h"

namespace orv::adjustments {
namespace {

CertificateInputs Inputs() {
    CertificateInputs in;
    grading::ResultPanel& p = in.panel;
    p.lblVorantPlus = QStringLiteral("VF  78");
    p.lblAdjGrade = QStringLiteral("F  70");
    p.lblLeftSidePercent = QStringLiteral("99");
    p.lblRightSidePercent = QStringLiteral("94");
    p.lblTopSidePercent = QStringLiteral("91");
    p.lblBottomSidePercent = QStringLiteral("100");
    p.lblVH = QStringLiteral("93");
    p.lblSpercendt = QStringLiteral("22");
    p.lblAvgMM = QStringLiteral("6.2");
    p.lblEdgeRVal = QStringLiteral("0.8");
    p.lblHorizMM = QStringLiteral("27.3");
    p.lblVertMM = QStringLiteral("0.5");
    in.balanceCaption = QStringLiteral("Balance H/V");
    in.resolutionText = QStringLiteral("600");
    in.certificateNumber = QStringLiteral("0000055");
    in.startUpDate = QDate(2024, 3, 5);
    in.imageName = QStringLiteral("stamp.jpg");
    in.notes = QStringLiteral("Light hinge.\nFresh.");
    return in;
}

TEST(CertificateFill, ResultsCentringAndFormats) {
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const CertificateTexts t = FillCertificateTexts(Inputs());
    QLocale::setDefault(before);
    EXPECT_EQ(t.text("lblBalanceValue"), "93");
    EXPECT_EQ(t.text("lblBalanceVH"), "H/V");
    EXPECT_EQ(t.text("lblSizeValue"), "22");
    EXPECT_EQ(t.text("lblAverageValue"), "6.2");
    EXPECT_EQ(t.text("lblLeftValue"), "99");
    EXPECT_EQ(t.text("lblRightValue"), "94");
    // 94 / 99 x 100 = 94.9...: 95; 91 / 100 x 100: 91.
    EXPECT_EQ(t.text("lblHorizontalValue"), "95");
    EXPECT_EQ(t.text("lblHorzOffsetValue"), "Offset to Right");
    EXPECT_EQ(t.text("lblVerticalValue"), "91");
    EXPECT_EQ(t.text("lblVerticalOffsetValue"), "Offset to Top");
    EXPECT_EQ(t.text("lblVorantValue"), "VF  78");
    EXPECT_EQ(t.text("lblEdgeRatioValue"), "00.80");
    EXPECT_EQ(t.text("lblDimensionsMMHorizontalValue"), "27.30");
    EXPECT_EQ(t.text("lblDimensionsMMVerticalValue"), ".50");
    EXPECT_EQ(t.text("lblResolution"), "600");
    EXPECT_EQ(t.text("lblCirtificateNumber"), "0000055");
    EXPECT_EQ(t.text("lblDate"), "March 05, 2024");
    EXPECT_EQ(t.text("lblPath"), "stamp.jpg");
    EXPECT_EQ(t.text("txtUserNotes"), "Light hinge.\nFresh.");
    // No adjustments chosen: no adjusted grade, no lines.
    EXPECT_EQ(t.text("lblAdjustedGradeValue"), "");
    EXPECT_EQ(t.adjustmentLinesShown, 0);
}

TEST(CertificateFill, CentringTable) {
    struct Case {
        const char* a;
        const char* b;
        CenteringWords horizontal;
        CenteringWords vertical;
    };
    const Case cases[] = {
        {"99", "94", {"95", "Offset to Right"}, {"95", "Offset to Bottom"}},
        {"94", "99", {"95", "Offset to Left"}, {"95", "Offset to Top"}},
        {"80", "80", {"100", "Centered"}, {"100", "Centered"}},
        {"0", "0", {"100", "Centered"}, {"100", "Centered"}},  // no 0 / 0
        {"0", "50", {"0", "Offset to Left"}, {"0", "Offset to Top"}},
        {"100", "", {}, {}},
        {"abc", "50", {}, {}},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromLatin1(c.a);
        const QString b = QString::fromLatin1(c.b);
        EXPECT_EQ(HorizontalCentering(a, b), c.horizontal) << c.a << " " << c.b;
        EXPECT_EQ(VerticalCentering(a, b), c.vertical) << c.a << " " << c.b;
    }
}

TEST(CertificateFill, AdjustmentsResolutionAndEmptyLabels) {
    CertificateInputs in = Inputs();
    in.adjustmentsActive = true;
    in.adjustmentLines = {"Thins - Small thin", "Gum - No gum", "Colour - Faded colour", "Surface - Pinhole",
                          "Printing - Ink smear"};
    in.resolutionRed = true;
    in.panel.lblEdgeRVal.clear();
    in.panel.lblHorizMM.clear();
    in.panel.lblVertMM.clear();
    CertificateTexts t = FillCertificateTexts(in);
    EXPECT_EQ(t.text("lblAdjustedGradeValue"), "F  70");
    EXPECT_EQ(t.adjustmentLinesShown, 4);
    EXPECT_EQ(t.text("lblAdjusted0Value"), "Thins - Small thin");
    EXPECT_EQ(t.text("lblAdjusted3Value"), "Surface - Pinhole");
    EXPECT_EQ(t.text("lblResolution"), "N/A");
    EXPECT_EQ(t.text("lblEdgeRatioValue"), "");
    EXPECT_EQ(t.text("lblDimensionsMMHorizontalValue"), "");
    EXPECT_EQ(t.text("lblDimensionsMMVerticalValue"), "");

    // Active, but the file is missing or empty (its write failed): the adjusted grade the main window shows, no
    // lines.
    in.adjustmentLines.clear();
    t = FillCertificateTexts(in);
    EXPECT_EQ(t.text("lblAdjustedGradeValue"), "F  70");
    EXPECT_EQ(t.adjustmentLinesShown, 0);
    EXPECT_EQ(t.text("lblAdjusted0Value"), "");
}

TEST(CertificateFill, TheDateInTheLocalesMonthNames) {
    EXPECT_EQ(CertificateDate(QDate(2024, 3, 5), QLocale::c()), "March 05, 2024");
    EXPECT_EQ(CertificateDate(QDate(2031, 12, 31), QLocale::c()), "December 31, 2031");
    EXPECT_EQ(CertificateDate(QDate(2024, 3, 5), QLocale(QLocale::German)), "März 05, 2024");
}

TEST(CertificatePreview, ZoomEntriesAndFontSizes) {
    EXPECT_EQ(PreviewZoomOf(QStringLiteral("50 %")), 0.5);
    EXPECT_EQ(PreviewZoomOf(QStringLiteral("75 %")), 0.75);
    EXPECT_EQ(PreviewZoomOf(QStringLiteral("100 %")), 1.0);
    EXPECT_EQ(PreviewZoomOf(QStringLiteral("100")), 1.0);
    EXPECT_EQ(PreviewZoomOf(QStringLiteral("60 %")), std::nullopt);
    EXPECT_EQ(PreviewZoomOf(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(PrintFontSize(QStringLiteral("lblSubTitle")), 18);
    EXPECT_EQ(PrintFontSize(QStringLiteral("lblVorantValue")), 16);
    EXPECT_EQ(PrintFontSize(QStringLiteral("Label63")), 11);
    EXPECT_EQ(PrintFontSize(QStringLiteral("lblGradeAdjustments")), std::nullopt);
    EXPECT_EQ(PrintFontSize(QStringLiteral("txtUserNotes")), std::nullopt);
}

// The preview's fonts: the base size of the control's kind times the height ratio, the title, subtitle and notes
// included; at 100 % exactly, with the title, subtitle and notes at their sizes on paper.
TEST(CertificatePreview, FontSizesByKindAndZoom) {
    struct Case {
        const char* control;
        double at50, at75, at100;  // height ratios 0.5 and 0.75
    };
    const Case cases[] = {
        {"lblTitle", 5.25, 7.875, 16},  {"lblSubTitle", 5.25, 7.875, 18}, {"txtUserNotes", 6, 9, 9},
        {"lblPath", 5.25, 7.875, 10.5}, {"Label6", 5.25, 7.875, 10.5},    {"lblVorantValue", 5.25, 7.875, 10.5},
        {"Combo1", 5, 7.5, 10},         {"cmdPrint", 5.5, 8.25, 11},
    };
    for (const Case& c : cases) {
        const SheetControl* control = FindSheetControl(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(PreviewFontSize(*control, 0.5, 0.5), c.at50) << c.control;
        EXPECT_EQ(PreviewFontSize(*control, 0.75, 0.75), c.at75) << c.control;
        // At 100 % a window a pixel off its design size changes no font.
        EXPECT_EQ(PreviewFontSize(*control, 1.0, 1.002), c.at100) << c.control;
    }
    for (const char* none : {"Shape1", "imgSource", "Image1"})
        EXPECT_EQ(PreviewFontSize(*FindSheetControl(QString::fromLatin1(none)), 0.75, 0.75), std::nullopt) << none;
}

TEST(CertificatePreview, PicturesFitTheirControlKeepingTheirProportions) {
    struct Case {
        QSize picture;
        QSize control;
        QSize shown;
    };
    const Case cases[] = {
        {{100, 80}, {300, 290}, {100, 80}},     // smaller: its own size
        {{600, 300}, {300, 300}, {300, 150}},   // twice as wide as high in a square: by the width ratio
        {{300, 600}, {300, 300}, {150, 300}},   // by the height ratio
        {{600, 580}, {300, 290}, {300, 290}},   // the control's proportions: the control's size
        {{1001, 999}, {300, 290}, {290, 290}},  // the other side cut to whole pixels
    };
    for (const Case& c : cases) EXPECT_EQ(FitHoldingPicture(c.picture, c.control), c.shown) << c.picture.width();
    // Centred in its half of a frame 700 wide at 20: each half 350.
    EXPECT_EQ(HoldingLeft(false, 20, 700, 250), 70);
    EXPECT_EQ(HoldingLeft(true, 20, 700, 250), 420);
}

}  // namespace
}  // namespace orv::adjustments
