/*
 * Builds the program's folder layout: Standard() takes the per-user writable folder from Qt and
 * picks the first resource folder candidate that exists, while At() takes both folders as given.
 * Every other path is formed by joining names onto these two folders, and ensureFolders() creates
 * the writable part.
 */
#include "foundation/program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace orv {

ProgramPaths ProgramPaths::Standard() {
    ProgramPaths p;
    p.programFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString appDir = QCoreApplication::applicationDirPath();
    // The folder beside the executable is tried before the install's share folder, so a build tree
    // wins over an install.
    const QStringList candidates = {appDir + QStringLiteral("/data"),
                                    QDir(appDir).absoluteFilePath(QStringLiteral("../share/orvalis3"))};
    // When neither candidate exists, the first one is kept as it was formed, not made absolute.
    p.resourceFolder = candidates.front();
    for (const QString& c : candidates) {
        if (QDir(c).exists()) {
            p.resourceFolder = QDir(c).absolutePath();
            break;
        }
    }
    return p;
}

ProgramPaths ProgramPaths::At(const QString& programFolder, const QString& resourceFolder) {
    ProgramPaths p;
    // cleanPath drops a trailing separator and collapses "..", which the joins below rely on to
    // avoid doubled separators.
    p.programFolder = QDir::cleanPath(programFolder);
    p.resourceFolder = QDir::cleanPath(resourceFolder);
    return p;
}

QString ProgramPaths::file(const QString& name) const { return programFolder + QLatin1Char('/') + name; }
QString ProgramPaths::outputFolder() const { return file(QStringLiteral("outputfiles")); }
QString ProgramPaths::outputFile(const QString& name) const { return outputFolder() + QLatin1Char('/') + name; }
QString ProgramPaths::userDataFolder() const { return file(QStringLiteral("UserData")); }
// The string ends with a separator, so callers append a file name directly.
QString ProgramPaths::lineDataFolder() const { return file(QStringLiteral("DizuVuv/Bin/Usr/D4/Lib/")); }
QString ProgramPaths::resource(const QString& relative) const {
    return resourceFolder + QLatin1Char('/') + relative;
}

bool ProgramPaths::ensureFolders() const {
    QDir d;
    // The && stops at the first mkpath that fails; mkpath also succeeds for a folder that already
    // exists.
    return d.mkpath(programFolder) && d.mkpath(outputFolder()) && d.mkpath(lineDataFolder());
}

}  // namespace orv
