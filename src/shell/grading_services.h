#pragma once

#include <QtCore/qnamespace.h>

#include <QString>
#include <cstdint>

class QWidget;

namespace orv::shell {

// What the main window and start-up call in the grading run, the grade adjustments and certificate, and the tool
// box. The main window owns none of these windows; the grading services (grading::ui::GradingServicesImpl) supply
// them.
class GradingServices {
public:
    virtual ~GradingServices() = default;

    // The grading run for one picture; reports its own failures.
    virtual void ProcessEachOne(const QString& path) = 0;
    // The recalculate command (toolbar, Edit menu, markup window keys).
    virtual void ReCalculateMeasurement() = 0;
    // The zoom list: "100 %", "200 %" or "300 %".
    virtual void ApplyZoom(const QString& zoom) = 0;
    // MouseUp of the zoom picture, after it has its normal look back: the left button without Shift opens the zoom
    // pop-up at the cursor.
    virtual void ShowZoomMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
    // Draws the empty grade scale into the main window's grade-scale container.
    virtual void cmdCreateScale2() = 0;
    // Places the grade marker on the grade scale.
    virtual void ScaleAdjustedGrade(int16_t grade) = 0;

    // The print-certificate command.
    virtual void FillCertificate() = 0;
    // Shows the grade adjustments dialog modal, when the markup window is loaded.
    virtual void NewGradeAdjustments() = 0;

    // Shows and docks the tool box.
    virtual void ShowToolBox() = 0;
    virtual bool IsToolBoxLoaded() const = 0;
    // Sets a tool box icon's enabled state and its N or G look; only called while the tool box is loaded.
    virtual void SetToolBoxIcon(const QString& name, bool enabled, bool normalLook) = 0;
    // The tool box window while it is loaded (the main window's follower docks it again), else null.
    virtual QWidget* ToolBoxWindow() const { return nullptr; }

    virtual bool IsMarkupLoaded() const = 0;
    // Switch MarkUp Window: moves the markup window to the next monitor when it is loaded.
    virtual void SwitchMarkupWindowMonitor() = 0;
    // Show Source Image and Hide Source Image.
    virtual void ShowSourceWindow() = 0;
    virtual void HideSourceWindow() = 0;

    // Shutdown: unloads the zoom pop-up, the markup, source-picture, tool box, adjustments, finder and certificate
    // windows that are loaded, creating none.
    virtual void UnloadAllWindows() = 0;
};

}  // namespace orv::shell
