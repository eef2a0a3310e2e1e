#include <QApplication>

#include "shell/session.h"
#include "shell/ui/main_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalis3"));
    orv::Session session(orv::ProgramPaths::Standard());
    session.paths.ensureFolders();
    orv::shell::ui::MainWindow window(session);
    window.show();
    return QApplication::exec();
}
