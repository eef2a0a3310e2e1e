#pragma once

// Drags and drops files onto a window as the window system does: the drag's events go to the widget under the
// point, or, when that one takes no drops, to the nearest of its parents that does, at the point mapped into it.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace orv::testing {

// The widget that gets a drag at `point` of the window `window` (window coordinates), or null when none takes drops.
inline QWidget* DropTargetAt(QWidget* window, QPoint point) {
    QWidget* widget = window->childAt(point);
    if (!widget) widget = window;
    while (!widget->isWindow() && !widget->acceptDrops()) widget = widget->parentWidget();
    return widget->acceptDrops() ? widget : nullptr;
}

// The file URLs of `paths`, as a file manager puts them on a drag.
inline void SetFileUrls(QMimeData& data, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
}

// One drag of files from a source of its own, step by step as the window system brings it to `window` at `point`
// (window coordinates).
class FileDrag {
public:
    FileDrag(QWidget* window, QPoint point, const QStringList& paths) : target_(DropTargetAt(window, point)) {
        SetFileUrls(data_, paths);
        if (target_) at_ = target_->mapFrom(window, point);
    }

    // The drag enters and moves to the point; true when the widget there takes it.
    bool enter() {
        if (!target_) return false;
        QDragEnterEvent enter(at_, Qt::CopyAction, &data_, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target_, &enter);
        entered_ = enter.isAccepted();
        return entered_ && move();
    }
    // A further move at the point; true when the widget takes the drag (the answer its source gets).
    bool move() {
        if (!target_) return false;
        QDragMoveEvent move(at_, Qt::CopyAction, &data_, Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(true);
        QApplication::sendEvent(target_, &move);
        return target_ && move.isAccepted();
    }
    // The files are dropped, also where the drag was refused (as a source may do all the same; Qt then gives the
    // drop to no widget); true when the widget takes the drop.
    bool drop() {
        if (!target_) return false;
        QDropEvent dropped(at_, Qt::CopyAction, &data_, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target_, &dropped);
        return dropped.isAccepted();
    }
    // The drag leaves the widget it entered.
    void leave() {
        if (!target_ || !entered_) return;
        QDragLeaveEvent leave;
        QApplication::sendEvent(target_, &leave);
    }

private:
    QPointer<QWidget> target_;
    QMimeData data_;
    QPoint at_;
    bool entered_ = false;
};

// A drag of the files `paths` enters `window` at `point` and moves there; true when the widget under the point takes
// it. With `drop` the files are then dropped (only onto a widget that took the drag, as the window system does);
// otherwise the drag leaves again.
inline bool DragFilesTo(QWidget* window, QPoint point, const QStringList& paths, bool drop) {
    FileDrag drag(window, point, paths);
    const bool taken = drag.enter();
    if (!taken || !drop) {
        drag.leave();
        return taken;
    }
    return drag.drop();
}

}  // namespace orv::testing
