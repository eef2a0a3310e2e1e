/*
 * Tests the commands that bring a picture in for grading: opening through the file chooser,
 * dropping files, pasting a clipboard image, reloading, stepping through a Rapid Process session,
 * loading a cover and saving the work pictures. Each command gets a SourceContext that joins the
 * temporary session, the source state, a window double and the grading callback. A command first
 * asks or refuses through the prompter, then tears down the current picture's windows, and finally
 * passes one path to the callback. The window double logs teardown calls by name and keeps the
 * last value of each enable or visibility setter, so a test can check the order of effects and the
 * end state.
 */
#include "shell/image_sources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "picture_files.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "platform/image_file.h"
#include "shell/covers.h"
#include "shell/rapid_process.h"
#include "shell/resolution.h"
#include "support/session_fixture.h"

namespace orv::shell {
namespace {

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

// Teardown calls are appended to `calls` in the order made; setters store only their last value.
// `toolBoxLoaded` is set by the test and cleared by UnloadToolBox, so IsToolBoxLoaded reflects
// that unload.
class RecordingWindows : public SourceWindows {
public:
    QStringList calls;
    bool toolBoxLoaded = false;
    bool nextArrow = false;
    bool previousArrow = false;
    // Reload and cancel start enabled so a test can see a command turn them off.
    bool reloadEnabled = true;
    bool cancelEnabled = true;
    bool adjustImageEnabled = false;

    void UnloadMarkupWindow() override { calls << "UnloadMarkupWindow"; }
    void UnloadSourceWindow() override { calls << "UnloadSourceWindow"; }
    void ResetGradeAdjustments() override { calls << "ResetGradeAdjustments"; }
    void ClearAdjustmentsActive() override { calls << "ClearAdjustmentsActive"; }
    void DisableImageCommands() override { calls << "DisableImageCommands"; }
    void EnableMainCommands() override { calls << "EnableMainCommands"; }
    bool IsToolBoxLoaded() const override { return toolBoxLoaded; }
    void UnloadToolBox() override {
        calls << "UnloadToolBox";
        toolBoxLoaded = false;
    }
    void ToolBoxEnableIcons() override { calls << "ToolBoxEnableIcons"; }
    void ShowProcessing(bool on) override { calls << (on ? "ShowProcessing" : "HideProcessing"); }
    void UntickZoom() override { calls << "UntickZoom"; }
    void SetAdjustImageEnabled(bool enabled) override { adjustImageEnabled = enabled; }
    void SetReloadEnabled(bool enabled) override { reloadEnabled = enabled; }
    void ShowNextArrow(bool visible) override { nextArrow = visible; }
    void ShowPreviousArrow(bool visible) override { previousArrow = visible; }
    void SetCancelRapidProcessEnabled(bool enabled) override { cancelEnabled = enabled; }
};

// The drop box caption is copied when the grading callback runs, so it shows the "n of m" text
// current for that file.
struct Graded {
    QString path;
    QString caption;
};

class Sources : public ::testing::Test {
protected:
    void SetUp() override {
        session->services.prompter = &prompter;
        session->services.fileChooser = &chooser;
        // The chooser's initial folder is expected to come from this preference.
        session->shell.prefs.DefaultImageFolder = pictures.path();
    }

    // A valid BMP picture in the pictures folder.
    QString picture(const QString& name) { return file(name, orv::testing::BmpBytes(11811, 11811)); }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = pictures.filePath(name);
        // Files are written into the pictures folder, not the session folder, so the session only
        // sees the paths the commands are given.
        EXPECT_TRUE(orv::testing::WriteBytes(path, bytes));
        return path;
    }
    QStringList gradedPaths() const {
        QStringList out;
        for (const Graded& g : graded) out << g.path;
        return out;
    }
    // A Rapid Process session over the given files, first entry graded.
    void startSession(const QStringList& names) {
        QStringList paths;
        for (const QString& n : names) paths << picture(n);
        DropImageFiles(ctx, paths);
        // Only a drop of two or more good files starts a session; grades and prompts from the
        // start are then cleared so tests count only what follows.
        ASSERT_TRUE(session->shell.RapidProcessActive);
        graded.clear();
        prompter.clear();
    }
    ShellState& shell() { return session->shell; }

    orv::testing::TempSession session;
    QTemporaryDir pictures;
    platform::FakePrompter prompter;
    platform::FakeFileChooser chooser;
    ImageSourceState sources;
    RecordingWindows windows;
    QList<Graded> graded;
    // The grading step records the path and the caption shown at that moment; CoverLoading
    // replaces it to inspect state during the run.
    SourceContext ctx{session.get(), sources, windows, [this](const QString& path) {
                          graded.push_back({path, sources.DropBoxCaption});
                      }};
};

// The cases are plain text named .jpg, a BMP missing its last 7 bytes and a JPEG cut in half. Each
// one is refused with an information box after the windows are torn down, and its name still
// becomes the current image name.
TEST_F(Sources, OpenRefusesWhatIsNoPicture) {
    const QByteArray bmp = orv::testing::BmpBytes(0, 0, orv::testing::SmallPicture(30, 20));
    const QByteArray jpeg = orv::testing::JfifJpeg(1, 300, 300);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"stamp.jpg", "Dear collector, this is text."},
                 {"cut.bmp", bmp.left(bmp.size() - 7)},
                 {"cut.jpg", jpeg.left(jpeg.size() / 2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        windows.calls.clear();
        chooser.script({file(c.name, c.bytes)});
        OpenImageFile(ctx);
        ASSERT_EQ(prompter.count(), 1);
        EXPECT_EQ(prompter.last().title, "Invalid Image");
        EXPECT_EQ(prompter.last().text(), QStringLiteral("The file %1 is not a valid image").arg(c.name));
        EXPECT_EQ(prompter.last().icon, PromptIcon::Information);
        EXPECT_TRUE(windows.calls.contains("DisableImageCommands"));
        EXPECT_TRUE(windows.calls.contains("UnloadMarkupWindow"));
        EXPECT_TRUE(graded.isEmpty());
        EXPECT_EQ(shell().CurrentImageName, c.name);
    }
}

TEST_F(Sources, OpenAsksTheDialogAndGradesTheChosenFile) {
    shell().CoversMode = true;
    // Cancelled because no answer is scripted for the chooser.
    OpenImageFile(ctx);  // cancelled
    ASSERT_EQ(chooser.calls().size(), 1);
    const auto request = chooser.last().request;
    EXPECT_EQ(request.title, "Load Image");
    EXPECT_EQ(request.filter, "Graphic Files (*.bmp;*.jpg)|*.bmp;*.jpg");
    EXPECT_EQ(request.initialFolder, pictures.path());
    EXPECT_TRUE(request.mustExist);
    EXPECT_FALSE(shell().CoversMode);  // the only change a cancel leaves
    EXPECT_TRUE(windows.calls.isEmpty());

    file("AdjGrade.txt", "");
    // The adjustment file is copied into the session folder so the test can check that grading a
    // newly opened picture removes it.
    QFile::copy(pictures.filePath("AdjGrade.txt"), session.folder() + "/AdjGrade.txt");
    const QString path = picture("Scan 1.BMP");
    chooser.script({path});
    OpenImageFile(ctx);
    EXPECT_EQ(gradedPaths(), QStringList{path});
    EXPECT_EQ(shell().CurrentImagePath, path);
    EXPECT_EQ(shell().CurrentImageName, "Scan 1.BMP");
    EXPECT_TRUE(windows.calls.contains("ResetGradeAdjustments"));
    EXPECT_FALSE(QFile::exists(session.folder() + "/AdjGrade.txt"));
    EXPECT_TRUE(prompter.empty());
}

TEST_F(Sources, OpenDuringASessionDeclinedShowsNoDialog) {
    startSession({"a.bmp", "b.bmp"});
    // Declining the question leaves the session and its caption as they were, and the chooser is
    // never shown.
    prompter.script(PromptAnswer::No);
    OpenImageFile(ctx);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "Rapid Process Active");
    EXPECT_EQ(prompter.last().lines, (QStringList{"A Rapid Process session is active.",
                                                  "This will terminate the current Rapid Process session.",
                                                  "Do you wish to terminate the current Rapid Process (Y/N)"}));
    EXPECT_EQ(prompter.last().buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompter.last().icon, PromptIcon::None);
    EXPECT_TRUE(chooser.calls().isEmpty());
    EXPECT_TRUE(shell().RapidProcessActive);
    EXPECT_EQ(sources.DropBoxCaption, "Rapid Process 1 of 2");

    prompter.script(PromptAnswer::Yes);  // ending it: the dialog is shown (and cancelled here)
    OpenImageFile(ctx);
    // Answering Yes ends the session, resets the caption and hides the arrows before the chooser
    // opens.
    EXPECT_FALSE(shell().RapidProcessActive);
    EXPECT_EQ(sources.DropBoxCaption, "Image Drop Box");
    EXPECT_FALSE(windows.nextArrow);
    EXPECT_EQ(chooser.calls().size(), 1);
}

TEST_F(Sources, DropOfSeveralFilesStartsASortedSession) {
    const QString b = picture("B.bmp"), a = picture("a.bmp");
    // The files are sorted without regard to case: "a.bmp" comes before "B.bmp" even though 'B'
    // has a lower code than 'a'. The first file is graded with the 1-based caption "1 of 2".
    DropImageFiles(ctx, {b, a});
    ASSERT_EQ(graded.size(), 1);
    EXPECT_EQ(graded[0].path, a);
    EXPECT_EQ(graded[0].caption, "Rapid Process 1 of 2");
    EXPECT_TRUE(shell().RapidProcessActive);
    EXPECT_TRUE(windows.nextArrow && windows.previousArrow);
    EXPECT_FALSE(windows.reloadEnabled);
    EXPECT_EQ(shell().RapidProcessIndex, 1);
    EXPECT_EQ(shell().RapidProcessList, (QStringList{a, b}));

    NextRapidProcessImage(ctx);
    ASSERT_EQ(graded.size(), 2);
    EXPECT_EQ(graded[1].path, b);
    EXPECT_EQ(graded[1].caption, "Rapid Process 2 of 2");

    // Next on the last entry asks whether to end the session; No keeps it and grades nothing.
    prompter.script(PromptAnswer::No);
    NextRapidProcessImage(ctx);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "Last Image");
    EXPECT_EQ(prompter.last().lines,
              (QStringList{"Last Image", "Do you wish to end the Rapid Process Session (Y/N)?"}));
    EXPECT_TRUE(shell().RapidProcessActive);
    EXPECT_EQ(graded.size(), 2);

    prompter.script(PromptAnswer::Yes);
    // Yes ends the session: arrows hidden, reload enabled again and cancel disabled.
    NextRapidProcessImage(ctx);
    EXPECT_FALSE(shell().RapidProcessActive);
    EXPECT_EQ(sources.DropBoxCaption, "Image Drop Box");
    EXPECT_FALSE(windows.nextArrow || windows.previousArrow);
    EXPECT_TRUE(windows.reloadEnabled);
    EXPECT_FALSE(windows.cancelEnabled);
}

TEST_F(Sources, DropWithAFileOfAnotherFormatTakesNothing) {
    shell().CurrentImagePath = "/earlier/picture.bmp";
    const struct {
        QStringList names;
    } cases[] = {{{"a.bmp", "notes.txt"}}, {{"photo.jpeg"}}, {{"a.bmp", "notes.txt", "c.jpg"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(",").toStdString());
        prompter.clear();
        QStringList paths;
        for (const QString& n : c.names) paths << picture(n);
        DropImageFiles(ctx, paths);
        ASSERT_EQ(prompter.count(), 1);
        EXPECT_EQ(prompter.last().title, "Critical Error!");
        EXPECT_EQ(prompter.last().text(), "Invalid Image Format");
        EXPECT_EQ(prompter.last().icon, PromptIcon::Critical);
        EXPECT_TRUE(graded.isEmpty());
        EXPECT_FALSE(shell().RapidProcessActive);
        EXPECT_TRUE(windows.calls.isEmpty());  // nothing of the current picture was torn down
        EXPECT_EQ(shell().CurrentImagePath, "/earlier/picture.bmp");
    }
}

TEST_F(Sources, DropOfOneGoodAndOneDamagedFileGradesTheGoodOneAlone) {
    const QString good = picture("good.bmp");
    const QString bad = file("bad.bmp", orv::testing::BmpBytes(0, 0).left(40));
    // Both suffixes pass, but the damaged file is reported and dropped. The one good file left is
    // graded as a single drop, with no session started.
    DropImageFiles(ctx, {good, bad});
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().text(), "The file bad.bmp is not a valid image");
    EXPECT_EQ(gradedPaths(), QStringList{good});
    EXPECT_EQ(shell().CurrentImageName, "good.bmp");
    EXPECT_FALSE(shell().RapidProcessActive);
    EXPECT_TRUE(windows.calls.contains("EnableMainCommands"));
    EXPECT_EQ(shell().RapidProcessIndex, 1);

    // Letter case of the suffix does not matter.
    graded.clear();
    // Upper-case and mixed-case suffixes are taken as .bmp and .jpg.
    const QString upper = picture("A.BMP"), mixed = file("photo.Jpg", orv::testing::JfifJpeg(1, 300, 300));
    DropImageFiles(ctx, {upper});
    DropImageFiles(ctx, {mixed});
    EXPECT_EQ(gradedPaths(), (QStringList{upper, mixed}));
}

TEST_F(Sources, DropDeclinedOrEmptyLeavesEverything) {
    // An empty drop does nothing at all.
    DropImageFiles(ctx, {});
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_TRUE(prompter.empty());

    startSession({"a.bmp", "b.bmp"});
    windows.calls.clear();
    session->grading.GradingCompleted = true;
    prompter.script(PromptAnswer::No);
    // Declining to end the running session keeps the markup window, the adjustments and the
    // completed-grading flag.
    DropImageFiles(ctx, {picture("c.bmp")});
    EXPECT_TRUE(graded.isEmpty());
    EXPECT_TRUE(windows.calls.isEmpty());  // markup window and adjustments kept
    EXPECT_TRUE(session->grading.GradingCompleted);
    EXPECT_TRUE(shell().RapidProcessActive);
}

TEST_F(Sources, PasteWithoutAPictureOnlySaysSo) {
    // A null image gets a plain box under the program title, and no file is written.
    PasteImage(ctx, QImage());
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().text(), "Clipboard Empty or Invalid Image");
    EXPECT_EQ(prompter.last().title, platform::ProgramTitle());
    EXPECT_EQ(prompter.last().icon, PromptIcon::None);
    EXPECT_FALSE(QFile::exists(ClipboardImagePath(session->paths)));
    EXPECT_TRUE(graded.isEmpty());
}

// A clipboard picture above the size limit is refused before anything is written or changed (a one-bit picture keeps
// the test light: only its size counts).
TEST_F(Sources, PasteOfAPictureAboveTheSizeLimitSaysItsSize) {
    // 12000 × 9000 is 108,000,000 pixels, shown as 108.0 megapixels. At one bit per pixel the
    // image needs only 1500 bytes a row, 13.5 MB in all.
    const QImage huge(12000, 9000, QImage::Format_Mono);
    ASSERT_FALSE(huge.isNull());
    PasteImage(ctx, huge);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "Image Too Large");
    EXPECT_EQ(prompter.last().lines.value(0),
              QString::fromUtf8("The Clipboard Image is 12000 \u00D7 9000 pixels (108.0 megapixels)."));
    EXPECT_EQ(prompter.last().icon, PromptIcon::Information);
    EXPECT_FALSE(QFile::exists(ClipboardImagePath(session->paths)));
    EXPECT_TRUE(graded.isEmpty());
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(Sources, PasteWritesAPictureWithoutResolution) {
    // The output folder is removed so the paste has to create it again.
    QDir(session->paths.outputFolder()).removeRecursively();  // the folder is made again when missing
    shell().ShowClipboardWarning = false;
    const QImage clip = orv::testing::SmallPicture(21, 13);
    PasteImage(ctx, clip);
    const QString path = ClipboardImagePath(session->paths);
    EXPECT_TRUE(path.endsWith("outputfiles/temp.bmp"));
    EXPECT_EQ(gradedPaths(), QStringList{path});
    EXPECT_EQ(shell().CurrentImageName, "Clipboard Image");
    // The paste turns the clipboard warning on unless the ClipboardWarningOff preference is set,
    // and it turns manual markup off.
    EXPECT_TRUE(shell().ShowClipboardWarning);
    EXPECT_FALSE(shell().ManualMarkup);
    EXPECT_EQ(session->workspace.picOvlHolding.picture(), clip);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Bytes 38 to 45 of a BMP file are the header's horizontal and vertical pixels-per-metre
    // fields; both zero means no resolution, which ReadImageResolution reports as unusable.
    EXPECT_EQ(f.readAll().mid(38, 8), QByteArray(8, '\0'));
    ImageSourceState state;
    EXPECT_FALSE(ReadImageResolution(state, path).usable);  // the red box

    session->shell.prefs.ClipboardWarningOff = true;
    // With the tool box loaded, its icons are enabled again after the paste.
    windows.toolBoxLoaded = true;
    PasteImage(ctx, clip);
    EXPECT_FALSE(shell().ShowClipboardWarning);
    EXPECT_TRUE(windows.calls.contains("ToolBoxEnableIcons"));
}

TEST_F(Sources, PasteDeclinedDuringASessionKeepsThePicture) {
    startSession({"a.bmp", "b.bmp"});
    windows.calls.clear();
    const QString before = shell().CurrentImagePath;
    // Declining to end the session keeps the current picture; nothing is written, torn down or
    // graded.
    prompter.script(PromptAnswer::No);
    PasteImage(ctx, orv::testing::SmallPicture());
    EXPECT_FALSE(QFile::exists(ClipboardImagePath(session->paths)));
    EXPECT_EQ(shell().CurrentImagePath, before);
    EXPECT_NE(shell().CurrentImageName, "Clipboard Image");
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_TRUE(graded.isEmpty());
}

TEST_F(Sources, ReloadGradesTheCurrentPictureOrSaysItIsMissing) {
    startSession({"a.bmp", "b.bmp", "c.bmp"});
    NextRapidProcessImage(ctx);  // b on show
    graded.clear();
    // Reload grades the session entry on show without moving the index; zoom is unticked and the
    // source window unloaded first. The following Next goes on from that same index.
    ReloadImage(ctx);
    EXPECT_EQ(gradedPaths(), QStringList{pictures.filePath("b.bmp")});
    EXPECT_EQ(shell().RapidProcessIndex, 2);
    EXPECT_TRUE(windows.calls.contains("UntickZoom"));
    EXPECT_TRUE(windows.calls.contains("UnloadSourceWindow"));
    NextRapidProcessImage(ctx);
    EXPECT_EQ(graded.back().path, pictures.filePath("c.bmp"));

    shell().RapidProcessActive = false;
    shell().CurrentImagePath = pictures.filePath("gone.bmp");
    shell().CurrentImageName = "gone.bmp";
    // Outside a session, a missing file is named in the message. The clipboard file is named as
    // "the Clipboard Image" instead.
    ReloadImage(ctx);
    EXPECT_EQ(prompter.last().title, "Missing File");
    EXPECT_EQ(prompter.last().text(), "The file gone.bmp can't be found");
    EXPECT_EQ(prompter.last().icon, PromptIcon::Information);

    shell().CurrentImagePath = ClipboardImagePath(session->paths);
    shell().CurrentImageName = "Clipboard Image";
    ReloadImage(ctx);
    EXPECT_EQ(prompter.last().text(), "The Clipboard Image can't be found");
}

TEST_F(Sources, RapidProcessSteppingBackAndForth) {
    startSession({"1.bmp", "2.bmp", "3.bmp"});
    NextRapidProcessImage(ctx);
    NextRapidProcessImage(ctx);
    prompter.script(PromptAnswer::No);
    // At entry 3 of 3, Next only asks; No leaves two grades. Previous then steps back to 2 and 1,
    // and the caption follows the index.
    NextRapidProcessImage(ctx);
    EXPECT_EQ(prompter.last().title, "Last Image");
    EXPECT_EQ(graded.size(), 2);
    PreviousRapidProcessImage(ctx);
    EXPECT_EQ(graded.back().path, pictures.filePath("2.bmp"));
    EXPECT_EQ(graded.back().caption, "Rapid Process 2 of 3");
    EXPECT_EQ(shell().CurrentImagePath, pictures.filePath("2.bmp"));
    PreviousRapidProcessImage(ctx);
    EXPECT_EQ(graded.back().caption, "Rapid Process 1 of 3");

    prompter.clear();
    const int before = static_cast<int>(graded.size());
    // At the first entry, Previous only says so and grades nothing.
    PreviousRapidProcessImage(ctx);  // the first is on show
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "First Image");
    EXPECT_EQ(prompter.last().text(), "This is the first Image");
    EXPECT_EQ(graded.size(), before);
}

TEST_F(Sources, NextSkipsAFileThatVanished) {
    startSession({"a.bmp", "b.bmp", "c.bmp"});
    QFile::remove(pictures.filePath("b.bmp"));
    // The missing file is reported and not graded, but the index still moves past it, so the next
    // Next grades c.bmp.
    NextRapidProcessImage(ctx);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "Missing File");
    EXPECT_EQ(prompter.last().text(), "The file b.bmp can't be found");
    EXPECT_TRUE(graded.isEmpty());
    NextRapidProcessImage(ctx);
    EXPECT_EQ(gradedPaths(), QStringList{pictures.filePath("c.bmp")});
}

TEST_F(Sources, CancelEndsTheSessionAndReloadGradesThePictureOnShow) {
    startSession({"a.bmp", "b.bmp", "c.bmp"});
    NextRapidProcessImage(ctx);
    graded.clear();
    // Cancelling clears both the active and cancel flags, hides the arrows, disables cancel and
    // resets the caption. It grades nothing.
    CancelRapidProcess(ctx);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().text(), "Rapid Process cancelled by user");
    EXPECT_EQ(prompter.last().title, platform::ProgramTitle());
    EXPECT_FALSE(shell().RapidProcessActive);
    EXPECT_FALSE(shell().RapidProcessCancel);
    EXPECT_FALSE(windows.nextArrow || windows.previousArrow);
    EXPECT_FALSE(windows.cancelEnabled);
    EXPECT_EQ(sources.DropBoxCaption, "Image Drop Box");
    EXPECT_TRUE(graded.isEmpty());
    // The picture that was on show stays current, so reload grades b.bmp.
    ReloadImage(ctx);
    EXPECT_EQ(gradedPaths(), QStringList{pictures.filePath("b.bmp")});
}

TEST_F(Sources, CoverLoading) {
    session->markup.MarkupZoomed = true;
    // A zoomed markup refuses a cover before the chooser is shown.
    LoadCoverImage(ctx);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "Image is Zoomed");
    EXPECT_EQ(prompter.last().text(), "Not available if image is zoomed in");
    EXPECT_TRUE(chooser.calls().isEmpty());
    session->markup.MarkupZoomed = false;

    windows.toolBoxLoaded = true;
    // A cancelled chooser leaves the tool box loaded and calls nothing.
    LoadCoverImage(ctx);  // cancelled
    EXPECT_TRUE(windows.toolBoxLoaded);
    EXPECT_EQ(chooser.last().request.title, "Load Image");
    EXPECT_TRUE(windows.calls.isEmpty());

    // Only the last suffix counts, so "cover.jpg.bmp" is taken as a BMP.
    const QString cover = picture("cover.jpg.bmp");
    chooser.script({cover});
    bool manualDuringRun = false;
    // Checked during the run: manual markup and covers mode are on, the processing sign is shown
    // and image adjustment is disabled.
    ctx.ProcessEachOne = [&](const QString& path) {
        graded.push_back({path, sources.DropBoxCaption});
        manualDuringRun = shell().ManualMarkup && shell().CoversMode && windows.calls.contains("ShowProcessing");
        EXPECT_FALSE(windows.adjustImageEnabled);
    };
    LoadCoverImage(ctx);
    EXPECT_EQ(gradedPaths(), QStringList{cover});
    EXPECT_TRUE(manualDuringRun);
    EXPECT_EQ(shell().CurrentImageName, "cover.jpg.bmp");
    // After the run the tool box is unloaded and adjustment enabled again. The adjustments are
    // marked inactive rather than reset.
    EXPECT_FALSE(windows.toolBoxLoaded);
    EXPECT_TRUE(windows.adjustImageEnabled);
    EXPECT_FALSE(windows.calls.contains("ResetGradeAdjustments"));
    EXPECT_TRUE(windows.calls.contains("ClearAdjustmentsActive"));
}

TEST_F(Sources, CoverLoadingDeclinedDuringASession) {
    startSession({"a.bmp", "b.bmp"});
    prompter.script(PromptAnswer::No);
    LoadCoverImage(ctx);
    EXPECT_TRUE(chooser.calls().isEmpty());
    EXPECT_TRUE(shell().RapidProcessActive);
}

// Returns an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(Sources, SaveCommandsWriteTheWorkPictureAsBmp) {
    session->workspace.picTemp.setPicture(orv::testing::SmallPicture(9, 5));
    session->workspace.picImage.setPicture(orv::testing::SmallPicture(4, 4));
    // The chooser has no scripted answer, so the save is cancelled without a message.
    SaveSourceImageFromMenu(ctx);  // cancelled: nothing written, nothing said
    EXPECT_TRUE(prompter.empty());
    const auto request = chooser.last().request;
    EXPECT_EQ(request.title, "Save Image");
    EXPECT_EQ(request.filter, "Graphic Files (*.bmp)|*.bmp");
    EXPECT_TRUE(request.confirmOverwrite);

    sources.ImageDpi = {300, 300};
    sources.ImageDpiUsable = true;
    chooser.script({pictures.filePath("source.bmp"), pictures.filePath("markup.bmp")});
    // The source command saves picTemp and the markup command saves picImage, each read back
    // equal. Because the resolution is marked usable, 300 × 300 is written into the markup file.
    SaveSourceImageFromMenu(ctx);
    SaveMarkUpImageFromMenu(ctx);
    QImage saved;
    ASSERT_EQ(platform::LoadPictureFile(pictures.filePath("source.bmp"), saved), platform::PictureLoadResult::Ok);
    EXPECT_EQ(saved, session->workspace.picTemp.picture());
    ASSERT_EQ(platform::LoadPictureFile(pictures.filePath("markup.bmp"), saved), platform::PictureLoadResult::Ok);
    EXPECT_EQ(saved, session->workspace.picImage.picture());
    ImageSourceState state;
    EXPECT_EQ(ReadImageResolution(state, pictures.filePath("markup.bmp")).dpi, (Dpi{300, 300}));

    // A picture that cannot be written is said so; a name ending in ".jpg" gets JPEG data.
    chooser.script({pictures.filePath("no/such/folder/x.bmp"), pictures.filePath("markup.JPG")});
    // A path in a missing folder gets a critical box naming the file, and nothing is created.
    SaveMarkUpImageFromMenu(ctx);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "Image Not Saved");
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Critical);
    EXPECT_TRUE(prompter.last().text().contains("x.bmp"));
    EXPECT_FALSE(QFile::exists(pictures.filePath("no/such/folder/x.bmp")));
    // The ".JPG" name, whatever its case, gives JPEG data with the same 300 × 300 resolution.
    SaveMarkUpImageFromMenu(ctx);
    EXPECT_EQ(platform::PictureTypeOfBytes(ReadAll(pictures.filePath("markup.JPG"))), platform::PictureFileType::Jpeg);
    EXPECT_EQ(ReadImageResolution(state, pictures.filePath("markup.JPG")).dpi, (Dpi{300, 300}));
}

}  // namespace
}  // namespace orv::shell
