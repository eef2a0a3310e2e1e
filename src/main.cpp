/*
 * Starts the Qt application, runs the program's start-up, and enters the event loop unless
 * start-up has already ended the program.
 */
#include <QApplication>

#include "shell/ui/program.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalis3"));

    orv::shell::ui::Program program(orv::ProgramPaths::Standard());
    if (program.StartUp() == orv::shell::StartupOutcome::ProgramEnded) return 0;
    return QApplication::exec();
}
