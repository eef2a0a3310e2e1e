#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

#include "shell/image_sources_state.h"
#include "shell/session.h"

namespace orv::shell {

// What the picture sources ask of the windows (main window, markup and source-picture windows, tool box, grade
// adjustments). The main window implements it; every default does nothing, so an implementation overrides what it
// has.
class SourceWindows {
public:
    virtual ~SourceWindows() = default;

    // Unload the markup window (OvlMarkUp) when it is loaded.
    virtual void UnloadMarkupWindow() {}
    // Unload the source-picture window (QelFeatures) when it is loaded.
    virtual void UnloadSourceWindow() {}
    // Empty the two lists of the grade adjustments window and unload it, which clears the adjusted grade, and
    // AdjustmentsActive := false. ("AdjGrade.txt" is deleted by the sources themselves.)
    virtual void ResetGradeAdjustments() {}
    // AdjustmentsActive := false without touching the adjustments window (the covers loader).
    virtual void ClearAdjustmentsActive() {}
    // Command-state routines of the main window.
    virtual void DisableImageCommands() {}
    virtual void EnableMainCommands() {}
    // The tool box: whether it is loaded, unloading it, and its cmdEnableIcons_Click.
    virtual bool IsToolBoxLoaded() const { return false; }
    virtual void UnloadToolBox() {}
    virtual void ToolBoxEnableIcons() {}
    // Status panels 3 and 5 with "Processing...Please Wait", or emptied and hidden.
    virtual void ShowProcessing(bool /*on*/) {}
    // Let pending window events run.
    virtual void ProcessPendingEvents() {}
    // Let the windows repaint while a picture file decodes; what the user types or clicks waits.
    virtual void RepaintWindows() {}
    // Untick the hidden "Zoom In" box cbZoom.
    virtual void UntickZoom() {}
    // Covers/Sheets > "Adjust Image" (mnuAdjustImage).
    virtual void SetAdjustImageEnabled(bool /*enabled*/) {}
    // The toolbar picture imgReload, with its normal or grey look.
    virtual void SetReloadEnabled(bool /*enabled*/) {}
    // The two arrows of the drop box: imgRP (next) and imgRPPrevious.
    virtual void ShowNextArrow(bool /*visible*/) {}
    virtual void ShowPreviousArrow(bool /*visible*/) {}
    // Edit > "Cancel Rapid Process" (mnuCancelRapidProcess).
    virtual void SetCancelRapidProcessEnabled(bool /*enabled*/) {}
    // The caption of the frame Frame9 changed (ImageSourceState::DropBoxCaption holds it).
    virtual void DropBoxCaptionChanged(const QString& /*caption*/) {}
};

// Everything a source works with: the session (shell state, workspace, paths, prompter and file chooser), the
// source state, the windows, and the grading run, which reports its own failures.
struct SourceContext {
    Session& session;
    ImageSourceState& sources;
    SourceWindows& windows;
    std::function<void(const QString& path)> ProcessEachOne;
};

// The filter of the open dialogs, as the program writes it.
QString OpenImageFilter();
// "outputfiles/temp.bmp" in the program folder: the pasted picture. The grading run knows a pasted picture by it.
QString ClipboardImagePath(const ProgramPaths& paths);
// The display name of a pasted picture.
inline QString ClipboardImageName() {
    return QStringLiteral("Clipboard Image");
}

// File > Open Image File, imgOpen, Ctrl+O.
void OpenImageFile(SourceContext& ctx);

// Edit > Paste Image From Clipboard, imgPaste, Ctrl+V. `clipboardPicture` is the clipboard's picture, null when it
// offers none. The end-of-session question comes first: declining it changes nothing.
void PasteImage(SourceContext& ctx, const QImage& clipboardPicture);

// Files dropped on the Image Drop Box; `paths` are the dropped local files in the order of the drop, empty when the
// drop held no file list. Nothing of the previous picture is torn down unless a picture is taken.
void DropImageFiles(SourceContext& ctx, const QStringList& paths);

// File > Reload Image, imgReload, Ctrl+I; also the tool box and the grading run after a failed magic button.
void ReloadImage(SourceContext& ctx);

// File > Save Source Image (picTemp) and File > Save MarkUp Image (picImage): the "Save Image" dialog, then the
// picture written as SaveImageWithDialog says (a cancel does nothing, a failed write is reported).
void SaveSourceImageFromMenu(SourceContext& ctx);
void SaveMarkUpImageFromMenu(SourceContext& ctx);

// Deletes "AdjGrade.txt" from the program folder, whatever the letter case of its name there.
void DeleteAdjGradeFile(const ProgramPaths& paths);

}  // namespace orv::shell
