/*
 * Opens the adjustments window and the certificate sheet for the main window, and hands the main
 * window back when they go. Each window is held in a QPointer, so a deleted window reads as null.
 * Each is created on demand, only when none is already held. A choice is applied from the window's
 * adjustmentsChosen signal, and the main window is given back from the sheet's unloaded signal.
 * UnloadAll cuts that second link before deleting the sheet.
 */
#include "adjustments/ui/adjustments_services.h"

#include <QDialog>
#include <QWidget>

#include "adjustments/certificate.h"
#include "adjustments/certificate_number.h"
#include "adjustments/chosen_adjustments.h"
#include "adjustments/ui/adjustments_host.h"
#include "adjustments/ui/adjustments_window.h"
#include "adjustments/ui/certificate_sheet.h"
#include "platform/prompter.h"
#include "shell/screens/ui/window_follower.h"
#include "shell/session.h"

namespace orv::adjustments::ui {

AdjustmentsServices::AdjustmentsServices(Session& session, AdjustmentsHost& host) : session_(session), host_(host) {}

AdjustmentsServices::~AdjustmentsServices() {
    UnloadAll();
}

NewGradeAdjustments* AdjustmentsServices::adjustmentsWindow() const {
    return adjustments_;
}

PrintHolding* AdjustmentsServices::certificateWindow() const {
    return certificate_;
}

// With exec() this returns only after the dialog has finished, so by then the window's done() has
// already applied the choice.
void AdjustmentsServices::showModal(QDialog& dialog) {
    if (runModal)
        runModal(dialog);
    else
        dialog.exec();
}

void AdjustmentsServices::OpenGradeAdjustments() {
    // While a window is held, the command does nothing, so a second command cannot stack a second
    // modal window.
    if (!host_.IsMarkupLoaded() || adjustments_) return;
    auto* window = new NewGradeAdjustments(session_, host_.MainWindowWidget());
    adjustments_ = window;
    // The window is the connection context, so both connections end with it and never call into a
    // deleted window.
    QObject::connect(window, &NewGradeAdjustments::adjustmentsChosen, window,
                     [this](const QStringList& chosen) { ApplyExit(chosen); });
    QObject::connect(window, &QDialog::finished, window, [this, window] {
        // The pointer is cleared only while it still names this window, so a newer window is not
        // forgotten.
        if (adjustments_ == window) adjustments_ = nullptr;
        window->deleteLater();
    });
    // A catalog that fails to decode still opens the window, empty; its close then hands nothing
    // over because done() checks the load flag.
    if (!window->LoadAdjustmentCatalog()) host_.LockMainWindowAfterDataFileFailure();
    // The window's own follower keeps it on the screen and off the border between two monitors, and writes the
    // window position file after each snap.
    shell::screens::ui::WindowFollower::Ensure(window, session_, QStringLiteral("Adjustments"),
                                               &shell::screens::ScreensState::AdjustmentsWindowMonitor);
    showModal(*window);
}

void AdjustmentsServices::ApplyExit(const QStringList& chosen) {
    const AppliedAdjustments applied = ApplyChosenAdjustments(session_, chosen);
    // The panel is refreshed for either outcome, but the scale moves only when adjustments are
    // active; with none chosen it keeps its marker.
    host_.ShowResultPanel();
    if (applied.active) host_.ScaleAdjustedGrade(applied.scaleGrade);
}

void AdjustmentsServices::ResetGradeAdjustments() {
    // The open window closes without emitting adjustmentsChosen, so its old choice cannot be
    // written back after the clear that follows.
    if (adjustments_) adjustments_->UnloadWithoutApplying();
    ClearGradeAdjustments(session_);
    host_.ShowResultPanel();
}

void AdjustmentsServices::ClearAdjustmentsActive() {
    // Only the flag changes; "AdjGrade.txt" and the Adjusted Grade label are left as they are.
    session_.adjustments.AdjustmentsActive = false;
}

void AdjustmentsServices::FillCertificate() {
    Session& s = session_;
    // The picture takes its normal look back from its pressed one, whatever follows.
    host_.ApplyToMainWindow({{QStringLiteral("imgPrintCertificate"), std::nullopt, std::nullopt, shell::Look::N}});
    // Only one sheet at a time: a second click just restores the picture's look.
    if (certificate_) return;
    // In covers mode a certificate is given only after the user has recalculated; otherwise the
    // box says there is nothing to print.
    if (s.shell.CoversMode && !s.grading.UserRecalculated) {
        if (auto* p = s.services.prompter) p->information(kNothingToPrintTitle, NothingToPrintLines());
        return;
    }
    // The number comes first: a counter that cannot be read or stored issues no certificate and opens no sheet.
    const IssuedCertificateNumber issued = IssueCertificateNumber(s);
    // Only a codec failure locks the main window; a damaged or exhausted counter has already shown
    // its own box and leaves the window usable.
    if (issued.failure == CertificateNumberFailure::Codec) host_.LockMainWindowAfterDataFileFailure();
    if (issued.failure != CertificateNumberFailure::None) return;

    // These windows are shown again by RestoreMainAfterPreview when the sheet unloads.
    for (QWidget* w : {host_.ToolBoxWindow(), host_.MarkupWindowWidget(), host_.SourceWindowWidget()})
        if (w) w->hide();

    auto* sheet = new PrintHolding(s, host_.MainWindowWidget());
    certificate_ = sheet;
    // The sheet opens its own dialogs the way this class does, so a test's runModal reaches them
    // too.
    sheet->runModal = [this](QDialog& dialog) { showModal(dialog); };
    sheet->holdClose = [this](const std::function<void()>& work) { host_.HoldCloseWhile(work); };
    sheet->certificateNumber = issued.number;
    QObject::connect(sheet, &PrintHolding::unloaded, sheet, [this] { RestoreMainAfterPreview(); });

    CertificateInputs in;
    in.panel = s.grading.panel;
    // An empty balance label gives the caption "Balance V/H".
    in.balanceCaption =
        s.grading.panel.lblBalance.isEmpty() ? QStringLiteral("Balance V/H") : s.grading.panel.lblBalance;
    in.adjustmentsActive = s.adjustments.AdjustmentsActive;
    // The adjustment lines come from "AdjGrade.txt", and only while adjustments are active.
    if (in.adjustmentsActive) in.adjustmentLines = ReadAdjustmentListFile(s.paths);
    in.resolutionText = host_.ResolutionBoxText();
    in.resolutionRed = host_.ResolutionBoxRed();
    in.certificateNumber = issued.number;
    in.startUpDate = s.shell.StartUpDate;
    in.imageName = s.shell.CurrentImageName;
    in.notes = host_.NotesText();
    sheet->setTexts(FillCertificateTexts(in));

    // The busy pointer spans the disabling of commands, the pictures and the first zoom.
    host_.SetBusyPointer(true);
    host_.DisableImageCommands();
    host_.ApplyToMainWindow(CertificateOpenChanges());

    sheet->setPictures(s.workspace.picSource.picture(), s.workspace.picImage.picture(),
                       s.workspace.picImage.picture().size());
    s.adjustments.PreviewZoom = 0.75;
    sheet->zoomSize();
    host_.SetBusyPointer(false);
}

void AdjustmentsServices::RestoreMainAfterPreview() {
    if (QWidget* toolBox = host_.ToolBoxWindow()) toolBox->show();
    if (QWidget* markup = host_.MarkupWindowWidget()) markup->show();
    // The source window comes back only outside covers mode; in covers mode it stays hidden.
    if (QWidget* source = host_.SourceWindowWidget()) source->setVisible(!session_.shell.CoversMode);
    host_.EnableMainCommands();
    // All commands are enabled first, then the closed-sheet changes are applied, which depend on
    // MainWindowLocked.
    host_.ApplyToMainWindow(CertificateClosedChanges(session_.shell.MainWindowLocked));
    host_.BringMainWindowForward();
}

void AdjustmentsServices::UnloadCertificatePreview() {
    if (certificate_) certificate_->close();
}

void AdjustmentsServices::UnloadAll() {
    // UnloadWithoutApplying runs done(), whose finished handler normally clears adjustments_ and
    // schedules deleteLater; the delete below runs only when the pointer is still set.
    if (adjustments_) adjustments_->UnloadWithoutApplying();
    if (adjustments_) delete adjustments_.data();
    if (certificate_) {
        // Shutdown: nothing is given back to a main window that is going.
        QObject::disconnect(certificate_, &PrintHolding::unloaded, nullptr, nullptr);
        delete certificate_.data();
    }
}

}  // namespace orv::adjustments::ui
