#pragma once

#include <QLabel>

namespace orv::shell::ui {

// "SplashScreen": a borderless window of 7500 x 4515 twips, centred on the screen, not in the task bar, that shows
// the program's picture while start-up runs.
class SplashWindow : public QLabel {
    Q_OBJECT
public:
    SplashWindow(int twipsPerPixelX, int twipsPerPixelY, QWidget* parent = nullptr);
};

}  // namespace orv::shell::ui
