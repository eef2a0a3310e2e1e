#include "grading/developer_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdlib>
#include <functional>

#include "foundation/numbers.h"
#include "foundation/pending_events.h"
#include "foundation/work_picture.h"
#include "grading/grading_run.h"
#include "outer_edges/deskew.h"
#include "outer_edges/find_edges.h"
#include "platform/file_chooser.h"
#include "platform/prompter.h"
#include "shell/image_sources.h"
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
    r.initialFolder = s.shell.prefs.DefaultImageFolder;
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

// ---- Margin pixel counters ----

struct Positions {
    int16_t outer = 0;
    int16_t inner = 0;
};

// "O=<outer>, I=<inner>".
Positions ParseCorner(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2) Fail("corner label without an inner position");
    QString outer = parts.at(0);
    QString inner = parts.at(1);
    outer.remove(QStringLiteral("O="));
    inner.remove(QStringLiteral(" I="));
    return {numbers::ToInt16(numbers::ParseNumberOrFail(outer)), numbers::ToInt16(numbers::ParseNumberOrFail(inner))};
}

bool IsMagenta(const WorkPicture& p, int x, int y) {
    return p.point(x, y) == kMagenta;
}

// One band: lines (rows of a vertical band, columns of a horizontal one) from `from` to `to`; in each the scan
// starts at `start` (moved on by the magenta it first steps over, for the following lines as well), steps by
// `step` and counts the pixels that are not magenta until it meets magenta again or `past` says it is beyond the
// band limit. A scan never leaves the picture.
int32_t CountBand(const WorkPicture& p, bool vertical, int from, int to, int start, int step,
                  const std::function<bool(int)>& past) {
    auto magenta = [&](int pos, int line) { return vertical ? IsMagenta(p, pos, line) : IsMagenta(p, line, pos); };
    const int extent = vertical ? p.width() : p.height();
    const int lines = vertical ? p.height() : p.width();
    const int dir = to >= from ? 1 : -1;
    int32_t count = 0;
    for (int line = from;; line += dir) {
        if (line >= 0 && line < lines) {
            int pos = start;
            while (pos >= 0 && pos < extent && magenta(pos, line)) pos += step;
            start = pos;
            while (pos >= 0 && pos < extent && !magenta(pos, line)) {
                ++count;
                pos += step;
                if (past(pos)) break;
            }
        }
        if (line == to) break;
    }
    return count;
}

// One side's outer and inner line: their positions (outer, inner) at the side's two ends, and the ends' coordinate
// along the side (y for the left and right sides, x for the top and bottom).
struct Side {
    bool vertical;
    Positions at1;
    Positions at2;
    int end1;
    int end2;
};

const QString& Sense(const Session& s) {
    return s.outerEdges.outer.RotationSense;
}

// Draws the side's two lines in magenta on the markup picture, hides its two Line controls, and adds the distance
// between the ends to what `count` finds between the lines.
int32_t CountSide(Session& s, QImage& picture1, const Side& side, markup::LineIndex outer, markup::LineIndex inner,
                  const std::function<int32_t(const WorkPicture&)>& count) {
    WorkPicture p;
    p.setPicture(picture1);
    for (const bool isOuter : {true, false}) {
        const int a = isOuter ? side.at1.outer : side.at1.inner;
        const int b = isOuter ? side.at2.outer : side.at2.inner;
        if (side.vertical)
            p.drawLine(a, side.end1, b, side.end2, kMagenta);
        else
            p.drawLine(side.end1, a, side.end2, b, kMagenta);
    }
    s.markup.LineVisible[outer] = false;
    s.markup.LineVisible[inner] = false;
    const int32_t counted = count(p);
    picture1 = p.surface();
    return counted + std::abs(side.end2 - side.end1);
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

int32_t CountLeftMarginPixels(Session& s, QImage& picture1, const QString& lblTL, const QString& lblBL,
                              const QString& lblLt, const QString& lblLb) {
    const Side side{true, ParseCorner(lblTL), ParseCorner(lblBL), ParseCorner(lblLt).inner, ParseCorner(lblLb).inner};
    return CountSide(s, picture1, side, markup::LO, markup::LI, [&](const WorkPicture& p) {
        const auto past = [](int x) { return x > 100; };
        return Sense(s) == QLatin1String("CW") ? CountBand(p, true, side.end2, side.end1, side.at2.outer, 1, past)
                                               : CountBand(p, true, side.end1, side.end2, side.at1.outer, 1, past);
    });
}

int32_t CountRightMarginPixels(Session& s, QImage& picture1, const QString& lblTR, const QString& lblBR,
                               const QString& lblRt, const QString& lblRb) {
    const Side side{true, ParseCorner(lblTR), ParseCorner(lblBR), ParseCorner(lblRt).inner, ParseCorner(lblRb).inner};
    return CountSide(s, picture1, side, markup::RO, markup::RI, [&](const WorkPicture& p) {
        const int limit = p.width() - 100;
        const auto past = [limit](int x) { return x < limit; };
        return Sense(s) == QLatin1String("CCW") ? CountBand(p, true, side.end2, side.end1, side.at2.outer, -1, past)
                                                : CountBand(p, true, side.end1, side.end2, side.at1.outer, -1, past);
    });
}

int32_t CountTopMarginPixels(Session& s, QImage& picture1, const QString& lblTL, const QString& lblTR,
                             const QString& lblLt, const QString& lblRt) {
    const Side side{false, ParseCorner(lblLt), ParseCorner(lblRt), ParseCorner(lblTL).inner, ParseCorner(lblTR).inner};
    return CountSide(s, picture1, side, markup::TO, markup::TI, [&](const WorkPicture& p) {
        // Stepping up from the inner line the scan still ends below row 100, which ends every scan there after its
        // first pixel; that is how the counter has always measured.
        const auto past = [](int y) { return y > 100; };
        return Sense(s) == QLatin1String("CW") ? CountBand(p, false, side.end2, side.end1, side.at2.inner, -1, past)
                                               : CountBand(p, false, side.end2, side.end1, side.at2.outer, 1, past);
    });
}

int32_t CountBottomMarginPixels(Session& s, QImage& picture1, const QString& lblBL, const QString& lblBR,
                                const QString& lblLb, const QString& lblRb) {
    const Side side{false, ParseCorner(lblLb), ParseCorner(lblRb), ParseCorner(lblBL).inner, ParseCorner(lblBR).inner};
    return CountSide(s, picture1, side, markup::BO, markup::BI, [&](const WorkPicture& p) {
        const int height = p.height();
        return Sense(s) == QLatin1String("CW")
                   ? CountBand(p, false, side.end2, side.end1, side.at2.outer, -1,
                               [height](int y) { return y < height - 200; })
                   : CountBand(p, false, side.end2, side.end1, side.at2.inner, 1,
                               [height](int y) { return y > height - 10; });
    });
}

std::array<std::optional<int32_t>, 4> Command1_Click(Session& s, QImage& picture1) {
    const auto& o = s.outerEdges.outer;
    std::array<std::optional<int32_t>, 4> counts;
    const std::function<int32_t()> counters[4] = {
        [&] { return CountLeftMarginPixels(s, picture1, o.lblTL, o.lblBL, o.lblLt, o.lblLb); },
        [&] { return CountRightMarginPixels(s, picture1, o.lblTR, o.lblBR, o.lblRt, o.lblRb); },
        [&] { return CountTopMarginPixels(s, picture1, o.lblTL, o.lblTR, o.lblLt, o.lblRt); },
        [&] { return CountBottomMarginPixels(s, picture1, o.lblBL, o.lblBR, o.lblLb, o.lblRb); }};
    for (int i = 0; i < 4; ++i) {
        try {
            counts[i] = counters[i]();
        } catch (const std::exception&) {
        }
    }
    return counts;
}

}  // namespace orv::grading
