/*
 * Turns the main window's result labels into the texts of the certificate sheet, and lists the
 * command changes the main window gets while the sheet is open and after it closes.
 * FillCertificateTexts builds a list of control names and texts in a fixed order, and
 * CertificateTexts::text looks a name up in that list. The centering figures come from Centering
 * through its horizontal and vertical wrappers. Dates and number labels go through CertificateDate
 * and FormatLabelNumber.
 */
#include "adjustments/certificate.h"

#include <cmath>

#include "foundation/numbers.h"

namespace orv::adjustments {

namespace {

std::optional<int16_t> Whole(const QString& text) {
    const auto v = numbers::ParseNumber(text);
    // A value beyond 32767 either way counts as no number, so ToInt16 only gets values that fit. A
    // side of "40000" leaves both centering texts empty.
    if (!v || std::fabs(*v) > 32767) return std::nullopt;
    return numbers::ToInt16(*v);
}

CenteringWords Centering(const QString& firstText, const QString& secondText, const QString& towardFirst,
                         const QString& towardSecond) {
    const auto first = Whole(firstText);
    const auto second = Whole(secondText);
    if (!first || !second) return {};
    // Equal sides need no quotient: both 0 would otherwise divide 0 by 0.
    if (*first == *second) return {QStringLiteral("100"), QStringLiteral("Centered")};
    const bool secondSmaller = *second < *first;
    // The smaller side goes over the larger. For left "20" and right "25": 20/25 = 0.8, which
    // gives the figure "80" and the second direction, "Offset to Left".
    const double quotient = secondSmaller ? double(*second) / *first : double(*first) / *second;
    return {QString::number(numbers::ToInt32(quotient * 100)), secondSmaller ? towardFirst : towardSecond};
}

}  // namespace

QString CertificateTexts::text(const QString& name) const {
    // The first pair with the name wins. An unknown name gives an empty text, the same as a
    // control that was filled with nothing.
    for (const auto& [control, value] : texts)
        if (control == name) return value;
    return {};
}

CenteringWords HorizontalCentering(const QString& left, const QString& right) {
    // The smaller right margin puts the design off toward the right.
    return Centering(left, right, QStringLiteral("Offset to Right"), QStringLiteral("Offset to Left"));
}

CenteringWords VerticalCentering(const QString& top, const QString& bottom) {
    return Centering(top, bottom, QStringLiteral("Offset to Bottom"), QStringLiteral("Offset to Top"));
}

QString CertificateDate(const QDate& date, const QLocale& locale) {
    if (!date.isValid()) return {};
    // The month name comes from the given locale, and the day and year are zero-padded to 2 and 4
    // digits. 5 March 2024 gives "March 05, 2024".
    return QStringLiteral("%1 %2, %3")
        .arg(locale.monthName(date.month(), QLocale::LongFormat))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString FormatLabelNumber(const QString& text, const QString& pattern) {
    const auto v = numbers::ParseNumber(text);
    return v ? numbers::FormatPattern(*v, pattern) : text;
}

CertificateTexts FillCertificateTexts(const CertificateInputs& in) {
    const grading::ResultPanel& p = in.panel;
    CertificateTexts out;
    auto set = [&out](const char* name, const QString& value) {
        out.texts.push_back({QString::fromLatin1(name), value});
    };

    set("lblBalanceValue", p.lblVH);
    set("lblBalanceVH", in.balanceCaption.split(QLatin1Char(' ')).value(1));
    set("lblSizeValue", p.lblSpercendt);
    set("lblAverageValue", p.lblAvgMM);
    set("lblTopValue", p.lblTopSidePercent);
    set("lblLeftValue", p.lblLeftSidePercent);
    set("lblRightValue", p.lblRightSidePercent);
    set("lblBottomValue", p.lblBottomSidePercent);
    set("lblEdgeRatioValue", FormatLabelNumber(p.lblEdgeRVal, QStringLiteral("00.#0")));

    const CenteringWords h = HorizontalCentering(p.lblLeftSidePercent, p.lblRightSidePercent);
    const CenteringWords v = VerticalCentering(p.lblTopSidePercent, p.lblBottomSidePercent);
    set("lblHorizontalValue", h.figure);
    set("lblHorzOffsetValue", h.words);
    set("lblVerticalValue", v.figure);
    set("lblVerticalOffsetValue", v.words);

    set("lblVorantValue", p.lblVorantPlus);
    // Empty lines of "AdjGrade.txt" are dropped so they do not take one of the four places. With
    // adjustments off the list stays empty.
    QStringList lines;
    if (in.adjustmentsActive) {
        for (const QString& line : in.adjustmentLines)
            if (!line.isEmpty()) lines << line;
        // The grade is the one the main window shows, whether or not "AdjGrade.txt" could be written.
        set("lblAdjustedGradeValue", p.lblAdjGrade);
    } else {
        set("lblAdjustedGradeValue", QString());
    }
    // At most four lines are shown: six non-empty lines give 4, and the last two are dropped. All
    // four labels always get an entry, so a label past the count is cleared.
    out.adjustmentLinesShown = static_cast<int>(std::min<qsizetype>(lines.size(), 4));
    for (int i = 0; i < 4; ++i)
        out.texts.push_back(
            {QStringLiteral("lblAdjusted%1Value").arg(i), i < out.adjustmentLinesShown ? lines[i] : QString()});

    set("lblResolution", in.resolutionRed ? QStringLiteral("N/A") : in.resolutionText);
    set("lblCirtificateNumber", in.certificateNumber);
    set("lblDate", CertificateDate(in.startUpDate));
    set("lblPath", in.imageName);
    set("lblDimensionsMMHorizontalValue", FormatLabelNumber(p.lblHorizMM, QStringLiteral("###.00")));
    set("lblDimensionsMMVerticalValue", FormatLabelNumber(p.lblVertMM, QStringLiteral("###.00")));
    set("txtUserNotes", in.notes);
    return out;
}

shell::CommandChanges CertificateOpenChanges() {
    using shell::Look;
    shell::CommandChanges out;
    // The image commands are listed twice. This pass turns them off and keeps their look. The next
    // pass leaves their enabled state unset and gives them look G.
    for (const char* name : {"Image2", "txtNotes", "imgOpen", "imgReload", "imgPaste"})
        out.push_back({QString::fromLatin1(name), false, std::nullopt, Look::Keep});
    for (const char* name : {"imgOpen", "imgReload", "imgPaste"})
        out.push_back({QString::fromLatin1(name), std::nullopt, std::nullopt, Look::G});
    for (const char* name : {"mnuFile", "mnuEdit", "mnuView", "mnuCoversAndSheets"})
        out.push_back({QString::fromLatin1(name), false, std::nullopt, Look::Keep});
    return out;
}

shell::CommandChanges CertificateClosedChanges(bool mainWindowLocked) {
    using shell::Look;
    shell::CommandChanges out;
    // With the main window locked, the empty list re-enables nothing.
    if (mainWindowLocked) return out;
    for (const char* name : {"Image2", "txtNotes"})
        out.push_back({QString::fromLatin1(name), true, std::nullopt, Look::Keep});
    // Re-enabled image commands take look N, in place of the G look given when the sheet opened.
    for (const char* name : {"imgOpen", "imgReload", "imgPaste"})
        out.push_back({QString::fromLatin1(name), true, std::nullopt, Look::N});
    for (const char* name : {"mnuFile", "mnuEdit", "mnuView", "mnuCoversAndSheets"})
        out.push_back({QString::fromLatin1(name), true, std::nullopt, Look::Keep});
    return out;
}

QStringList NothingToPrintLines() {
    return {QStringLiteral("Nothing to Print!"), QStringLiteral("You must click on the 'ReCalculate' icon on the"),
            QStringLiteral("toolbar to grade it before you can print a certificate")};
}

}  // namespace orv::adjustments
