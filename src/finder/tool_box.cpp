/*
 * Holds the tool box's pure rules: whether its tools may be used, worked out from three flags, and
 * which hover text belongs to each tool name.
 */
#include "finder/tool_box.h"

namespace orv::finder {

bool ToolsEnabled(bool markupVisible, bool gradingCompleted, bool coversMode) {
    return markupVisible && gradingCompleted && !coversMode;
}

QString ToolHint(const QString& tool, bool pinned) {
    if (tool == QLatin1String("imgPin")) return pinned ? QStringLiteral("Pinned") : QStringLiteral("Unpinned");
    // Pairs of tool name and hover text. Only even positions are names, so a text such as "Magic
    // Wand 1" (odd index) or an unknown name returns an empty string, while "imgWand2" at index 2
    // gives index 3, "Magic Wand 2".
    static const QStringList names = {QStringLiteral("imgWand1"),        QStringLiteral("Magic Wand 1"),
                                      QStringLiteral("imgWand2"),        QStringLiteral("Magic Wand 2"),
                                      QStringLiteral("imgWand3"),        QStringLiteral("Magic Wand 3"),
                                      QStringLiteral("imgWand4"),        QStringLiteral("Magic Wand 4"),
                                      QStringLiteral("imgSaveSource"),   QStringLiteral("Save Source Image"),
                                      QStringLiteral("imgSaveMeasured"), QStringLiteral("Save MarkUp Image"),
                                      QStringLiteral("imgChangeColor"),  QStringLiteral("Change Line Color")};
    const qsizetype i = names.indexOf(tool);
    return i >= 0 && i % 2 == 0 ? names.at(i + 1) : QString();
}

}  // namespace orv::finder
