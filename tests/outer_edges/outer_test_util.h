/*
 * Helpers for the outer-edge tests: reading a file whole, building a path in the line-data folder,
 * filling both workspace pictures with one colour, and turning coordinate pairs into RawPoint
 * vectors.
 */
#pragma once

#include <QFile>
#include <QImage>
#include <QString>
#include <vector>

#include "outer_edges/edge_filter.h"
#include "shell/session.h"
#include "support/session_fixture.h"

namespace orv::outer_edges::test {

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened yields the text "<missing>" instead of an empty array, so it
    // can be told apart from an empty file.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
}

// Joins the two strings with no separator, so lineDataFolder() must already end with one.
inline QString LineFile(Session& s, const QString& name) { return s.paths.lineDataFolder() + name; }

// A picture of one colour in both picImage and picTemp.
inline void SetPictures(Session& s, int width, int height, PackedColour fill) {
    s.workspace.picImage.makeBlank(width, height, fill);
    s.workspace.picTemp.makeBlank(width, height, fill);
}

inline std::vector<RawPoint> Points(std::initializer_list<std::pair<int, int>> xy) {
    std::vector<RawPoint> out;
    // Each coordinate is narrowed to int16_t, so values outside its range do not keep their value.
    for (auto [x, y] : xy) out.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    return out;
}

}  // namespace orv::outer_edges::test
