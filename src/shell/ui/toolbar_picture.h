#pragma once

#include <QLabel>
#include <QPixmap>
#include <functional>

namespace orv::shell::ui {

// Loads the program's own pictures (compiled-in resources); safe to call more than once.
void InitResources();
// A picture of the program's resources at a size in pixels; `name` as in the resource folder, e.g. "logo.svg".
QPixmap ResourcePicture(const QString& name, QSize size);

// A picture that answers a click of the left button released over it (the adjustments picture Image2, the exit
// picture of the adjustments window).
class ClickablePicture : public QLabel {
public:
    std::function<void()> onClick;
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A toolbar picture with hidden twin pictures: N the normal look, D the pressed look, G the grey look of a disabled
// command. The twins are hidden labels beside it, named after it with the letter appended ("imgReloadD"); setting
// a look copies the twin's picture. The look on show is the property "look" ("N", "D" or "G").
//
// A disabled picture receives no mouse events: they go to the frame below, so a disabled toolbar picture still shows the frame's hint.
class ToolbarPicture : public QLabel {
    Q_OBJECT
public:
    // `twins` lists the letters of the twins that exist, e.g. "NDG"; the pictures come from
    // ":/orvalis/icons/<name><letter>.svg".
    ToolbarPicture(const QString& name, const QString& twins, QSize size, QWidget* parent);

    // Copies the twin's picture; a letter without a twin leaves the picture as it is.
    void setLook(QChar letter);
    QChar look() const { return look_; }
    bool hasTwin(QChar letter) const;

signals:
    void hovered();
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A press and a release inside the picture, after `released`.
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString twins_;
    QChar look_ = QLatin1Char('N');
    bool pressedInside_ = false;
};

}  // namespace orv::shell::ui
