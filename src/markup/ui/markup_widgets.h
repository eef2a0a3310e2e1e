#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "markup/markup_state.h"

namespace orv::markup::ui {

// The 11 x 11 picture of a ball: a disc on a transparent ground with a one-pixel stub below it (T pictures) or
// above it (B pictures); yellow when normal, orange when grabbed, dark green when selected.
QImage BallPictureImage(BallPicture picture);
QString BallPictureName(BallPicture picture);  // "TY", "BU", ...

// Mouse values of the markup rules from a Qt event: 1 left, 2 right, 4 middle; Shift 1, Ctrl 2, Alt 4 summed.
int ButtonCode(Qt::MouseButton button);
int ShiftCode(Qt::KeyboardModifiers modifiers);

// The mouse handlers a holder wires into one of the small widgets below.
struct MouseHandlers {
    std::function<void(QMouseEvent*)> press;
    std::function<void(QMouseEvent*)> move;
    std::function<void(QMouseEvent*)> release;
    std::function<void(QMouseEvent*)> doubleClick;
};

// A picture box: shows one picture at its own size (auto-size) and hands its mouse events to its holder.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    MouseHandlers handlers;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

// A frame that clips its picture box; mouse moves over its uncovered part do nothing (they do not reach the
// window).
class FrameBox : public QWidget {
    Q_OBJECT
public:
    explicit FrameBox(QWidget* parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

// One Line control of the markup window: shows the line held in MarkupState (the master copy) and lets tests and
// other code read its ends by name. It covers its picture box and lets every mouse event through.
class LineControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(float X1 READ X1)
    Q_PROPERTY(float Y1 READ Y1)
    Q_PROPERTY(float X2 READ X2)
    Q_PROPERTY(float Y2 READ Y2)
public:
    LineControl(const MarkupState& state, LineIndex line, QColor colour, QWidget* parent);
    float X1() const { return state_.Lines[line_].X1; }
    float Y1() const { return state_.Lines[line_].Y1; }
    float X2() const { return state_.Lines[line_].X2; }
    float Y2() const { return state_.Lines[line_].Y2; }
    QColor colour() const { return colour_; }
    void setColour(QColor colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const MarkupState& state_;
    LineIndex line_;
    QColor colour_;
};

// A line-end ball (imgTOL ...): shows its picture and hands presses and releases to its holder. Mouse moves over it
// do nothing.
class BallImage : public QLabel {
    Q_OBJECT
public:
    BallImage(HandleCode code, QWidget* parent);
    HandleCode code() const { return code_; }
    void setBallPicture(BallPicture picture);
    BallPicture ballPicture() const { return picture_; }
    MouseHandlers handlers;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HandleCode code_;
    BallPicture picture_;
};

// The grab handle: a 6 x 6 orange square with the four-way move pointer.
class GrabHandle : public QWidget {
    Q_OBJECT
public:
    explicit GrabHandle(QWidget* parent);
    MouseHandlers handlers;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace orv::markup::ui
