// The layering check on small made-up programs: each breach it must find, and what it must let pass.
#include "layering/layering.h"

#include <gtest/gtest.h>

#include <QMap>

namespace orv::layering {
namespace {

// Three libraries, lowest first: base; mid on base; top on mid. A file of each, including only what it may.
Layers Program() {
    // The tests below reach these entries by index (0 base, 1 mid, 2 top), so the order must stay;
    // Qt6::Core stands outside the program and is not judged as a library.
    return {{QStringLiteral("orv_base"), {QStringLiteral("Qt6::Core")}, {QStringLiteral("src/base/a.h")}},
            {QStringLiteral("orv_mid"),
             {QStringLiteral("orv_base")},
             {QStringLiteral("src/mid/b.h"), QStringLiteral("src/mid/b.cpp")}},
            {QStringLiteral("orv_top"), {QStringLiteral("orv_mid")}, {QStringLiteral("src/top/c.cpp")}}};
}

// Every file the layers hold has an entry here and no other file does. Without that, a sound
// program would report a stray or missing file.
QMap<QString, QString> Files() {
    // The second include in c.cpp is written with spaces around the '#', and the sound program
    // still passes with it: top stands on base through mid even though it links only mid.
    return {{QStringLiteral("src/base/a.h"), QStringLiteral("#pragma once\n#include <QString>\n")},
            {QStringLiteral("src/mid/b.h"), QStringLiteral("#include \"base/a.h\"\n")},
            {QStringLiteral("src/mid/b.cpp"), QStringLiteral("#include \"b.h\"\n#include \"base/a.h\"\n")},
            // Reaches base through mid.
            {QStringLiteral("src/top/c.cpp"), QStringLiteral("#include \"mid/b.h\"\n  #  include \"base/a.h\"\n")}};
}

// Lists every file in the map as the program's files. The reader gives a file's text, or nothing
// for a path the map lacks; that is how a declared file such as src/base/x.h shows as not there.
QStringList Check(const Layers& layers, const QMap<QString, QString>& files) {
    return Breaches(layers, files.keys(), [&](const QString& path) -> std::optional<QString> {
        if (!files.contains(path)) return std::nullopt;
        return files.value(path);
    });
}

TEST(Layering, ASoundProgramHasNoBreach) {
    EXPECT_EQ(Check(Program(), Files()), QStringList());
}

// One breach case: a change applied to the sound program, and the single message it must produce.
struct Breach {
    const char* what;
    std::function<void(Layers&, QMap<QString, QString>&)> change;
    const char* found;  // the breach reported, exactly
};

TEST(Layering, EachBreachIsFound) {
    const Breach cases[] = {
        {"a lower library links a higher one", [](Layers& l, auto&) { l[0].links << QStringLiteral("orv_top"); },
         "orv_base links orv_top, which is not below it"},
        {"a link hidden in a generator expression",
         [](Layers& l, auto&) { l[1].links << QStringLiteral("$<LINK_LIBRARY:WHOLE_ARCHIVE,orv_top>"); },
         "orv_mid links orv_top, which is not below it"},
        {"a library links itself", [](Layers& l, auto&) { l[1].links << QStringLiteral("orv_mid"); },
         "orv_mid links orv_mid, which is not below it"},
        {"a lower library includes a higher one's header",
         [](auto&, QMap<QString, QString>& f) { f[QStringLiteral("src/mid/b.cpp")] += "#include \"top/c.cpp\"\n"; },
         "src/mid/b.cpp (orv_mid) includes top/c.cpp of orv_top, which orv_mid does not stand on"},
        {"an include of a library that is below but not linked",
         [](Layers& l, QMap<QString, QString>& f) {
             // Top now links base only, so including mid's header breaks the rule even though mid
             // is below top.
             l[2].links = QStringList{QStringLiteral("orv_base")};
             f[QStringLiteral("src/top/c.cpp")] = QStringLiteral("#include \"mid/b.h\"\n");
         },
         "src/top/c.cpp (orv_top) includes mid/b.h of orv_mid, which orv_top does not stand on"},
        {"a file of the program that no library holds",
         [](auto&, QMap<QString, QString>& f) { f[QStringLiteral("src/mid/stray.cpp")] = QString(); },
         "src/mid/stray.cpp is held by no library"},
        {"a file two libraries hold", [](Layers& l, auto&) { l[2].files << QStringLiteral("src/mid/b.h"); },
         "src/mid/b.h is held by both orv_mid and orv_top"},
        {"a declared file that is not there", [](Layers& l, auto&) { l[0].files << QStringLiteral("src/base/x.h"); },
         "src/base/x.h of orv_base is not there"},
    };
    // Each case starts from fresh copies, so one case's change never carries into the next.
    for (const Breach& c : cases) {
        Layers layers = Program();
        QMap<QString, QString> files = Files();
        c.change(layers, files);
        // The whole list must equal the one message, so a change that also sets off a second
        // breach fails its case.
        EXPECT_EQ(Check(layers, files), QStringList{QString::fromLatin1(c.found)}) << c.what;
    }
}

TEST(Layering, OutsideHeadersAndUnknownItemsAreNoBreach) {
    Layers layers = Program();
    // A generator expression naming a library that no layer declares gives no breach, while the
    // same form naming orv_top above does.
    layers[0].links << QStringLiteral("$<LINK_LIBRARY:WHOLE_ARCHIVE,orv_resources>");
    QMap<QString, QString> files = Files();
    // Neither header belongs to any library: one is generated, the other comes from Qt.
    files[QStringLiteral("src/base/a.h")] += "#include \"ui_generated.h\"\n#include <QWidget>\n";
    EXPECT_EQ(Check(layers, files), QStringList());
}

TEST(Layering, TheListWrittenByTheBuildIsRead) {
    // One "library", "links" and "files" line per library, with items separated by spaces; an
    // empty links or files list is still read.
    const auto layers =
        ParseLayers(QStringLiteral("library orv_base\nlinks Qt6::Core\nfiles src/base/a.h\n"
                                   "library orv_mid\nlinks orv_base\nfiles src/mid/b.h src/mid/b.cpp\n"));
    ASSERT_TRUE(layers);
    ASSERT_EQ(layers->size(), 2u);
    EXPECT_EQ((*layers)[1].name, QStringLiteral("orv_mid"));
    EXPECT_EQ((*layers)[1].links, QStringList{QStringLiteral("orv_base")});
    EXPECT_EQ((*layers)[1].files, (QStringList{QStringLiteral("src/mid/b.h"), QStringLiteral("src/mid/b.cpp")}));
    // The damaged texts, in order: no files line; a library line with two names; a links line
    // before any library.
    for (const char* damaged :
         {"library orv_base\nlinks\n", "library a b\nlinks\nfiles\n", "links x\nlibrary a\nfiles\n"})
        EXPECT_FALSE(ParseLayers(QString::fromLatin1(damaged))) << damaged;
}

TEST(Layering, TheDrawingShowsOnlyLinksNoLongerPathGives) {
    Layers layers = Program();
    // Diagram leaves out this direct edge because the path through orv_mid already gives it. Edges
    // are listed from the top down, each indented four spaces.
    layers[2].links << QStringLiteral("orv_base");  // implied by orv_top -> orv_mid -> orv_base
    EXPECT_EQ(Diagram(layers), QStringLiteral("flowchart TB\n"
                                              "    orv_top --> orv_mid\n"
                                              "    orv_mid --> orv_base\n"));
}

TEST(Layering, AStaleDrawingIsFoundAndRedrawn) {
    // Between the markers stands an empty flowchart; the text after the end marker must survive
    // the redraw.
    const QString stale =
        kDiagramBegin + QStringLiteral("\n```mermaid\nflowchart TB\n```\n") + kDiagramEnd + QStringLiteral("\nafter\n");
    EXPECT_EQ(DiagramBreach(Program(), stale), QStringLiteral("the document's library graph is not the build's"));
    const auto redrawn = WithDiagram(Program(), stale);
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(DiagramBreach(Program(), *redrawn), std::nullopt);
    EXPECT_TRUE(redrawn->endsWith(kDiagramEnd + QStringLiteral("\nafter\n")));
    // Text without markers counts as a breach, and WithDiagram returns nothing for it.
    EXPECT_TRUE(DiagramBreach(Program(), QStringLiteral("no markers")));
    EXPECT_FALSE(WithDiagram(Program(), QStringLiteral("no markers")));
}

}  // namespace
}  // namespace orv::layering
