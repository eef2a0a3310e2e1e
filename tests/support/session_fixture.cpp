/*
 * Sets up sessions for tests in a temporary folder, with the built data folder as their resources.
 * GradingSession adds fake services, two grade bands and a fixed resolution text.
 */
#include "support/session_fixture.h"

#include <QCoreApplication>
#include <QDir>

namespace orv::testing {

QString BuiltDataFolder() {
    // Test executables live in build/tests; the shipped data is built into build/data.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../data")).absolutePath();
}

TempSession::TempSession() {
    session_ = std::make_unique<Session>(ProgramPaths::At(dir_.path(), BuiltDataFolder()));
    // Creates the session's folders before any test writes into them.
    session_->paths.ensureFolders();
}

GradingSession::GradingSession() {
    Session& s = get();
    s.services.prompter = &prompter;
    s.services.clock = &clock;
    // The bands cover 0 to 100 without a gap: 59 falls in Low and 60 in High.
    s.grading.gradeTable = {{QStringLiteral("Low"), 0, 59}, {QStringLiteral("High"), 60, 100}};
    s.grading.hooks.resolutionText = [] { return QStringLiteral("300"); };
}

}  // namespace orv::testing
