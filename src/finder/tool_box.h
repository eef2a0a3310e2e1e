#pragma once

#include <QString>
#include <QStringList>

namespace orv::finder {

// ApplyToolStates: the seven tools (shell::ToolBoxIcons; the pin is always enabled) are usable only while the markup window is loaded and visible, the picture on
// show has been graded and it is no cover or sheet.
bool ToolsEnabled(bool markupVisible, bool gradingCompleted, bool coversMode);

// The text status panel 4 shows while the pointer is over a tool; the pin's text follows ToolBoxPinned.
QString ToolHint(const QString& tool, bool pinned);

// The filters of the tool box's two save dialogs.
inline QString SaveSourceFilter() { return QStringLiteral("Graphic Files (*.bmp;*.jpg)|*.bmp;*.jpg"); }
inline QString SaveMarkUpFilter() { return QStringLiteral("Graphic Files (*.bmp)|*.bmp"); }

// The tool box's boxes.
inline const QString kZoomedTitle = QStringLiteral("Not Available");
inline const QString kZoomedText = QStringLiteral("This is NOT available if Zoomed In.");
inline const QString kWand2FailedTitle = QStringLiteral("Reloading Original Image...");
inline const QString kWand2FailedText = QStringLiteral("Magic Button 2 can not process this Image!");
inline const QString kNothingToChange = QStringLiteral("Nothing To Change");

}  // namespace orv::finder
