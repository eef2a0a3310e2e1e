#include "shell/ui/splash_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "shell/ui/toolbar_picture.h"

namespace orv::shell::ui {

SplashWindow::SplashWindow(int twipsPerPixelX, int twipsPerPixelY, QWidget* parent)
    : QLabel(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashScreen"));
    const QSize size(7500 / std::max(twipsPerPixelX, 1), 4515 / std::max(twipsPerPixelY, 1));
    setFixedSize(size);
    setPixmap(ResourcePicture(QStringLiteral("splash.svg"), size));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace orv::shell::ui
