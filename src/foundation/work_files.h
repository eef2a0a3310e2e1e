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

}  // namespace orv
