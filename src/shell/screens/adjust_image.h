#pragma once

#include <QImage>
#include <QString>

namespace orv::platform {
class Prompter;
}

namespace orv::shell::screens {

// The slider of the Adjust Image window: 1 .. 360, 180 leaves the picture as it is.
constexpr int kAdjustMinimum = 1;
constexpr int kAdjustMaximum = 360;
constexpr int kAdjustNoChange = 180;
constexpr int kAdjustLargeChange = 5;

// What Covers/Sheets > Adjust Image does.
enum class AdjustImageAction { ZoomedMessage, Open, NothingToAdjust };
AdjustImageAction AdjustImageActionFor(bool markupZoomed, bool markupVisible);

// "Not available if image is zoomed in" (title "Image is Zoomed") and "Nothing to Adjust" (title "Adjust Image"),
// both with the information icon. A null prompter shows nothing.
void ShowImageIsZoomed(platform::Prompter* prompter);
void ShowNothingToAdjust(platform::Prompter* prompter);

// The picture the slider works on. Every adjustment starts from the opening picture and applies only the
// slider's own value, so going back to the middle gives the opening picture back.
class AdjustImageModel {
public:
    // The picture on show when the window opens, prepared as the imaging kit's operation 311 with 1000.
    void load(const QImage& pictureOnShow);
    bool loaded() const { return !opening_.isNull(); }
    const QImage& opening() const { return opening_; }

    // The picture for a slider value: the hue of the opening picture turned by value - 180 degrees.
    QImage apply(int sliderValue);
    // The last applied value (slider - 180) as text; empty before the first adjustment.
    const QString& lastValueText() const { return lastValue_; }

private:
    QImage opening_;
    QString lastValue_;
};

}  // namespace orv::shell::screens
