/*
 * Implements the grading-services interface by appending one text entry per call to `calls`;
 * nothing is graded or shown. Both loaded-queries answer false, so NewGradeAdjustments and
 * SwitchMarkupWindowMonitor, which first check IsMarkupLoaded, never record. SetToolBoxIcon
 * records nothing either.
 */
#pragma once

#include <QStringList>

#include "shell/grading_services.h"

namespace orv::testing {

// Grading services for a window tested without the grading run, the adjustments and the tool box: records each call
// and does nothing else.
class RecordingGradingServices : public shell::GradingServices {
public:
    QStringList calls;  // one entry per call, e.g. "ProcessEachOne /tmp/a.bmp", "cmdCreateScale2"

    // The path follows after one space, exactly as given.
    void ProcessEachOne(const QString& path) override { calls << QStringLiteral("ProcessEachOne ") + path; }
    void ReCalculateMeasurement() override { calls << QStringLiteral("ReCalculateMeasurement"); }
    void ApplyZoom(const QString& zoom) override { calls << QStringLiteral("ApplyZoom ") + zoom; }
    void ShowZoomMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override {
        // Records only a plain left click; a right click, or a left click with Shift held, leaves
        // no entry.
        if (button == Qt::LeftButton && !(modifiers & Qt::ShiftModifier)) calls << QStringLiteral("ShowZoomMenu");
    }
    void cmdCreateScale2() override { calls << QStringLiteral("cmdCreateScale2"); }
    void ScaleAdjustedGrade(int16_t grade) override {
        // The grade is written as a decimal number, e.g. "ScaleAdjustedGrade 75".
        calls << QStringLiteral("ScaleAdjustedGrade ") + QString::number(grade);
    }
    void FillCertificate() override { calls << QStringLiteral("FillCertificate"); }
    void NewGradeAdjustments() override {
        if (IsMarkupLoaded()) calls << QStringLiteral("NewGradeAdjustments");
    }
    void ShowToolBox() override { calls << QStringLiteral("ShowToolBox"); }
    bool IsToolBoxLoaded() const override { return false; }
    void SetToolBoxIcon(const QString&, bool, bool) override {}
    // Always false, which keeps the markup-dependent calls in this class from recording.
    bool IsMarkupLoaded() const override { return false; }
    void SwitchMarkupWindowMonitor() override {
        if (IsMarkupLoaded()) calls << QStringLiteral("SwitchMarkupWindowMonitor");
    }
    void ShowSourceWindow() override { calls << QStringLiteral("ShowSourceWindow"); }
    void HideSourceWindow() override { calls << QStringLiteral("HideSourceWindow"); }
    void UnloadAllWindows() override { calls << QStringLiteral("UnloadAllWindows"); }
};

}  // namespace orv::testing
