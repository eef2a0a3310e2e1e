#include "grading/developer_commands.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "foundation/numbers.h"
#include "foundation/pending_events.h"
#include "grading/grading_run.h"
#include "outer_edges/deskew.h"
#include "outer_edges/find_edges.h"
#include "platform/file_chooser.h"
#include "platform/prompter.h"
#include "shell/image_sources.h"
#include "shell/services.h"
#include "shell/session.h"
#include "shell/workspace_ops.h"

namespace orv::grading {

namespace {

// Runs one step of a developer command: whatever goes wrong in it is passed over and the next step runs.
void Ignoring(Session& s, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
    s.status.ErrorFlag = 0;
}

std::optional<QString> ChooseLoadImage(Session& s) {
    auto* chooser = s.services.fileChooser;
    if (!chooser) return std::nullopt;
    platform::FileDialogRequest r;
    r.title = QStringLiteral("Load Image");
    r.initialFolder = shell::DialogStartFolder(s);
    r.filter = shell::OpenImageFilter();
    r.mustExist = true;
    const auto path = chooser->openFile(r);
    if (!path || path->isEmpty()) return std::nullopt;
    return path;
}

// Steps 1 and 2 of the older open command: the white setting, the markup window gone, the left lines and their
// files cleared.
void OldOpenPreparation(Session& s, RunHost& host) {
    Ignoring(s, [&] {
        s.settings.WhiteSetting = numbers::ToInt16(numbers::ParseNumberOrFail(s.settings.txtWhiteSetting));
    });
    host.UnloadMarkupWindow();
    host.SetBusyPointer(true);
    s.markup.LineTable[markup::LO] = {};
    s.markup.LineTable[markup::LI] = {};
    auto& left = s.outerEdges.outer.OuterEdgeSamples[0];
    left.X.clear();
    left.Y.clear();
    s.outerEdges.outer.EdgePointPair = {};
    s.grading.LeftInnerLineCopy = {};
    // These commands frame the picture their own way: where its edges lie is not known.
    s.grading.PictureEdge = {};
    const QString lineData = s.paths.lineDataFolder();
    for (const QString& f : {lineData + QStringLiteral("Lines46.dat"), lineData + QStringLiteral("Lines47.dat"),
                             s.paths.outputFile(QStringLiteral("leftEdgeXYinner.txt"))})
        QFile::remove(f);
}

// Step 5 of the older open command, from the processing of pending events on: picImage is measured and shown.
void OldMeasureAndShow(Session& s, RunHost& host, int pendingEventsIntervalMs) {
    auto& ws = s.workspace;
    host.ProcessPendingEvents();
    // Inside the long steps as well.
    const std::function<void()> pendingEvents =
        Throttled([&host] { host.ProcessPendingEvents(); }, pendingEventsIntervalMs);
    // The clean-up pass keeps the whole picture.
    Ignoring(s, [&] { ws.picImage.fold(); });
    Ignoring(s, [&] { outer_edges::newRotateAndTrim(s, pendingEvents); });
    Ignoring(s, [&] { ws.picOvlHolding.setFrom(ws.picImage); });
    Ignoring(s, [&] { shell::AddBorder(ws, s.status, 15, false, pendingEvents); });
    Ignoring(s, [&] {
        // The finders put their lines into the markup window, which the first of them loads.
        host.LoadMarkupWindow();
        outer_edges::FindEdgesOptions options;
        options.pendingEvents = pendingEvents;
        options.designEdges = ProgramDesignEdgeSteps(pendingEvents);
        outer_edges::FindEdges(s, options);
    });
    Ignoring(s, [&] {
        host.LoadMarkupWindow();
        host.SetMarkupPicture(ws.picImage.surface());
        host.SizeMarkupWindowToPicture();
        host.SetMarkupCaption(QStringLiteral("Ovl MarkUp  ") + s.shell.CurrentImageName);
    });
}

void ShowAtTheEnd(RunHost& host) {
    host.LoadMarkupWindow();
    host.ShowMarkupWindow();
    host.SetBusyPointer(false);
}

}  // namespace

std::optional<ColourMeans> CountPixelColours(Session& s) {
    const auto path = ChooseLoadImage(s);
    if (!path) return std::nullopt;
    s.shell.CurrentImagePath = *path;
    auto& ws = s.workspace;
    Ignoring(s, [&] { shell::LoadWorkImage(ws, *path, QFileInfo(*path).fileName()); });
    std::optional<ColourMeans> means;
    Ignoring(s, [&] {
        ws.pixelBuffer.load(ws.picImage);
        const int w = ws.picImage.width();
        const int h = ws.picImage.height();
        double red = 0, green = 0, blue = 0, count = 0;
        // Rows 1 .. h - 1 and in each the columns 1 .. w - 1, read by row; the sums are whole numbers, so the order
        // of adding changes nothing.
        for (int y = 1; y <= h - 1; ++y) {
            const uint8_t* row = ws.pixelBuffer.row(y);
            for (int x = 1; x <= w - 1; ++x) {
                const uint8_t* bgr = row + static_cast<size_t>(x - 1) * 4;
                blue += bgr[0];
                green += bgr[1];
                red += bgr[2];
                ++count;
            }
        }
        means = ColourMeans{numbers::ToInt32(numbers::CheckedDivide(red, count)),
                            numbers::ToInt32(numbers::CheckedDivide(green, count)),
                            numbers::ToInt32(numbers::CheckedDivide(blue, count))};
    });
    return means;
}

void OpenFileOld(Session& s, RunHost& host, int pendingEventsIntervalMs) {
    OldOpenPreparation(s, host);
    if (const auto path = ChooseLoadImage(s)) {
        s.shell.CurrentImagePath = *path;
        s.shell.CurrentImageName = QFileInfo(*path).fileName();
        if (const auto refusal = shell::LoadWorkImage(s.workspace, *path, s.shell.CurrentImageName)) {
            if (auto* p = s.services.prompter) p->information(refusal->title, refusal->lines);
            host.SetBusyPointer(false);
            return;
        }
        OldMeasureAndShow(s, host, pendingEventsIntervalMs);
    }
    ShowAtTheEnd(host);
}

void PasteImageOld(Session& s, RunHost& host, const QImage& clipboardPicture, int pendingEventsIntervalMs) {
    if (!clipboardPicture.isNull()) {
        s.shell.CurrentImagePath.clear();
        s.shell.CurrentImageName = shell::ClipboardImageName();
        OldOpenPreparation(s, host);
        Ignoring(s, [&] { s.workspace.picImage.setPicture(clipboardPicture); });
        OldMeasureAndShow(s, host, pendingEventsIntervalMs);
    }
    ShowAtTheEnd(host);
}

}  // namespace orv::grading
