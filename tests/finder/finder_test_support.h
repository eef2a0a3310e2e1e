#pragma once

#include <QImage>
#include <QStringList>
#include <functional>

#include "foundation/colour.h"
#include "grading/grading_run.h"
#include "shell/session.h"

namespace orv::finder::testing {

// A run host without windows for Magic Wand 2: the markup window is the flag in MarkupState; every call is
// recorded, and the reload and the unload note the failure state they met.
class WandHost : public grading::RunHost {
public:
    explicit WandHost(Session& s) : s_(s) {}

    QStringList calls;
    bool busy = false;
    bool processing = false;
    int reloads = 0;
    int16_t errorFlagAtReload = -1;
    QString errorTextAtReload = QStringLiteral("(not reloaded)");
    bool markupLoadedAtReload = true;
    std::function<void()> onReload;

    void DisableAllCommands() override { calls << QStringLiteral("DisableAllCommands"); }
    void EnableMainCommands() override { calls << QStringLiteral("EnableMainCommands"); }
    void ShowProcessing(bool on) override {
        processing = on;
        calls << (on ? QStringLiteral("ShowProcessing") : QStringLiteral("HideProcessing"));
    }
    void SetBusyPointer(bool on) override { busy = on; }
    bool IsMarkupLoaded() const override { return s_.markup.loaded; }
    void LoadMarkupWindow() override { s_.markup.loaded = true; }
    void UnloadMarkupWindow() override {
        calls << QStringLiteral("UnloadMarkupWindow");
        s_.markup.loaded = false;
    }
    void RefreshMarkup() override { calls << QStringLiteral("RefreshMarkup"); }
    void HideHandles() override { calls << QStringLiteral("HideHandles"); }
    void FocusMainWindow() override { calls << QStringLiteral("FocusMainWindow"); }
    void ReloadImage() override {
        ++reloads;
        calls << QStringLiteral("ReloadImage");
        errorFlagAtReload = s_.status.ErrorFlag;
        errorTextAtReload = s_.status.ErrorText;
        markupLoadedAtReload = s_.markup.loaded;
        if (onReload) onReload();
    }

private:
    Session& s_;
};

// A picture of the given size in one colour, with a few marks so that turns are visible.
inline QImage MarkedPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(90, 80, 70));
    image.setPixel(0, 0, qRgb(200, 10, 10));
    image.setPixel(width - 1, 0, qRgb(10, 200, 10));
    image.setPixel(0, height - 1, qRgb(10, 10, 200));
    return image;
}

// Sets PixelBuffer pixel (x, y), counted from 1, of an image.
inline void SetBufferPixel(QImage& image, int x, int y, PackedColour colour) {
    image.setPixel(x - 1, y - 1, ToQRgb(colour));
}

}  // namespace orv::finder::testing
