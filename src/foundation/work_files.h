#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orv {

// Writes a working file of a grading run (point files, sample files, traces) anew, checked to the last byte. A file
// that cannot be written is a FileWriteFailure that names it and says why, so that the run's failure box can.
void WriteWorkFile(const QString& path, const QByteArray& bytes);
// The lines as Latin-1 text, each ended by CR LF.
void WriteWorkLines(const QString& path, const QStringList& lines);

// No working file comes near this (a few megabytes on the largest scan); a larger one is none of the run's.
inline constexpr qint64 kMaxWorkFileBytes = 256 * 1024 * 1024;

// Reads back a working file the run wrote, under the writer's rule: only a regular file (or a link to one) is read,
// opened non-blocking and its type checked once open, so that a FIFO put in its place since can never hang the run.
// Something else in its place (a FIFO, a device, a folder, a link to one), or a file that cannot be read, is a
// FileReadFailure that names it and says what stands there ("a pipe (FIFO) is in its place"); a missing file is a
// plain step failure, as it always was.
QByteArray ReadWorkFile(const QString& path);

}  // namespace orv
