/*
 * Builds the program on the standard paths, starts it up, and enters the event loop unless
 * start-up ended it.
 */
#include <QApplication>

#include "app/program.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalis3"));

    orv::app::Program program(orv::ProgramPaths::Standard());
    if (program.StartUp() == orv::app::StartupOutcome::ProgramEnded) return 0;
    return QApplication::exec();
}
