#pragma once

#include <QMainWindow>

#include "shell/session.h"

namespace orv::shell::ui {

// The program's main window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Session& session, QWidget* parent = nullptr);

private:
    Session& session_;
};

}  // namespace orv::shell::ui
