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

// A drag of the files `paths` enters `window` at `point` and moves there; true when the widget under the point takes
// it. With `drop` the files are then dropped (only onto a widget that took the drag, as the window system does);
// otherwise the drag leaves again.
inline bool DragFilesTo(QWidget* window, QPoint point, const QStringList& paths, bool drop) {
    QPointer<QWidget> target = DropTargetAt(window, point);
    if (!target) return false;
    QMimeData data;
    SetFileUrls(data, paths);
    const QPoint at = target->mapFrom(window, point);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted() || !target) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(true);
    QApplication::sendEvent(target, &move);
    if (!target) return false;
    if (!move.isAccepted() || !drop) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return move.isAccepted();
    }
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

}  // namespace orv::testing
