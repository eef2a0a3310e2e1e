#include "shell/shipped_data.h"

#include <QDir>
#include <QFile>

#include "foundation/program_paths.h"

namespace orv::shell {

QStringList ShippedDataFiles() {
    return {QStringLiteral("grades.dat"), QStringLiteral("GradeAdjustments.dat"),
            QStringLiteral("OrvalisPreferencesDefault.txt")};
}

QStringList InstallShippedData(const ProgramPaths& paths) {
    QStringList failed;
    if (!QDir().mkpath(paths.programFolder)) return ShippedDataFiles();
    for (const QString& name : ShippedDataFiles()) {
        const QString target = paths.file(name);
        if (QFile::exists(target)) continue;
        const QString source = paths.resource(name);
        // Copy under a temporary name first, so an interrupted copy never leaves a half file under the real name.
        const QString partial = target + QStringLiteral(".part");
        QFile::remove(partial);
        if (!QFile::copy(source, partial)) {
            failed << name;
            continue;
        }
        QFile(partial).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
        if (!QFile::rename(partial, target)) {
            QFile::remove(partial);
            failed << name;
        }
    }
    return failed;
}

}  // namespace orv::shell
