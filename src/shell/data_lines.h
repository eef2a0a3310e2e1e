#pragma once

#include <QByteArray>
#include <QStringList>

namespace orv::shell {

// The lines of a decoded text (UTF-8), split at CR LF, LF or CR; a final line break does not add an empty line.
QStringList SplitDataLines(const QByteArray& plain);

}  // namespace orv::shell
