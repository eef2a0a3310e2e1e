/*
 * Writes and reads back a run's working files. Write failures become FileWriteFailure, and read
 * problems become FileReadFailure, except a missing file, which is a plain StepFailure. Both
 * failure types carry the bare file name and the platform layer's reason.
 */
#include "foundation/work_files.h"

#include <QFileInfo>

#include "foundation/run_status.h"
#include "platform/safe_file.h"
#include "platform/stored_file.h"

namespace orv {

void WriteWorkFile(const QString& path, const QByteArray& bytes) {
    const platform::FileWriteResult written = platform::WriteFileSafely(path, bytes, platform::WriteMode::InPlace);
    if (!written) throw FileWriteFailure(QFileInfo(path).fileName(), written.reason);
}

void WriteWorkLines(const QString& path, const QStringList& lines) {
    // Latin-1 as QString::toLatin1 gives it ("?" for a character beyond it), written straight into one buffer: the
    // point files run to thousands of lines.
    qsizetype size = 0;
    // Each QChar yields exactly one byte, so the size is exact: lines "ab" and "c" give 2+2 + 1+2
    // = 7 bytes.
    for (const QString& line : lines) size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QString& line : lines) {
        for (const QChar c : line) *out++ = c.unicode() < 0x100 ? static_cast<char>(c.unicode()) : '?';
        *out++ = '\r';
        *out++ = '\n';
    }
    WriteWorkFile(path, bytes);
}

QByteArray ReadWorkFile(const QString& path) {
    platform::StoredFile file = platform::ReadStoredFile(path, kMaxWorkFileBytes);
    if (file.read()) return std::move(file.bytes);
    // Any state other than Missing that did not read goes to the FileReadFailure below.
    if (file.state == platform::StoredFileState::Missing) Fail("cannot open " + path.toStdString());
    throw FileReadFailure(QFileInfo(path).fileName(), file.reason());
}

}  // namespace orv
