/*
 * A window-less RunHost for the grading tests that turns each host request into state a test can
 * set beforehand and read afterwards. Command switches, focus requests, reloads and manual line
 * placement append their names to `calls`; the resolution box, processing indicator, zoom offer
 * and markup visibility are plain public fields. The markup window's loaded state lives in the
 * session's MarkupState, so run code reading the session and the host's IsMarkupLoaded always
 * agree. ReloadImage and FocusMainWindow record first and then call optional hooks, which lets a
 * test start a nested run from inside a reload.
 */
#pragma once

#include <QStringList>
#include <functional>

#include "grading/grading_run.h"
#include "markup/line_table.h"
#include "shell/session.h"

namespace orv::grading::testing {

// A run host without windows: the markup window is a flag in MarkupState, every call is recorded.
class FakeRunHost : public RunHost {
public:
    explicit FakeRunHost(Session& s) : s_(s) {}

    QStringList calls;
    QString caption;
    QString resolutionText;
    bool resolutionEnabled = false;
    bool resolutionRed = false;
    bool processing = false;
    bool markupShown = false;
    bool zoomOffered = false;
    int reloads = 0;
    std::function<void()> onReload;
    std::function<void()> onFocusMainWindow;

    // Always true, so a run is never stopped by the monitor check.
    bool MonitorSetupBeforeRun() override { return true; }
    void DisableImageCommands() override { calls << "DisableImageCommands"; }
    void DisableAllCommands() override { calls << "DisableAllCommands"; }
    void EnableMainCommands() override { calls << "EnableMainCommands"; }
    void EnableMainTools() override { calls << "EnableMainTools"; }
    void ShowProcessing(bool on) override { processing = on; }
    void SetZoomOffer(bool offered) override { zoomOffered = offered; }
    bool ResolutionBoxEnabled() const override { return resolutionEnabled; }
    QString ResolutionBoxText() const override { return resolutionText; }
    void SetResolutionBoxEnabled(bool enabled) override { resolutionEnabled = enabled; }
    void SetResolutionBoxText(const QString& text) override { resolutionText = text; }
    void SetResolutionBoxRed(bool red) override { resolutionRed = red; }
    void FocusResolutionBox() override { calls << "FocusResolutionBox"; }
    bool IsMarkupLoaded() const override { return s_.markup.loaded; }
    // Does nothing when no markup window is loaded, so a second unload records no call; otherwise
    // it clears loaded, MarkupZoomed and ManualMarkup together and hides the window.
    void UnloadMarkupWindow() override {
        if (!s_.markup.loaded) return;
        calls << "UnloadMarkupWindow";
        s_.markup.loaded = false;
        s_.markup.MarkupZoomed = false;
        s_.shell.ManualMarkup = false;
        markupShown = false;
    }
    void LoadMarkupWindow() override {
        calls << "LoadMarkupWindow";
        s_.markup.loaded = true;
    }
    void SetMarkupCaption(const QString& c) override { caption = c; }
    // An empty caption keeps the one already set; resizing always reports success.
    bool JustResize(const QString& c) override {
        if (!c.isEmpty()) caption = c;
        return true;
    }
    void ShowMarkupWindow() override { markupShown = true; }
    void HideMarkupWindow() override { markupShown = false; }
    void SetThLinesManual() override {
        calls << "SetThLinesManual";
        // Places the manual threshold lines from picImage's size, so the run must have put the
        // bordered picture there before it calls this.
        markup::SetThLinesManual(s_.markup, s_.workspace.picImage.width(), s_.workspace.picImage.height());
    }
    void ScaleAdjustedGrade(int16_t grade) override { calls << QStringLiteral("ScaleAdjustedGrade %1").arg(grade); }
    void FocusMainWindow() override {
        calls << "FocusMainWindow";
        if (onFocusMainWindow) onFocusMainWindow();
    }
    // `reloads` counts every call, hook or not; the hook runs after "ReloadImage" is recorded, so
    // a nested run's calls come after it in `calls`.
    void ReloadImage() override {
        ++reloads;
        calls << "ReloadImage";
        if (onReload) onReload();
    }

private:
    // Held by reference: the session must outlive the host.
    Session& s_;
};

}  // namespace orv::grading::testing
