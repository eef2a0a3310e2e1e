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
    // The window unloads (closed by its close box, by the markup window or at shutdown): the main window disables
    // "Hide Source Image". Sent once.
    void unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void panPress(QMouseEvent* event);
    void panMove(QMouseEvent* event);
    void panRelease(QMouseEvent* event);
    void switchMonitor();
    void unload();

    Session& session_;
    OvlMarkUp& markup_;
    FrameBox* picBase_ = nullptr;
    PictureBox* picture1_ = nullptr;
    QString switchTag_;  // number of the monitor the window was last sent to (cmdSwitchMonitorsF's Tag)
    bool unloaded_ = false;
};

// Where View > Show Source Image puts the source-picture window, twips: right of the main window at its default
// place, a little below the markup window's top, so that the markup window's caption stays in view.
inline constexpr int kSourceWindowLeftTwips = 6280;
inline constexpr int kSourceWindowTopTwips = 815;

// View > Show Source Image: fills the source-picture window of `markup` (creating it when needed) with the picture
// the measurement started from, lays it out by the window layout's work area, gives it the caption
// "Source Image " + `imageName` + the scroll hint, puts it at its place (beside the markup window where the screen
// has room for it) and shows it. Without a holding picture
// the user is told "Source Image not available." ("No Source Image"). Returns the window, or null when there is no
// picture to show.
QelFeatures* ShowSourceWindow(Session& session, OvlMarkUp& markup, const QString& imageName);

// View > Hide Source Image: hides the window; it stays loaded.
void HideSourceWindow(OvlMarkUp& markup);

}  // namespace orv::markup::ui
