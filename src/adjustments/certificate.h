#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QStringList>

#include "grading/result_panel.h"
#include "shell/command_state.h"

// Filling the certificate sheet from the result panel: every rule that turns what the main window shows into what
// the sheet shows.
namespace orv::adjustments {

struct CertificateInputs {
    grading::ResultPanel panel;  // the main window's result labels
    QString balanceCaption;      // the caption of its lblBalance ("Balance V/H")
    bool adjustmentsActive = false;
    QStringList adjustmentLines;  // "AdjGrade.txt"
    QString resolutionText;       // txtResolution
    bool resolutionRed = false;   // the picture's header gave no resolution
    QString certificateNumber;    // as issued
    QDate startUpDate;
    QString imageName;  // CurrentImageName
    QString notes;      // txtNotes
};

// The sheet's filled texts by control name, and how many of the four adjustment lines are shown.
struct CertificateTexts {
    QList<QPair<QString, QString>> texts;
    int adjustmentLinesShown = 0;

    QString text(const QString& name) const;
};

CertificateTexts FillCertificateTexts(const CertificateInputs& in);

// One centering figure and its words from two side percentages (texts of whole numbers): the smaller over the larger
// times 100, rounded halves to even. Equal sides (both 0 too) give "100" and "Centered"; a side that is no number
// gives two empty texts.
struct CenteringWords {
    QString figure;
    QString words;
    friend bool operator==(const CenteringWords&, const CenteringWords&) = default;
};
CenteringWords HorizontalCentering(const QString& left, const QString& right);
CenteringWords VerticalCentering(const QString& top, const QString& bottom);

// "MMMM DD, YYYY" in the locale's month names: "March 05, 2024".
QString CertificateDate(const QDate& date, const QLocale& locale = QLocale());

// A number label's text in a format pattern ("00.#0", "###.00"); an empty label, or one that holds no number,
// stays as it is.
QString FormatLabelNumber(const QString& text, const QString& pattern);

// The main window while the sheet is open (its inputs out of reach) and after it closed, as settings to apply after
// DisableImageCommands and after EnableMainCommands respectively. A locked main window gets nothing back.
shell::CommandChanges CertificateOpenChanges();
shell::CommandChanges CertificateClosedChanges(bool mainWindowLocked);

// The refusal for a covers-and-sheets picture that was never recalculated.
inline const QString kNothingToPrintTitle = QStringLiteral("Nothing To Print");
QStringList NothingToPrintLines();

}  // namespace orv::adjustments
