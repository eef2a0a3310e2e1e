/*
 * Brings a picture into the shell from the open dialog, the clipboard or the drop box, reloads the
 * one on show, and saves the work pictures from the File menu. Each source asks
 * ConfirmEndRapidProcess before the current picture is touched. Once a picture is taken, the
 * source clears the previous picture's markup window, grade adjustments and adjustments file. It
 * records the path and name in ShellState and passes the path to ctx.ProcessEachOne, which is only
 * called when set. The refusals of LoadWorkImage are shown as information boxes.
 */
#include "shell/image_sources.h"

#include <QDir>
#include <QFileInfo>

#include "platform/bmp_file.h"
#include "platform/file_chooser.h"
#include "platform/image_file.h"
#include "shell/picture_save.h"
#include "shell/rapid_process.h"
#include "shell/services.h"
#include "shell/source_prompts.h"
#include "shell/workspace_ops.h"

namespace orv::shell {

namespace {

// The File menu's saves offer BMP only.
const QString kMenuSaveFilter = QStringLiteral("Graphic Files (*.bmp)|*.bmp");

// The bordered pictures keep the scale of the file they came from; its resolution goes with them when known.
Dpi FileResolution(const SourceContext& ctx) {
    // An unusable header gives a zero Dpi, which SaveImageWithDialog writes as no resolution.
    return ctx.sources.ImageDpiUsable ? ctx.sources.ImageDpi : Dpi{};
}

platform::FileDialogRequest OpenRequest(const SourceContext& ctx) {
    platform::FileDialogRequest r;
    r.title = QStringLiteral("Load Image");
    r.initialFolder = DialogStartFolder(ctx.session);
    r.filter = OpenImageFilter();
    r.mustExist = true;
    return r;
}

void TellRefusal(SourceContext& ctx, const ImageRefusal& refusal) {
    Tell(ctx, refusal.title, refusal.lines, platform::PromptIcon::Information);
}

// A dropped file is offered to the grading run only when its name carries one of the two picture suffixes.
bool HasPictureName(const QString& name) {
    // The suffix is matched anywhere in the name. "SCAN.JPG" and "a.bmp.bak" pass, while
    // "photo.jpeg" fails because it holds ".JPE" and not ".JPG".
    const QString upper = name.toUpper();
    return upper.contains(QLatin1String(".BMP")) || upper.contains(QLatin1String(".JPG"));
}

// Clears both the adjustments window and the file it leaves behind.
void ResetAdjustments(SourceContext& ctx) {
    ctx.windows.ResetGradeAdjustments();
    DeleteAdjGradeFile(ctx.session.paths);
}

}  // namespace

QString OpenImageFilter() {
    return QStringLiteral("Graphic Files (*.bmp;*.jpg)|*.bmp;*.jpg");
}

QString ClipboardImagePath(const ProgramPaths& paths) {
    return paths.outputFile(QStringLiteral("temp.bmp"));
}

void DeleteAdjGradeFile(const ProgramPaths& paths) {
    QDir folder(paths.programFolder);
    // Lists and compares each name, so "AdjGrade.txt" and "ADJGRADE.TXT" are both removed,
    // whatever the case of the name on disk.
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (name.compare(QLatin1String("adjgrade.txt"), Qt::CaseInsensitive) == 0) folder.remove(name);
    }
}

void OpenImageFile(SourceContext& ctx) {
    ShellState& shell = ctx.session.shell;
    // Cleared before the question, so it stays off even when the user declines or cancels the
    // dialog.
    shell.CoversMode = false;
    if (!ConfirmEndRapidProcess(ctx)) return;
    auto* chooser = ctx.session.services.fileChooser;
    if (!chooser) {
        Tell(ctx, QString(), {QStringLiteral("Error Loading ")}, platform::PromptIcon::None);
        return;
    }
    const auto chosen = chooser->openFile(OpenRequest(ctx));
    // A cancelled dialog returns here, before any picture state changes.
    if (!chosen || chosen->isEmpty()) return;
    // Adjustments, path and markup window go before the load. A refused file therefore still
    // leaves them reset and the chosen path recorded.
    ResetAdjustments(ctx);
    shell.CurrentImagePath = *chosen;
    ctx.windows.UnloadMarkupWindow();
    ctx.windows.ProcessPendingEvents();
    shell.CurrentImageName = QFileInfo(*chosen).fileName();
    // The callback lets the windows repaint while the file decodes. A refusal disables the image
    // commands and skips the grading run.
    if (const auto refusal = LoadWorkImage(ctx.session.workspace, shell.CurrentImagePath, shell.CurrentImageName,
                                           [&] { ctx.windows.RepaintWindows(); })) {
        TellRefusal(ctx, *refusal);
        ctx.windows.DisableImageCommands();
        return;
    }
    if (ctx.ProcessEachOne) ctx.ProcessEachOne(shell.CurrentImagePath);
}

void PasteImage(SourceContext& ctx, const QImage& clipboardPicture) {
    ShellState& shell = ctx.session.shell;
    // A null picture, or one with no width or no height, is refused before any question.
    if (clipboardPicture.isNull() || clipboardPicture.width() <= 0 || clipboardPicture.height() <= 0) {
        Tell(ctx, QString(), {QStringLiteral("Clipboard Empty or Invalid Image")}, platform::PromptIcon::None);
        return;
    }
    // Refused before anything is written or changed, as an opened file of that size is.
    if (!platform::PictureSizeAllowed(clipboardPicture.size())) {
        TellRefusal(ctx, TooLargeImage(QStringLiteral("The ") + ClipboardImageName(), clipboardPicture.size()));
        return;
    }
    // Ask before anything of the current picture changes: declining keeps it all.
    if (!ConfirmEndRapidProcess(ctx)) return;
    const QString path = ClipboardImagePath(ctx.session.paths);
    // Creates the output folder, in case it does not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    // Written with 0 pixels per metre: a clipboard picture has no resolution, so the box turns red.
    QString error;
    // Zero in both directions marks the file as having no resolution.
    if (!platform::WriteBmp24(clipboardPicture, path, 0, 0, &error)) {
        Tell(ctx, QStringLiteral("Clipboard Image"),
             {QStringLiteral("The Clipboard Image can't be saved to %1").arg(QDir::toNativeSeparators(path)), error},
             platform::PromptIcon::Critical);
        return;
    }
    // The pasted picture goes straight into picOvlHolding, besides the file written above.
    ctx.session.workspace.picOvlHolding.setPicture(clipboardPicture);
    shell.CurrentImagePath = path;
    shell.CurrentImageName = ClipboardImageName();
    shell.CoversMode = false;
    ResetAdjustments(ctx);
    shell.ManualMarkup = false;
    ctx.windows.UnloadMarkupWindow();
    // Asked again for every paste unless the preference turns the warning off.
    shell.ShowClipboardWarning = !shell.prefs.ClipboardWarningOff;
    if (ctx.ProcessEachOne) ctx.ProcessEachOne(path);
    // Refreshes the tool box icons after the run, when the tool box is loaded.
    if (ctx.windows.IsToolBoxLoaded()) ctx.windows.ToolBoxEnableIcons();
}

void DropImageFiles(SourceContext& ctx, const QStringList& paths) {
    ShellState& shell = ctx.session.shell;
    if (paths.isEmpty()) return;
    // The first pass checks every name before the question. One bad name refuses the whole drop,
    // and nothing is loaded.
    for (const QString& path : paths) {
        if (!HasPictureName(QFileInfo(path).fileName())) {
            Tell(ctx, QStringLiteral("Critical Error!"), {QStringLiteral("Invalid Image Format")},
                 platform::PromptIcon::Critical);
            return;
        }
    }
    if (!ConfirmEndRapidProcess(ctx)) return;
    QStringList accepted;
    // The second pass loads each file. Each refused file gets its own box, and only the files that
    // load are kept.
    for (const QString& path : paths) {
        if (const auto refusal = LoadWorkImage(ctx.session.workspace, path, QFileInfo(path).fileName(),
                                               [&] { ctx.windows.RepaintWindows(); }))
            TellRefusal(ctx, *refusal);
        else
            accepted << path;
    }
    // When every file was refused, the previous picture's state is left untouched.
    if (accepted.isEmpty()) return;

    // A picture is taken: now the previous one's state goes.
    ctx.windows.UnloadMarkupWindow();
    shell.CoversMode = false;
    ResetAdjustments(ctx);
    ctx.session.grading.GradingCompleted = false;
    shell.RapidProcessActive = false;
    ctx.sources.DropBoxCaption = RapidProcessCaption(0, 0);
    ctx.windows.DropBoxCaptionChanged(ctx.sources.DropBoxCaption);
    ctx.session.workspace.ScanPixel = {};
    shell.RapidProcessIndex = 0;

    // A single picture becomes a one-entry list with both arrows hidden. Several pictures start a
    // Rapid Process session.
    if (accepted.size() == 1) {
        shell.RapidProcessList = accepted;
        ctx.windows.ShowNextArrow(false);
        ctx.windows.ShowPreviousArrow(false);
        shell.CurrentImageName = QFileInfo(accepted.front()).fileName();
        ctx.windows.EnableMainCommands();
    } else {
        StartRapidProcess(ctx, accepted);
    }
    // The index is 0 while the first picture is graded, then 1. It points past the picture on
    // show, so after a drop of three files ReloadImage grades entry 0.
    shell.RapidProcessIndex = 0;
    shell.CurrentImagePath = shell.RapidProcessList.front();
    if (ctx.ProcessEachOne) ctx.ProcessEachOne(shell.CurrentImagePath);
    shell.RapidProcessIndex = 1;
    shell.ManualMarkup = false;
}

void ReloadImage(SourceContext& ctx) {
    ShellState& shell = ctx.session.shell;
    ctx.windows.UntickZoom();
    ctx.windows.UnloadMarkupWindow();
    ctx.windows.UnloadSourceWindow();
    // The picture on show sits one before RapidProcessIndex. An inactive session, or an index
    // outside the list, falls through to the current path.
    const int onShow = shell.RapidProcessIndex - 1;
    if (shell.RapidProcessActive && onShow >= 0 && onShow < shell.RapidProcessList.size()) {
        if (ctx.ProcessEachOne) ctx.ProcessEachOne(shell.RapidProcessList.at(onShow));
        return;
    }
    // The file must still exist. A pasted picture reloads from temp.bmp while that file is there.
    if (!shell.CurrentImagePath.isEmpty() && QFileInfo(shell.CurrentImagePath).isFile()) {
        if (ctx.ProcessEachOne) ctx.ProcessEachOne(shell.CurrentImagePath);
        return;
    }
    // A pasted picture is named without the word "file", since it has no file of its own.
    const QString text = shell.CurrentImageName == ClipboardImageName()
                             ? QStringLiteral("The %1 can't be found").arg(shell.CurrentImageName)
                             : QStringLiteral("The file %1 can't be found").arg(shell.CurrentImageName);
    Tell(ctx, QStringLiteral("Missing File"), {text}, platform::PromptIcon::Information);
}

void SaveSourceImageFromMenu(SourceContext& ctx) {
    // Saves picTemp, the source picture, with the BMP-only filter and the opened file's
    // resolution.
    SaveImageWithDialog(ctx.session, ctx.session.workspace.picTemp.picture(), kMenuSaveFilter, FileResolution(ctx));
}

void SaveMarkUpImageFromMenu(SourceContext& ctx) {
    // The same for picImage, the markup picture.
    SaveImageWithDialog(ctx.session, ctx.session.workspace.picImage.picture(), kMenuSaveFilter, FileResolution(ctx));
}

}  // namespace orv::shell
