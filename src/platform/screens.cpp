/*
 * Lists the running application's screens as MonitorInfo records in QGuiApplication::screens()
 * order, with exclusive right and bottom edges. It also reports twips per pixel from the primary
 * screen's logical dpi, and the cursor position straight from Qt.
 */
#include "platform/screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace orv::platform {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double TwipsPerPixel(double dpi) {
    // Without a positive dpi, as when there is no primary screen, this gives 15, the same as 96
    // dpi gives: 1440 / 96 = 15.
    return dpi > 0 ? kTwipsPerInch / dpi : 15.0;
}

}  // namespace

std::vector<MonitorInfo> QtScreenProvider::monitors() const {
    std::vector<MonitorInfo> list;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // QRect's right() and bottom() are inclusive; the program's rectangles are not.
        const QRect g = screen->geometry();
        const QRect a = screen->availableGeometry();
        MonitorInfo m;
        m.handle = reinterpret_cast<intptr_t>(screen);
        m.name = screen->name();
        // Trimmed so that a screen naming neither maker nor model gives an empty description, not
        // a lone space.
        m.description = (screen->manufacturer() + QLatin1Char(' ') + screen->model()).trimmed();
        m.serialNumber = screen->serialNumber();
        m.left = g.x();
        m.top = g.y();
        // A 1920-pixel-wide screen at x 0 gives right 1920, where QRect::right() gives 1919.
        m.right = g.x() + g.width();
        m.bottom = g.y() + g.height();
        m.workLeft = a.x();
        m.workTop = a.y();
        m.workRight = a.x() + a.width();
        m.workBottom = a.y() + a.height();
        m.primary = screen == primary;
        list.push_back(m);
    }
    return list;
}

double QtScreenProvider::twipsPerPixelX() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return TwipsPerPixel(s ? s->logicalDotsPerInchX() : 0);
}

double QtScreenProvider::twipsPerPixelY() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return TwipsPerPixel(s ? s->logicalDotsPerInchY() : 0);
}

QPoint QtScreenProvider::cursorPos() const {
    return QCursor::pos();
}

}  // namespace orv::platform
