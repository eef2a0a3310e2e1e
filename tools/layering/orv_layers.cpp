// The layering check of the program's libraries and the drawing of their graph:
//   orv_layers check <orv_layers.txt> <top folder> <document>   every breach of the layers, and whether the
//                                                               document's drawing is the build's; fails on any
//   orv_layers draw <orv_layers.txt> <document>                 puts the build's drawing into the document
// "orv_layers.txt" is written by the build (cmake/OrvTargets.cmake) from its declared libraries.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

#include "layering/layering.h"

namespace {

std::optional<QString> ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

// Every .h and .cpp under <top>/src, as paths from the top folder.
QStringList SourceFiles(const QString& top) {
    QStringList files;
    const QDir root(top);
    QDirIterator it(top + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

int Fail(const QString& message) {
    std::fprintf(stderr, "orv_layers: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const bool check = args.size() == 4 && args[0] == QLatin1String("check");
    const bool draw = args.size() == 3 && args[0] == QLatin1String("draw");
    if (!check && !draw) {
        std::fprintf(stderr,
                     "usage: orv_layers check <orv_layers.txt> <top folder> <document>\n"
                     "       orv_layers draw <orv_layers.txt> <document>\n");
        return 2;
    }
    const std::optional<QString> layersText = ReadText(args[1]);
    if (!layersText) return Fail(QStringLiteral("cannot read ") + args[1]);
    const std::optional<orv::layering::Layers> layers = orv::layering::ParseLayers(*layersText);
    if (!layers) return Fail(args[1] + QStringLiteral(" is not a list of libraries"));
    const QString documentPath = args.last();
    const std::optional<QString> document = ReadText(documentPath);
    if (!document) return Fail(QStringLiteral("cannot read ") + documentPath);

    if (draw) {
        const std::optional<QString> updated = orv::layering::WithDiagram(*layers, *document);
        if (!updated) return Fail(documentPath + QStringLiteral(" has no place for the library graph"));
        QFile out(documentPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(updated->toUtf8()) < 0 || !out.flush())
            return Fail(QStringLiteral("cannot write ") + documentPath);
        return 0;
    }

    const QString top = args[2];
    QStringList breaches = orv::layering::Breaches(
        *layers, SourceFiles(top), [&](const QString& path) { return ReadText(top + QLatin1Char('/') + path); });
    if (const auto drawing = orv::layering::DiagramBreach(*layers, *document))
        breaches << documentPath + QStringLiteral(": ") + *drawing +
                        QStringLiteral(" (orv_layers draw <build>/orv_layers.txt <document> redraws it)");
    for (const QString& breach : breaches) std::fprintf(stderr, "%s\n", qPrintable(breach));
    if (!breaches.isEmpty()) return 1;
    std::printf("%d libraries in layers\n", static_cast<int>(layers->size()));
    return 0;
}
