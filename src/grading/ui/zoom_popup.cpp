/*
 * Builds the zoom menu: a fixed-size borderless popup whose size and four label boxes are given in
 * twips and turned into pixels with the twips-per-pixel factor handed in. The background is
 * painted once into an image that paintEvent stretches over the whole window. Each label is
 * watched through the dialog's event filter: a mouse move over it makes it bold, a left-button
 * release calls choose, and a move over the background clears every bold and calls
 * onBackgroundMove. choose hands the label's caption to onChoice_ and ends the dialog only when
 * that returns true or no callback is set.
 */
#include "grading/ui/zoom_popup.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "shell/ui/text_fit.h"

namespace orv::grading::ui {

namespace {

// Rounds to the nearest pixel; for example, 2460 twips at 15 twips per pixel gives 164 pixels.
int Px(int twips, double twipsPerPixel) {
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

struct LabelPlace {
    const char* name;
    const char* caption;
    int top;     // twips
    int height;  // twips
};

// Tops and heights are in twips; at 15 twips per pixel, Label2 sits 41 pixels down and is 17
// pixels high.
constexpr LabelPlace kLabels[4] = {{"Label1", "Cancel", 105, 300},
                                   {"Label2", "Zoom 100 %", 615, 255},
                                   {"Label3", "Zoom 200 %", 1080, 300},
                                   {"Label4", "Zoom 300 %", 1545, 300}};

}  // namespace

// The picture is a fixed 163 x 135 pixels, while the window is 164 x 136 at 15 twips per pixel;
// paintEvent scales it to the window's rectangle.
QImage ZoomPopUp::BackgroundPicture() {
    constexpr int w = 163;
    constexpr int h = 135;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(236, 233, 216));
    QPainter p(&img);
    const QColor grey(172, 168, 153);
    // Outermost black along the lower and right edges, grey inside it, white one pixel inside upper and left.
    p.setPen(Qt::black);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(grey);
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
    p.setPen(Qt::white);
    p.drawLine(1, 1, w - 3, 1);
    p.drawLine(1, 1, 1, h - 3);
    // The etched separator under the first entry.
    p.setPen(grey);
    p.drawLine(5, 31, 157, 31);
    p.setPen(Qt::white);
    p.drawLine(5, 32, 157, 32);
    return img;
}

ZoomPopUp::ZoomPopUp(std::function<bool(const QString&)> onChoice, double twipsPerPixel, QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint),
      onChoice_(std::move(onChoice)),
      background_(BackgroundPicture()) {
    // A zero or negative factor falls back to 15, so Px never divides by zero or turns sizes
    // negative.
    if (twipsPerPixel <= 0) twipsPerPixel = 15;
    setObjectName(QStringLiteral("ZoomPopUp"));
    setFixedSize(Px(2460, twipsPerPixel), Px(2040, twipsPerPixel));
    setMouseTracking(true);
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromLatin1(kLabels[i].caption), this);
        l->setObjectName(QString::fromLatin1(kLabels[i].name));
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setGeometry(Px(315, twipsPerPixel), Px(kLabels[i].top, twipsPerPixel), Px(1365, twipsPerPixel),
                       Px(kLabels[i].height, twipsPerPixel));
        l->setMouseTracking(true);
        l->installEventFilter(this);
        labels_[i] = l;
    }
    // The menu's picture has the design's size: an entry the desktop's font makes too large steps its font down.
    shell::ui::FitTextsToBoxes(this, shell::ui::TextRoom::KeepWindow);
}

// Bold text is wider, so the boxes are refitted after each change; the early return skips the
// refit when the weight is already right, which spares the many mouse moves that call this.
void ZoomPopUp::setBold(QLabel* label, bool bold) {
    QFont f = label->font();
    if (f.bold() == bold) return;
    f.setBold(bold);
    label->setFont(f);
    shell::ui::FitTextsToBoxes(this, shell::ui::TextRoom::KeepWindow);
}

// An index outside 0 to 3 is ignored; index 0 is Cancel.
void ZoomPopUp::choose(int index) {
    if (index < 0 || index >= 4) return;
    const QString entry = labels_[index]->text();
    // The menu is out of the way while the zoom runs.
    if (index > 0) hide();
    // A false answer leaves the menu hidden but open.
    const bool close = onChoice_ ? onChoice_(entry) : true;
    if (close) done(QDialog::Accepted);
}

// Only a left release on a label is swallowed, so the label never sees that click; moves and other
// events go on to the default handling.
bool ZoomPopUp::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 4; ++i) {
        if (watched != labels_[i]) continue;
        if (event->type() == QEvent::MouseMove) setBold(labels_[i], true);
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            choose(i);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Clears the bold from all four labels, so no entry stays highlighted once the pointer is over the
// background.
void ZoomPopUp::mouseMoveEvent(QMouseEvent* event) {
    for (auto* l : labels_) setBold(l, false);
    if (onBackgroundMove) onBackgroundMove();
    QDialog::mouseMoveEvent(event);
}

void ZoomPopUp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), background_);
}

}  // namespace orv::grading::ui
