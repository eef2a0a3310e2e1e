#include "foundation/work_files.h"

#include <QFileInfo>

#include "foundation/run_status.h"
#include "platform/safe_file.h"

namespace orv {

void WriteWorkFile(const QString& path, const QByteArray& bytes) {
    const platform::FileWriteResult written = platform::WriteFileSafely(path, bytes, platform::WriteMode::InPlace);
    if (!written) throw FileWriteFailure(QFileInfo(path).fileName(), written.reason);
}

void WriteWorkLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    WriteWorkFile(path, bytes);
}

}  // namespace orv
