#include "shell/ui/main_window.h"

namespace orv::shell::ui {

MainWindow::MainWindow(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Orvalis v3.0"));
    resize(385, 667);
}

}  // namespace orv::shell::ui
