#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace orv {
struct Session;
}

// The developer commands behind the main window's never-shown buttons, and the margin pixel counters behind the
// markup window's never-shown button "C". No menu, toolbar picture or key reaches them; they report nothing.
namespace orv::grading {

class RunHost;

struct ColourMeans {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    friend bool operator==(const ColourMeans&, const ColourMeans&) = default;
};

// "Count Pxls": a picture chosen in the "Load Image" dialog becomes picImage (and CurrentImagePath); the means of
// red, green and blue over all but its last column and row are worked out and returned, and shown nowhere. Every
// step's failure is passed over. Nothing when the dialog was cancelled or nothing could be counted.
std::optional<ColourMeans> CountPixelColours(Session& session);

// "Open File From Disk", the older open command: a chosen picture is deskewed, framed and measured (FindEdges) and
// shown in the markup window with what the finders drew, without the grading run's checks, ReCalculate or grade.
// A cancelled dialog still shows the markup window. Every step's failure is passed over. Window events run inside
// the long steps at most every `pendingEventsIntervalMs` milliseconds (0: at every chance).
void OpenFileOld(Session& session, RunHost& host, int pendingEventsIntervalMs = 50);

// "Paste From Clipboard", the older paste command: the same for the clipboard's picture (`clipboardPicture`, null
// when the clipboard holds none; the markup window is shown then too).
void PasteImageOld(Session& session, RunHost& host, const QImage& clipboardPicture, int pendingEventsIntervalMs = 50);

// The margin pixel counters. Each takes four texts "O=<outer>, I=<inner>" (the hidden corner labels), draws the
// side's outer and inner line in magenta on `picture1` (the markup picture), hides the side's two Line controls,
// counts the pixels between the two lines row by row (left, right) or column by column (top, bottom) in the
// direction RotationSense gives, up to the side's band limit, and returns that count plus the distance between
// the two ends. A text that does not parse is a StepFailure.
int32_t CountLeftMarginPixels(Session& session, QImage& picture1, const QString& lblTL, const QString& lblBL,
                              const QString& lblLt, const QString& lblLb);
int32_t CountRightMarginPixels(Session& session, QImage& picture1, const QString& lblTR, const QString& lblBR,
                               const QString& lblRt, const QString& lblRb);
int32_t CountTopMarginPixels(Session& session, QImage& picture1, const QString& lblTL, const QString& lblTR,
                             const QString& lblLt, const QString& lblRt);
int32_t CountBottomMarginPixels(Session& session, QImage& picture1, const QString& lblBL, const QString& lblBR,
                                const QString& lblLb, const QString& lblRb);

// The Click of the markup window's hidden button "C": the four counters over the hidden corner labels, left,
// right, top, bottom; a counter that fails gives nothing and the next one runs.
std::array<std::optional<int32_t>, 4> Command1_Click(Session& session, QImage& picture1);

}  // namespace orv::grading
