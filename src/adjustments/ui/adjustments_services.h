#pragma once

#include <QPointer>
#include <functional>

class QDialog;

namespace orv {
struct Session;
}

namespace orv::adjustments::ui {

class AdjustmentsHost;
class NewGradeAdjustments;
class PrintHolding;

// The grade adjustments and the certificate as the main window's commands and the picture sources reach them. It
// owns the adjustments window while it is open and the certificate sheet while it is shown.
class AdjustmentsServices {
public:
    AdjustmentsServices(Session& session, AdjustmentsHost& host);
    ~AdjustmentsServices();
    AdjustmentsServices(const AdjustmentsServices&) = delete;
    AdjustmentsServices& operator=(const AdjustmentsServices&) = delete;

    // Edit > Open Grade Adjustments and the picture Image2: the adjustments window, modal, while the markup window
    // is loaded; nothing otherwise.
    void OpenGradeAdjustments();
    // The toolbar picture imgPrintCertificate: the certificate number, then the sheet at 75 %.
    void FillCertificate();

    // A newly opened, dropped, pasted or batch picture: the adjustments window unloaded and the choice cleared
    // ("Adjusted Grade" empty, AdjustmentsActive false, "AdjGrade.txt" deleted), without loading the window.
    void ResetGradeAdjustments();
    // A covers-and-sheets picture: AdjustmentsActive false; the choice stays on file.
    void ClearAdjustmentsActive();
    // A grading run starts: the certificate sheet closes (and gives the main window back).
    void UnloadCertificatePreview();
    // Shutdown.
    void UnloadAll();

    NewGradeAdjustments* adjustmentsWindow() const;
    PrintHolding* certificateWindow() const;

    // How a modal window is shown: exec() in the program; tests open it without blocking and drive it.
    std::function<void(QDialog&)> runModal;

private:
    void ApplyExit(const QStringList& chosen);
    void RestoreMainAfterPreview();
    void showModal(QDialog& dialog);

    Session& session_;
    AdjustmentsHost& host_;
    QPointer<NewGradeAdjustments> adjustments_;
    QPointer<PrintHolding> certificate_;
};

}  // namespace orv::adjustments::ui
