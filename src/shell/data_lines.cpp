/*
 * Turns decoded UTF-8 bytes into lines, folding CR LF and lone CR into LF first.
 */
#include "shell/data_lines.h"

namespace orv::shell {

QStringList SplitDataLines(const QByteArray& plain) {
    QString text = QString::fromUtf8(plain);
    // CR LF must become LF before lone CRs are replaced, or each CR LF would count as two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty()) return {};
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.split(QLatin1Char('\n'));
}

}  // namespace orv::shell
