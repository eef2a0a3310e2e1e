#include "layering/layering.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace orv::layering {

namespace {

// Index of each declared library by name.
QHash<QString, int> Indexes(const Layers& layers) {
    QHash<QString, int> index;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) index.insert(layers[i].name, i);
    return index;
}

// The declared libraries one link item names: the item itself, or the names inside a generator expression
// ("$<LINK_LIBRARY:WHOLE_ARCHIVE,orv_x>").
std::vector<int> Named(const QString& item, const QHash<QString, int>& index) {
    if (index.contains(item)) return {index.value(item)};
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9_]+"));
    std::vector<int> named;
    for (const QString& word : item.split(separators, Qt::SkipEmptyParts))
        if (index.contains(word)) named.push_back(index.value(word));
    return named;
}

// The declared libraries each library links directly, as indexes.
std::vector<std::vector<int>> DirectLinks(const Layers& layers) {
    const QHash<QString, int> index = Indexes(layers);
    std::vector<std::vector<int>> direct(layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
        for (const QString& link : layers[i].links)
            for (const int to : Named(link, index)) direct[i].push_back(to);
    return direct;
}

// Every library each library reaches through its links, itself not included unless a cycle leads back.
std::vector<QSet<int>> Reach(const Layers& layers) {
    const auto direct = DirectLinks(layers);
    std::vector<QSet<int>> reach(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        std::vector<int> todo = direct[i];
        while (!todo.empty()) {
            const int next = todo.back();
            todo.pop_back();
            if (reach[i].contains(next)) continue;
            reach[i].insert(next);
            todo.insert(todo.end(), direct[next].begin(), direct[next].end());
        }
    }
    return reach;
}

// The quoted includes of a file's text.
QStringList QuotedIncludes(const QString& text) {
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = include.globalMatch(text); it.hasNext();) found << it.next().captured(1);
    return found;
}

// The path from the top folder of an include: from src/, else beside the including file; empty when it is neither
// (an outside or generated header).
QString ResolveInclude(const QString& include, const QString& includer, const QHash<QString, int>& owner) {
    const QString fromSource = QDir::cleanPath(QStringLiteral("src/") + include);
    if (owner.contains(fromSource)) return fromSource;
    const int slash = includer.lastIndexOf(QLatin1Char('/'));
    const QString beside = QDir::cleanPath(includer.left(slash + 1) + include);
    if (owner.contains(beside)) return beside;
    return {};
}

}  // namespace

std::optional<Layers> ParseLayers(const QString& text) {
    Layers layers;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() % 3 != 0) return std::nullopt;
    for (qsizetype i = 0; i < lines.size(); i += 3) {
        const auto fields = [&](qsizetype at, const QString& key) -> std::optional<QStringList> {
            QStringList words = lines.at(at).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty() || words.takeFirst() != key) return std::nullopt;
            return words;
        };
        const auto name = fields(i, QStringLiteral("library"));
        const auto links = fields(i + 1, QStringLiteral("links"));
        const auto files = fields(i + 2, QStringLiteral("files"));
        if (!name || name->size() != 1 || !links || !files) return std::nullopt;
        layers.push_back({name->first(), *links, *files});
    }
    return layers;
}

QStringList Breaches(const Layers& layers, const QStringList& sourceFiles, const ReadFile& read) {
    QStringList breaches;
    const auto direct = DirectLinks(layers);
    for (size_t i = 0; i < layers.size(); ++i)
        for (const int to : direct[i])
            if (to >= static_cast<int>(i))
                breaches << QStringLiteral("%1 links %2, which is not below it").arg(layers[i].name, layers[to].name);

    // Which library holds each file.
    QHash<QString, int> owner;
    for (size_t i = 0; i < layers.size(); ++i)
        for (const QString& file : layers[i].files) {
            if (owner.contains(file))
                breaches << QStringLiteral("%1 is held by both %2 and %3")
                                .arg(file, layers[owner.value(file)].name, layers[i].name);
            else
                owner.insert(file, static_cast<int>(i));
        }
    const QSet<QString> present(sourceFiles.begin(), sourceFiles.end());
    for (const QString& file : sourceFiles)
        if (!owner.contains(file)) breaches << QStringLiteral("%1 is held by no library").arg(file);

    const auto reach = Reach(layers);
    for (size_t i = 0; i < layers.size(); ++i) {
        for (const QString& file : layers[i].files) {
            if (!present.contains(file)) {
                breaches << QStringLiteral("%1 of %2 is not there").arg(file, layers[i].name);
                continue;
            }
            const std::optional<QString> text = read(file);
            if (!text) {
                breaches << QStringLiteral("%1 cannot be read").arg(file);
                continue;
            }
            for (const QString& include : QuotedIncludes(*text)) {
                const QString header = ResolveInclude(include, file, owner);
                if (header.isEmpty()) continue;
                const int to = owner.value(header);
                if (to == static_cast<int>(i) || reach[i].contains(to)) continue;
                breaches << QStringLiteral("%1 (%2) includes %3 of %4, which %2 does not stand on")
                                .arg(file, layers[i].name, include, layers[to].name);
            }
        }
    }
    return breaches;
}

QString Diagram(const Layers& layers) {
    const auto direct = DirectLinks(layers);
    const auto reach = Reach(layers);
    QString text = QStringLiteral("flowchart TB\n");
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
        for (const int to : direct[i]) {
            bool implied = false;
            for (const int other : direct[i])
                if (other != to && reach[other].contains(to)) implied = true;
            if (!implied) text += QStringLiteral("    %1 --> %2\n").arg(layers[i].name, layers[to].name);
        }
    }
    return text;
}

namespace {

// The drawing's place between the markers: start and length of what lies between them.
std::optional<std::pair<qsizetype, qsizetype>> DiagramPlace(const QString& document) {
    const qsizetype begin = document.indexOf(kDiagramBegin);
    if (begin < 0) return std::nullopt;
    const qsizetype start = begin + kDiagramBegin.size();
    const qsizetype end = document.indexOf(kDiagramEnd, start);
    if (end < 0) return std::nullopt;
    return std::make_pair(start, end - start);
}

QString DiagramBlock(const Layers& layers) {
    return QStringLiteral("\n```mermaid\n") + Diagram(layers) + QStringLiteral("```\n");
}

}  // namespace

std::optional<QString> DiagramBreach(const Layers& layers, const QString& document) {
    const auto place = DiagramPlace(document);
    if (!place)
        return QStringLiteral("the document has no library graph between \"%1\" and \"%2\"")
            .arg(kDiagramBegin, kDiagramEnd);
    if (document.mid(place->first, place->second) != DiagramBlock(layers))
        return QStringLiteral("the document's library graph is not the build's");
    return std::nullopt;
}

std::optional<QString> WithDiagram(const Layers& layers, const QString& document) {
    const auto place = DiagramPlace(document);
    if (!place) return std::nullopt;
    QString updated = document;
    updated.replace(place->first, place->second, DiagramBlock(layers));
    return updated;
}

}  // namespace orv::layering
