/*
 * Builds the startup splash: a frameless, always-on-top label whose size comes from twips per
 * pixel, showing a resource picture with three text lines painted over it. TextLines maps each
 * line of a 500 by 301 design onto the real picture size, shrinking fonts that would overrun the
 * right margin. The constructor scales the picture, paints those lines into it and centres the
 * window on the primary screen.
 */
#include "shell/ui/splash_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "shell/ui/toolbar_picture.h"

namespace orv::shell::ui {

namespace {

// The picture is designed 500 x 301; its texts stand right of the stamp, from x 232 to a margin of 16 on the right.
constexpr double kDesignWidth = 500;
constexpr double kDesignHeight = 301;

struct DesignedLine {
    const char* text;
    const char* family;
    QFont::StyleHint hint;
    int pixelSize;
    bool bold;
    double left, baseline;
    QRgb colour;
};

const DesignedLine kLines[] = {
    {"Orvalis", "serif", QFont::Serif, 52, true, 230, 130, qRgb(0xff, 0xff, 0xff)},
    {"Stamp Centering and Grading", "sans-serif", QFont::SansSerif, 20, false, 232, 170, qRgb(0xdc, 0xe6, 0xf2)},
    {"Version 3.0", "sans-serif", QFont::SansSerif, 16, false, 232, 200, qRgb(0xf2, 0xc1, 0x4e)},
};

}  // namespace

// The scale factors map design coordinates to the picture. A 1000 x 602 picture gives 2 on both
// axes, so "Orvalis" starts at 104 pixels, left 460, baseline 260.
std::vector<SplashWindow::TextLine> SplashWindow::TextLines(QSize picture) {
    const double sx = picture.width() / kDesignWidth;
    const double sy = picture.height() / kDesignHeight;
    std::vector<TextLine> lines;
    for (const DesignedLine& d : kLines) {
        TextLine line;
        line.text = QString::fromLatin1(d.text);
        line.colour = QColor::fromRgb(d.colour);
        line.font.setFamily(QString::fromLatin1(d.family));
        line.font.setStyleHint(d.hint);
        line.font.setBold(d.bold);
        const int left = static_cast<int>(d.left * sx);
        // The right edge keeps the scaled 16-pixel margin. At design size this is 484, leaving 484
        // - 232 = 252 pixels for the subtitle.
        const int right = picture.width() - static_cast<int>(16 * sx);
        int size = std::max(1, static_cast<int>(d.pixelSize * sy));
        line.font.setPixelSize(size);
        // A desktop font wider than the designed one is made smaller until the line fits.
        while (size > 6 && QFontMetrics(line.font).horizontalAdvance(line.text) > right - left) {
            line.font.setPixelSize(--size);
        }
        const QFontMetrics metrics(line.font);
        const int baseline = static_cast<int>(d.baseline * sy);
        // The box's top is the baseline minus the ascent and its height is the font height, so the
        // text drawn in it sits on the designed baseline.
        line.box = QRect(left, baseline - metrics.ascent(), right - left, metrics.height());
        lines.push_back(line);
    }
    return lines;
}

SplashWindow::SplashWindow(int twipsPerPixelX, int twipsPerPixelY, QWidget* parent)
    : QLabel(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashScreen"));
    // 7500 and 4515 twips at 15 twips per pixel give 500 x 301, the design size. The max with 1
    // keeps a zero ratio from dividing by zero.
    const QSize size(7500 / std::max(twipsPerPixelX, 1), 4515 / std::max(twipsPerPixelY, 1));
    setFixedSize(size);
    QPixmap picture = ResourcePicture(QStringLiteral("splash.svg"), size);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (const TextLine& line : TextLines(picture.size())) {
            painter.setFont(line.font);
            painter.setPen(line.colour);
            painter.drawText(line.box, Qt::AlignLeft | Qt::AlignVCenter, line.text);
        }
    }
    setPixmap(picture);
    // With no primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace orv::shell::ui
