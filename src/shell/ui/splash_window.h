#pragma once

#include <QFont>
#include <QLabel>
#include <QRect>
#include <vector>

namespace orv::shell::ui {

// "SplashScreen": a borderless window of 7500 x 4515 twips, centred on the screen, not in the task bar, that shows
// the program's picture while start-up runs.
class SplashWindow : public QLabel {
    Q_OBJECT
public:
    SplashWindow(int twipsPerPixelX, int twipsPerPixelY, QWidget* parent = nullptr);

    // One line of the picture's text: the text, the font it is drawn in and the box it is drawn into (pixels of
    // the picture). The font is the designed one, made smaller where the desktop's font would run past the box.
    struct TextLine {
        QString text;
        QFont font;
        QRect box;
        QColor colour;
    };
    static std::vector<TextLine> TextLines(QSize picture);
};

}  // namespace orv::shell::ui
