#include "shell/shipped_data.h"

#include <QDir>
#include <QFile>

#include "foundation/program_paths.h"
#include "platform/safe_file.h"

namespace orv::shell {

QStringList ShippedDataFiles() {
    return {QStringLiteral("grades.dat"), QStringLiteral("GradeAdjustments.dat"),
            QStringLiteral("OrvalisPreferencesDefault.txt")};
}

bool IsShippedDataFile(const QString& name) {
    return ShippedDataFiles().contains(name);
}

bool RestoreShippedCopy(const ProgramPaths& paths, const QString& name) {
    if (!IsShippedDataFile(name)) return false;
    QFile source(paths.resource(name));
    return source.open(QIODevice::ReadOnly) && platform::WriteFileSafely(paths.file(name), source.readAll());
}

QStringList InstallShippedData(const ProgramPaths& paths) {
    QStringList failed;
    if (!QDir().mkpath(paths.programFolder)) return ShippedDataFiles();
    for (const QString& name : ShippedDataFiles()) {
        const QString target = paths.file(name);
        if (QFile::exists(target)) continue;
        QFile source(paths.resource(name));
        // The copy replaces the target whole or not at all, so an interrupted copy never leaves half a file.
        if (!source.open(QIODevice::ReadOnly) || !platform::WriteFileSafely(target, source.readAll())) failed << name;
    }
    return failed;
}

}  // namespace orv::shell
