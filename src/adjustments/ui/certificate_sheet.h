#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "adjustments/certificate.h"
#include "adjustments/certificate_layout.h"

class QPainter;
class QScreen;
class QScrollArea;

namespace orv {
struct Session;
}

namespace orv::adjustments::ui {

// The certificate sheet "Print Preview": a window laid out as the printed page, shown at 50, 75 or 100 % of its
// design size with every control and font scaled alike, and printed from there at 100 %.
class PrintHolding : public QWidget {
    Q_OBJECT
public:
    // Builds the controls at design size and takes their geometry (CaptureControlGeometry).
    PrintHolding(Session& session, QWidget* parent);
    ~PrintHolding() override;

    // The filled texts; an adjustment line is shown when it has a text.
    void setTexts(const CertificateTexts& texts);
    // imgSource and imgMarkup, fitted by the size of the measured picture.
    void setPictures(const QImage& source, const QImage& markup, QSize measured);
    // The picture imgSource or imgMarkup shows.
    QImage picture(const QString& name) const;

    // Lays the window out for PreviewZoom and shows it.
    void zoomSize();
    void ResizeTheControls();
    void FitHoldingSource();
    void FitHoldingMarkup();
    // A Combo1 entry was chosen.
    void SetPreviewZoom(const QString& entry);
    // cmdPrint: printer choice, then the sheet at 100 % with the paper fonts, printed.
    void PrintCertificateSheet();
    // Draws the sheet as it shows now into a page's printable rectangle: at its true size, or smaller when it does
    // not fit, keeping its proportions, centred at the top.
    void paintPage(QPainter& painter, const QRectF& printable);

    // The outer size at 100 %, pixels.
    QSizeF designSize() const { return design_; }
    // The sheet's outer size at the zoom on show: its page and the window's frame. The window itself is that large
    // where the screen's work area has room, and else fits the work area and scrolls.
    QSize sheetOuterSize() const;
    double PreviewHeightRatio() const { return heightRatio_; }
    double PreviewWidthRatio() const { return widthRatio_; }

    // How a modal window is shown (the printer choice).
    std::function<void(QDialog&)> runModal;
    // Runs work that lets window events run with a close of the main window held till its end (the grading
    // services' run); without it the work just runs.
    std::function<void(const std::function<void()>&)> holdClose;
    // The number on the sheet, for the print job's name.
    QString certificateNumber;

signals:
    // The window closed (RestoreMainAfterPreview follows).
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct ControlGeometry {
        QString name;  // empty for a control the sheet takes no geometry of
        QRect rect;
    };
    void FitHolding(const QString& name);
    static QFont fontFor(const QWidget* control, const SheetControl& design, double size);
    void applyFont(QWidget* control, const SheetControl& design, double size);
    // The notes box shows whole lines only; the line under it says how many lines the page leaves out.
    void FitNotes();
    void FitLabelToText(QWidget* control, const SheetControl& design);
    void KeepValuesClearOfCaptions();
    void setPrintVisible(bool visible);
    void finishPrint(const QString& printer);
    // The PDF file to print into, asked for; nothing when cancelled. A name typed without ".pdf" gets it, and a file
    // of that name is replaced only when the user says so.
    std::optional<QString> choosePdfFile();
    void layOutForZoom();
    // The page at the outer size `outer`, in a window of that size or, where the screen has less room, one that
    // fits its work area.
    void fitWindow(QSize outer);
    QScreen* placingScreen() const;
    // Runs `work` with every close held till its end: the sheet's own (its close box, a grading run unloading it)
    // and, through holdClose, the main window's. The sheet may be gone when this returns.
    void whileBusy(const std::function<void()>& work);

    Session& session_;
    QScrollArea* view_ = nullptr;
    QWidget* page_ = nullptr;  // the sheet's controls
    QSizeF design_;
    std::vector<ControlGeometry> ControlGeometryTable;
    double heightRatio_ = 1;
    double widthRatio_ = 1;
    QSize measured_;
    bool placed_ = false;
    bool closed_ = false;
    int busy_ = 0;
    int notesLeftOut_ = 0;  // lines of the notes the printed page has no room for
    bool closeAsked_ = false;
};

}  // namespace orv::adjustments::ui
