#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

class QLabel;

namespace orv::grading::ui {

// The zoom menu "ZoomPopUp": a small borderless window at the pointer with "Cancel", "Zoom 100 %", "Zoom 200 %"
// and "Zoom 300 %". The label under the pointer turns bold; a click hands the entry's caption to `onChoice`, which
// says whether the window closes or only stays hidden.
class ZoomPopUp : public QDialog {
    Q_OBJECT
public:
    // `onChoice` gets the caption; true closes (unloads) the window.
    ZoomPopUp(std::function<bool(const QString& entry)> onChoice, double twipsPerPixel, QWidget* parent = nullptr);

    // The raised panel of the background: 163 x 135 pixels.
    static QImage BackgroundPicture();
    // The pointer crossed the background: the hover hint goes away and every label loses its bold font.
    std::function<void()> onBackgroundMove;

    QLabel* label(int index) const { return labels_[index]; }
    // What a click on the label does (also used by tests without a mouse).
    void choose(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setBold(QLabel* label, bool bold);

    std::function<bool(const QString&)> onChoice_;
    std::array<QLabel*, 4> labels_{};
    QImage background_;
};

}  // namespace orv::grading::ui
