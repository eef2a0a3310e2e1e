/*
 * Decides what Adjust Image does and shows its two refusal messages. It also holds the slider's
 * working picture: load prepares the opening picture once, and apply turns its hue by the slider's
 * distance from the middle.
 */
#include "shell/screens/adjust_image.h"

#include "platform/image_ops.h"
#include "platform/prompter.h"

namespace orv::shell::screens {

AdjustImageAction AdjustImageActionFor(bool markupZoomed, bool markupVisible) {
    // Zoom is tested first, so a zoomed markup gives the zoom message even when it is visible.
    if (markupZoomed) return AdjustImageAction::ZoomedMessage;
    return markupVisible ? AdjustImageAction::Open : AdjustImageAction::NothingToAdjust;
}

void ShowImageIsZoomed(platform::Prompter* prompter) {
    if (prompter) {
        prompter->information(QStringLiteral("Image is Zoomed"),
                              {QStringLiteral("Not available if image is zoomed in")});
    }
}

void ShowNothingToAdjust(platform::Prompter* prompter) {
    if (prompter) prompter->information(QStringLiteral("Adjust Image"), {QStringLiteral("Nothing to Adjust")});
}

void AdjustImageModel::load(const QImage& pictureOnShow) {
    opening_ = pictureOnShow.isNull() ? QImage() : platform::PrepareForAdjust(pictureOnShow, 1000);
    lastValue_.clear();
}

QImage AdjustImageModel::apply(int sliderValue) {
    // For example, slider 200 gives 20 degrees and slider 1 gives -179. The text is recorded even
    // when no picture is loaded.
    const int degrees = sliderValue - kAdjustNoChange;
    lastValue_ = QString::number(degrees);
    if (opening_.isNull()) return {};
    return platform::TurnHue(opening_, degrees);
}

}  // namespace orv::shell::screens
