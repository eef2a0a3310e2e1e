/*
 * Supplies the small Qt widgets the markup window is built from, and the helpers that turn Qt
 * mouse values into the markup rules' codes. PictureBox, BallImage and GrabHandle pass their mouse
 * events to MouseHandlers closures set by their holder and accept each event, so none reaches a
 * parent. LineControl draws from the MarkupState it references and lets the mouse through, and
 * FrameBox swallows moves.
 */
#include "markup/ui/markup_widgets.h"

#include <QMouseEvent>
#include <QPainter>

#include "markup/grab_handle.h"
#include "markup/handle_codes.h"
#include "markup/line_table.h"

namespace orv::markup::ui {

QImage BallPictureImage(BallPicture picture) {
    // Yellow is the default; TU and BU turn orange, T and B dark green, so TY and BY stay yellow.
    QRgb colour = qRgb(255, 255, 0);
    if (picture == BallPicture::TU || picture == BallPicture::BU) colour = qRgb(255, 153, 21);
    if (picture == BallPicture::T || picture == BallPicture::B) colour = qRgb(26, 101, 11);
    const bool stubBelow = picture == BallPicture::TY || picture == BallPicture::TU || picture == BallPicture::T;
    QImage image(kBallSize, kBallSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Half widths of the disc's rows 1 to 9, centred on column 5.
    static const int halfWidth[9] = {2, 3, 4, 4, 4, 4, 4, 3, 2};
    // Example: row 1 has half width 2 and fills columns 3..7; row 3 has half width 4 and fills
    // columns 1..9. Rows 0 and 10 are left for the stub.
    for (int row = 1; row <= 9; ++row) {
        for (int x = 5 - halfWidth[row - 1]; x <= 5 + halfWidth[row - 1]; ++x) image.setPixel(x, row, colour);
    }
    // The stub goes to row 10, below the disc, for TY, TU and T, and to row 0, above it, for the
    // others.
    image.setPixel(5, stubBelow ? 10 : 0, colour);
    return image;
}

QString BallPictureName(BallPicture picture) {
    switch (picture) {
        case BallPicture::TY:
            return QStringLiteral("TY");
        case BallPicture::BY:
            return QStringLiteral("BY");
        case BallPicture::TU:
            return QStringLiteral("TU");
        case BallPicture::BU:
            return QStringLiteral("BU");
        case BallPicture::T:
            return QStringLiteral("T");
        case BallPicture::B:
            return QStringLiteral("B");
    }
    // Reached only for a value outside the enum, and gives an empty name.
    return {};
}

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            // Other buttons give 0, which matches none of the rules' button codes.
            return 0;
    }
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) + (modifiers & Qt::ControlModifier ? 2 : 0) +
           (modifiers & Qt::AltModifier ? 4 : 0);
}

namespace {

void Forward(const std::function<void(QMouseEvent*)>& handler, QMouseEvent* event) {
    if (handler) handler(event);
    // Accepting even without a handler keeps the event from reaching the parent widget.
    event->accept();
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture1"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QImage& picture) {
    picture_ = picture;
    // The widget takes the picture's size, and the holder computes its pan limits from that size.
    resize(picture_.size());
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    Forward(handlers.press, event);
}
void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    Forward(handlers.move, event);
}
void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    Forward(handlers.release, event);
}
void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    Forward(handlers.doubleClick, event);
}

FrameBox::FrameBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picBase"));
    setMouseTracking(true);
}

void FrameBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

LineControl::LineControl(const MarkupState& state, LineIndex line, QColor colour, QWidget* parent)
    : QWidget(parent), state_(state), line_(line), colour_(colour) {
    setObjectName(QString::fromLatin1(LineControlName(line)));
    // Mouse events pass through to the picture box underneath, so a click on a line reaches
    // Picture1's handlers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void LineControl::setColour(QColor colour) {
    colour_ = colour;
    update();
}

void LineControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A zero-width pen with antialiasing off draws a one-pixel line whose ends go through
    // WholePixel first.
    painter.setPen(QPen(colour_, 0));
    // The line is read from the referenced state at paint time, so the holder must call update()
    // after changing Lines.
    const LineF& l = state_.Lines[line_];
    painter.drawLine(QPointF(WholePixel(l.X1), WholePixel(l.Y1)), QPointF(WholePixel(l.X2), WholePixel(l.Y2)));
}

BallImage::BallImage(HandleCode code, QWidget* parent) : QLabel(parent), code_(code), picture_(InfoOf(code).normal) {
    setObjectName(QString::fromLatin1(InfoOf(code).ballName));
    setToolTip(QString::fromLatin1(InfoOf(code).toolTip));
    resize(kBallSize, kBallSize);
    setPixmap(QPixmap::fromImage(BallPictureImage(picture_)));
    // Exposes the picture's name, for example "TY", as a dynamic property.
    setProperty("look", BallPictureName(picture_));
    hide();
}

void BallImage::setBallPicture(BallPicture picture) {
    // Skips rebuilding the pixmap when the look is unchanged and a pixmap already exists.
    if (picture == picture_ && !pixmap().isNull()) return;
    picture_ = picture;
    setPixmap(QPixmap::fromImage(BallPictureImage(picture)));
    setProperty("look", BallPictureName(picture));
}

void BallImage::mousePressEvent(QMouseEvent* event) {
    Forward(handlers.press, event);
}
void BallImage::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}
void BallImage::mouseReleaseEvent(QMouseEvent* event) {
    Forward(handlers.release, event);
}

GrabHandle::GrabHandle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("handle"));
    resize(kHandleSize, kHandleSize);
    setAutoFillBackground(true);
    QPalette p = palette();
    // The same orange as the grabbed ball pictures.
    p.setColor(QPalette::Window, QColor(255, 153, 21));
    setPalette(p);
    setCursor(Qt::SizeAllCursor);
    hide();
}

void GrabHandle::mousePressEvent(QMouseEvent* event) {
    Forward(handlers.press, event);
}
void GrabHandle::mouseMoveEvent(QMouseEvent* event) {
    Forward(handlers.move, event);
}
void GrabHandle::mouseReleaseEvent(QMouseEvent* event) {
    Forward(handlers.release, event);
}

}  // namespace orv::markup::ui
