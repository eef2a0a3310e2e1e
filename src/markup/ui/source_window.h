#pragma once

#include <QWidget>

#include "markup/ui/markup_widgets.h"
#include "shell/session.h"

namespace orv::markup::ui {

class OvlMarkUp;

// The source-picture window: the stamp as it entered the measurement, beside the markup window. Panning its
// picture with the left button pans the markup picture by the same step (scaled by the markup zoom); each window
// keeps its picture inside its own limits.
class QelFeatures : public QWidget {
    Q_OBJECT
public:
    QelFeatures(Session& session, OvlMarkUp& markup, QWidget* parent = nullptr);
    ~QelFeatures() override;

    void setPicture(const QImage& picture);
    QWidget* picture1() const { return picture1_; }
    QWidget* picBase() const { return picBase_; }

signals:
    // The window unloads: the main window disables "Hide Source Image".
    void unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void panPress(QMouseEvent* event);
    void panMove(QMouseEvent* event);
    void panRelease(QMouseEvent* event);
    void switchMonitor();

    Session& session_;
    OvlMarkUp& markup_;
    FrameBox* picBase_ = nullptr;
    PictureBox* picture1_ = nullptr;
    QString switchTag_;  // number of the monitor the window was last sent to (cmdSwitchMonitorsF's Tag)
};

// View > Show Source Image: fills the source-picture window of `markup` (creating it when needed) with the picture
// the measurement started from, lays it out (inside `available`, screen pixels, when given; else by the window
// layout's own work area), gives it the caption "Source Image " + `imageName` + the scroll hint, and shows it.
// Returns the window, or null when there is no picture to show.
QelFeatures* ShowSourceWindow(Session& session, OvlMarkUp& markup, const QString& imageName, QRect available = {});

// View > Hide Source Image: hides the window; it stays loaded.
void HideSourceWindow(OvlMarkUp& markup);

}  // namespace orv::markup::ui
