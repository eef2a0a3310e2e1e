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
    session_->paths.ensureFolders();
}

}  // namespace orv::testing
