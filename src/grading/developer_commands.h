#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace orv {
struct Session;
}

// The developer commands behind the main window's never-shown buttons. No menu, toolbar picture or key reaches
// them; they report nothing.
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

}  // namespace orv::grading
