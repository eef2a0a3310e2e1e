/*
 * Renders the program's SVG resources into pixmaps, registering the resources first.
 * ToolbarPicture creates one hidden sibling label per twin letter. setLook later finds that
 * sibling by name in the parent and copies its pixmap. Mouse events become signals, and clicked
 * follows released only after a left press and release inside an enabled picture.
 */
#include "shell/ui/toolbar_picture.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

// Kept at global scope because Q_INIT_RESOURCE may not be used inside a namespace.
void orvInitResourcesOnce() {
    Q_INIT_RESOURCE(orvalis);
}

namespace orv::shell::ui {

// The static local is initialised on the first call only, so later calls register nothing again.
void InitResources() {
    static const bool done = [] {
        orvInitResourcesOnce();
        return true;
    }();
    (void)done;
}

// A missing or invalid resource gives a fully transparent pixmap of the requested size. For
// example, "icons/imgReloadD.svg" is read from ":/orvalis/icons/imgReloadD.svg" and scaled to the
// whole pixmap.
QPixmap ResourcePicture(const QString& name, QSize size) {
    InitResources();
    QSvgRenderer renderer(QStringLiteral(":/orvalis/") + name);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (!renderer.isValid()) return pixmap;
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

// The twins are children of parent, not of this label, which is why setLook searches the parent's
// direct children; with no parent, setLook changes nothing.
ToolbarPicture::ToolbarPicture(const QString& name, const QString& twins, QSize size, QWidget* parent)
    : QLabel(parent), twins_(twins) {
    setObjectName(name);
    setFixedSize(size);
    setMouseTracking(true);
    for (QChar letter : twins) {
        auto* twin = new QLabel(parent);
        twin->setObjectName(name + letter);
        twin->setPixmap(ResourcePicture(QStringLiteral("icons/") + name + letter + QStringLiteral(".svg"), size));
        twin->hide();
    }
    // Starts with the first listed twin, or with N when twins is empty.
    setLook(twins.isEmpty() ? QLatin1Char('N') : twins.front());
}

bool ToolbarPicture::hasTwin(QChar letter) const {
    return twins_.contains(letter);
}

void ToolbarPicture::setLook(QChar letter) {
    if (!hasTwin(letter) || !parentWidget()) return;
    const auto* twin = parentWidget()->findChild<QLabel*>(objectName() + letter, Qt::FindDirectChildrenOnly);
    if (!twin) return;
    setPixmap(twin->pixmap());
    look_ = letter;
    setProperty("look", QString(letter));
}

// Mouse tracking is on, so every move emits hovered, even with no button held.
void ToolbarPicture::mouseMoveEvent(QMouseEvent* event) {
    emit hovered();
    event->accept();
}

void ToolbarPicture::mousePressEvent(QMouseEvent* event) {
    pressedInside_ = true;
    emit pressed(event->button(), event->modifiers());
    event->accept();
}

// pressedInside_ is cleared on each release, so a release with no press of its own does not count
// as a click.
void ToolbarPicture::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = pressedInside_ && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    emit released(event->button(), event->modifiers());
    event->accept();
    if (inside && isEnabled() && event->button() == Qt::LeftButton) emit clicked();
}

}  // namespace orv::shell::ui
