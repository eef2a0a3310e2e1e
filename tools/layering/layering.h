#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The check that keeps the program's libraries in layers: each library stands only on libraries declared before
// it, and its files include only headers of itself and of the libraries it reaches through its links.
namespace orv::layering {

// One library as the build declares it (cmake/OrvTargets.cmake writes them to "orv_layers.txt").
struct Library {
    QString name;
    QStringList links;  // what it stands on: declared libraries and outside ones (Qt)
    QStringList files;  // paths from the top folder, "src/markup/pan.cpp"
};

// The declared libraries, lowest first.
using Layers = std::vector<Library>;

// Reads "orv_layers.txt": for each library the three lines "library <name>", "links <item>..." and
// "files <path>...". Nothing when the text is not of that form.
std::optional<Layers> ParseLayers(const QString& text);

// A file's text by its path from the top folder; nothing when it cannot be read.
using ReadFile = std::function<std::optional<QString>(const QString& path)>;

// Every breach of the layers, one line each, empty when there is none:
// - a link to a library declared at or after the library itself (above it, or itself);
// - an include of a header (`#include "x"`, x from src/ or beside the file) of a library that the including file's
//   library does not reach through its links;
// - a file under src/ (`sourceFiles`, every .h and .cpp there) that no library or more than one library holds, or
//   a library's file that is not there.
QStringList Breaches(const Layers& layers, const QStringList& sourceFiles, const ReadFile& read);

// The library graph as a Mermaid flowchart, the program at the top: an arrow from each library to each library it
// links that no longer path of links already reaches, so that the drawing shows the layers and not every link.
QString Diagram(const Layers& layers);

// The markers around the drawing in a document.
inline const QString kDiagramBegin = QStringLiteral("<!-- library graph: begin -->");
inline const QString kDiagramEnd = QStringLiteral("<!-- library graph: end -->");

// Whether the document's drawing between the markers is Diagram(layers), in a Mermaid code block; a line saying
// what differs, or nothing when it is the same.
std::optional<QString> DiagramBreach(const Layers& layers, const QString& document);

// The document with the drawing between its markers replaced by Diagram(layers); nothing without the markers.
std::optional<QString> WithDiagram(const Layers& layers, const QString& document);

}  // namespace orv::layering
