#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "shell/session.h"

namespace orv::shell::ui {
class ToolbarPicture;
}

namespace orv::finder::ui {

// What the tool box asks of the main window, the markup window and the grading services.
class ToolBoxHost {
public:
    virtual ~ToolBoxHost() = default;

    virtual bool IsMarkupLoaded() const = 0;
    // Loaded and on screen; a markup window that is not loaded is not visible (and is not created by asking).
    virtual bool IsMarkupVisible() const = 0;
    // The main window's magic buttons: cmdMagic_Click, cmdMagic3_Click and cmdMBCancel_Click.
    virtual void MagicButton1() = 0;
    virtual void MagicButton3() = 0;
    virtual void MagicCancel() = 0;
    // Magic Wand 2 once the tool box has let it start: the finder run with its recalculation after a success, or
    // its message and the picture graded again after a failure (finder::RunMagicWand2).
    virtual void MagicWand2() = 0;
    // The tool's hint in status panel 4 with panels 4 and 3 shown, or panels 4 and 3 hidden.
    virtual void ShowToolHint(const QString& hint) = 0;
    virtual void HideToolHint() = 0;
    virtual void FocusMarkupWindow() = 0;
    virtual void HideHandles() = 0;
    // DockToolBox: beside the main window, shown.
    virtual void DockToolBox() = 0;
    // The on-screen colour of the markup window's eight Line controls.
    virtual void SetLineColour(const QColor& colour) = 0;
};

// The floating "Tool Box": four magic wands, the two picture saves, the line colour and the pin. It holds no
// measurement data; whether its seven tools are usable follows from the grading run's flags and the markup window.
// The program's own unloads (a cover loaded, shutdown) go through unload(); the user's close button is refused while
// a wand runs.
class ToolBox : public QWidget {
    Q_OBJECT
public:
    ToolBox(Session& session, ToolBoxHost& host, QWidget* parent = nullptr);

    // ApplyToolStates, again (the hidden button "Enable Icons").
    void cmdEnableIcons_Click();
    // A command-state routine's setting of one of the seven tools: enabled with its normal picture, or disabled
    // with its grey one.
    void SetToolIcon(const QString& name, bool enabled, bool normalLook);
    // Unloads the window; while a wand runs it is hidden now and goes when the wand's handler has returned.
    void unload();
    // A wand is at work (its handler has not returned).
    bool wandRunning() const { return running_ > 0; }
    // unload() has been asked for: the window counts as unloaded.
    bool unloading() const { return unloadPending_; }

    // The tools' click handlers.
    void RunMagicWand1();
    void RunMagicWand2();
    void RunMagicWand3();
    void RunMagicWand4();
    void ChangeLineColor();
    void SaveSourceImage();
    void SaveMarkUpImage();
    void TogglePin();

    shell::ui::ToolbarPicture* tool(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class WandRun;
    void ApplyToolStates();
    bool refuseWhileZoomed();
    void ReRunWand(const std::function<void()>& magicButton);
    shell::Dpi FileResolution() const;
    void buildTools();
    QRect twips(int left, int top, int width, int height) const;

    Session& session_;
    ToolBoxHost& host_;
    QWidget* frame_ = nullptr;
    int running_ = 0;
    bool unloadPending_ = false;
};

}  // namespace orv::finder::ui
