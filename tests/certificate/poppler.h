#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The PDF tools of poppler-utils (installed by scripts/test), to read back what was printed into a PDF.
namespace orv::testing {

inline QString PopplerTool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The tool's standard output; empty when it is missing or fails.
inline QString RunPoppler(const char* name, const QStringList& arguments) {
    const QString tool = PopplerTool(name);
    if (tool.isEmpty()) return {};
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's first page rendered at `dpi` dots per inch.
inline QImage RenderPdfPage(const QString& pdf, int dpi) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    RunPoppler("pdftoppm", {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

}  // namespace orv::testing
