#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "shell/command_state.h"

class QWidget;

namespace orv::adjustments::ui {

// What the grade adjustments and the certificate need of the main window and the other windows. The grading
// services answer it in the program.
class AdjustmentsHost {
public:
    virtual ~AdjustmentsHost() = default;

    // The main window, owner of the adjustments and certificate windows; null before it exists.
    virtual QWidget* MainWindowWidget() const = 0;
    virtual bool IsMarkupLoaded() const = 0;
    // A data file could not be decoded or encoded: LockMainWindow and "Display Settings" off.
    virtual void LockMainWindowAfterDataFileFailure() = 0;

    // The result panel shows the grading state's labels; the grade scale shows a grade.
    virtual void ShowResultPanel() = 0;
    virtual void ScaleAdjustedGrade(int16_t grade) = 0;

    // What the certificate reads of the main window: the resolution box, whether it is red, and the notes.
    virtual QString ResolutionBoxText() const = 0;
    virtual bool ResolutionBoxRed() const = 0;
    virtual QString NotesText() const = 0;

    // The windows the certificate hides while it is open; null when not loaded.
    virtual QWidget* ToolBoxWindow() const = 0;
    virtual QWidget* MarkupWindowWidget() const = 0;
    virtual QWidget* SourceWindowWidget() const = 0;

    // Command state of the main window.
    virtual void EnableMainCommands() = 0;
    virtual void DisableImageCommands() = 0;
    virtual void ApplyToMainWindow(const shell::CommandChanges& changes) = 0;
    virtual void SetBusyPointer(bool busy) = 0;
    virtual void BringMainWindowForward() = 0;
    // Runs work that lets window events run as a grading run does: no run starts and a close of the main window is
    // held meanwhile; the held close comes from the event loop afterwards.
    virtual void HoldCloseWhile(const std::function<void()>& work) = 0;
};

}  // namespace orv::adjustments::ui
