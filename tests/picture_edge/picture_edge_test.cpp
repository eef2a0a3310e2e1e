// A stamp that the picture's edge cuts, graded as the user grades it (File > Open, Magic Wand 2 in the tool box, a
// dropped Rapid Process batch): the margin ratio box of each side whose outer line lies on the picture's edge turns
// red and says why, the status bar names those sides, and a recalculation after the line is dragged off the edge
// clears its side. Stamps that only lose their teeth's tips, or graze the edge with one tooth, are measured on their
// own edges and nothing is marked.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "finder/ui/tool_box.h"
#include "grading/automatic_branch.h"
#include "grading/zoom.h"
#include "markup/handle_codes.h"
#include "markup/ui/markup_widgets.h"
#include "shell/ui/toolbar_picture.h"
#include "support/graded_main_window.h"
#include "support/source_mapping.h"
#include "support/synthetic_stamp.h"

namespace orv::testing {
namespace {

const char* const kSideBoxes[4] = {"lblLeftSidePercent", "lblRightSidePercent", "lblTopSidePercent",
                                   "lblBottomSidePercent"};

// What the main window shows of the sides on the picture's edge.
struct Shown {
    std::string marked;  // letters of the sides the grading marked (L, R, T, B)
    std::string red;     // letters of the margin ratio boxes that show red
    QString status;      // status panel 5, when it is shown
    QString statusTip;   // its tooltip
};

// The colour of a box as it is painted, beside its centred text.
bool PaintedRed(QLabel* box) {
    const QImage look = box->grab().toImage();
    return (look.pixel(3, look.height() / 2) & 0xFFFFFF) == 0xFF0000;
}

// What the pointer on a marked margin box shows: drag the line onto the stamp's edge, or, where the stamp itself runs
// off the picture (no line can reach its edge there), scan it again.
const QString kMarkedBoxTip = QStringLiteral(
    "The outer line on this side lies on the picture's edge,\n"
    "so this margin is not measured: drag the line onto\n"
    "the stamp's edge and ReCalculate.\n"
    "Where the stamp itself runs off the picture, scan it\n"
    "again with some background all around it.");

Shown WhatTheWindowShows(GradedMainWindow& p) {
    Shown shown;
    for (size_t side = 0; side < 4; ++side) {
        auto* box = p.window->findChild<QLabel*>(QString::fromLatin1(kSideBoxes[side]));
        const bool marked = p.session.grading.panel.SideOnPictureEdge[side];
        if (marked) shown.marked += "LRTB"[side];
        if (PaintedRed(box)) shown.red += "LRTB"[side];
        EXPECT_EQ(box->toolTip(), marked ? kMarkedBoxTip : QString()) << kSideBoxes[side];
    }
    QLabel* panel = p.window->statusPanel(5);
    if (panel->isVisibleTo(p.window)) {
        shown.status = panel->text();
        shown.statusTip = panel->toolTip();
    }
    return shown;
}

const std::map<char, std::string>& SideNames() {
    static const std::map<char, std::string> names = {{'L', "Left"}, {'R', "Right"}, {'T', "Top"}, {'B', "Bottom"}};
    return names;
}

std::string StatusOf(const std::string& sides) {
    if (sides.empty()) return "";
    std::string out = sides.size() == 1 ? "Outer line on the picture's edge: " : "Outer lines on the picture's edge: ";
    for (size_t i = 0; i < sides.size(); ++i) out += (i ? ", " : "") + SideNames().at(sides[i]);
    return out;
}

// The box, the tooltip and the status bar agree with the sides the grading marked, and those are `sides`. However
// narrow the status panel, the pointer on it names every side.
void ExpectMarked(GradedMainWindow& p, const std::string& sides) {
    const Shown shown = WhatTheWindowShows(p);
    EXPECT_EQ(shown.marked, sides);
    EXPECT_EQ(shown.red, sides);
    EXPECT_EQ(shown.status.toStdString(), StatusOf(sides));
    EXPECT_EQ(shown.statusTip.isEmpty(), sides.empty());
    for (char side : sides)
        EXPECT_TRUE(shown.statusTip.contains(QString::fromStdString(SideNames().at(side)))) << side;
}

// The picture's outline in the measured picture, carried back onto the file through the deskew's turn and trim as
// the tests' own mapping finds them (by the pixels), is the file's own rectangle.
void ExpectOutlineOfTheFile(const Session& s, QSize file) {
    const auto map = MapMeasuredToSource(s);
    ASSERT_TRUE(map.has_value());
    const outer_edges::PictureOutline& outline = s.grading.PictureEdge;
    ASSERT_TRUE(outline.known);
    const QPointF corners[4] = {
        {0, 0}, {double(file.width()), 0}, {double(file.width()), double(file.height())}, {0, double(file.height())}};
    for (size_t i = 0; i < 4; ++i) {
        const QPointF back = map->toSource(outline.corners[i]);
        EXPECT_NEAR(back.x(), corners[i].x(), 1e-6) << i;
        EXPECT_NEAR(back.y(), corners[i].y(), 1e-6) << i;
    }
}

// A side is marked exactly when its outer line lies more than a pixel off the stamp's own edge at an end of the side.
void ExpectOnlyMarkedLinesOffTheStamp(const Session& s, const SyntheticStampTruth& truth) {
    const auto found = LinesInFile(s);
    ASSERT_TRUE(found.has_value());
    const QLineF outer[4] = {truth.outerLeft, truth.outerRight, truth.outerTop, truth.outerBottom};
    for (size_t side = 0; side < 4; ++side) {
        const double error = AcrossDistance((*found)[side], outer[side]);
        EXPECT_EQ(s.grading.panel.SideOnPictureEdge[side], error > 1.0) << "LRTB"[side] << " off by " << error;
    }
}

QString Saved(GradedMainWindow& p, const SyntheticStampSpec& spec, const QString& name) {
    const QString path = QDir(p.folder()).filePath(name);
    EXPECT_TRUE(SaveSyntheticStamp(MakeSyntheticStamp(spec), path));
    return path;
}

// The end-to-end stamp (420 x 500 between its outer lines, margins 36, 54, 45 and 60) cut on one side.
struct Cut {
    const char* name;
    StampSide side;
    double beyond;  // where the picture's edge lies, pixels outside the outer line
    double tilt;
    const char* marked;
};

class CutStamps : public ::testing::TestWithParam<Cut> {};

void PrintTo(const Cut& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(CutStamps, MarkedExactlyWhereTheOuterLineLiesOnThePictureEdge) {
    const Cut& c = GetParam();
    SyntheticStampSpec spec = EndToEndStampSpec();
    spec.tiltDegrees = c.tilt;
    CutByPictureEdge(spec, c.side, c.beyond);
    GradedMainWindow p;
    const SyntheticStamp stamp = MakeSyntheticStamp(spec);
    ASSERT_TRUE(p.open(Saved(p, spec, QStringLiteral("cut.bmp"))))
        << p.prompter.titles().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.titles().join(QStringLiteral(", ")).toStdString();
    ExpectOutlineOfTheFile(p.session, stamp.image.size());
    ExpectMarked(p, c.marked);
    ExpectOnlyMarkedLinesOffTheStamp(p.session, stamp.truth);
}

// A row of teeth is the side's own length: 500 pixels on the left and right, 420 on the top and bottom.
INSTANTIATE_TEST_SUITE_P(
    Sides, CutStamps,
    ::testing::Values(Cut{"left5PercentOfItsRow", StampSide::Left, -25, 0.7, "L"},
                      Cut{"left20PercentOfItsRow", StampSide::Left, -100, -0.5, "L"},
                      Cut{"leftHalfAMargin", StampSide::Left, -18, 0, "L"},
                      Cut{"right5PercentOfItsRow", StampSide::Right, -25, -0.7, "R"},
                      Cut{"right20PercentOfItsRow", StampSide::Right, -100, 0.5, "R"},
                      Cut{"rightHalfAMargin", StampSide::Right, -27, 0, "R"},
                      Cut{"top5PercentOfItsRow", StampSide::Top, -21, 0.7, "T"},
                      Cut{"top20PercentOfItsRow", StampSide::Top, -84, -0.5, "T"},
                      Cut{"topHalfAMargin", StampSide::Top, -22.5, 0, "T"},
                      Cut{"bottom5PercentOfItsRow", StampSide::Bottom, -21, -0.7, "B"},
                      Cut{"bottom20PercentOfItsRow", StampSide::Bottom, -84, 0.5, "B"},
                      Cut{"bottomHalfAMargin", StampSide::Bottom, -30, 0, "B"},
                      // The teeth cut 3 pixels short, their hole bottoms 2 pixels inside the picture: the outer
                      // line takes an end from the cut teeth, on the picture's edge (1.4 and 3 pixels off).
                      Cut{"leftTeethCut", StampSide::Left, 2, 0, "L"},
                      Cut{"bottomTeethCut", StampSide::Bottom, 2, 0, "B"},
                      // Their tips cut by a pixel: the top line still takes an end there (2.3 pixels off); the
                      // right line, the stamp turned a little, lies on the hole bottoms 4 pixels in.
                      Cut{"topTeethTipsCut", StampSide::Top, 4, 0, "T"},
                      Cut{"rightTeethTipsCut", StampSide::Right, 4, 0.8, ""},
                      // Turned 1.5 degrees, the outermost tooth reaches half a pixel past the edge.
                      Cut{"oneToothGrazesTheRight", StampSide::Right, 4.5, 1.5, ""}),
    [](const auto& info) { return std::string(info.param.name); });

SyntheticStampSpec CutOn(std::initializer_list<std::pair<StampSide, double>> cuts) {
    SyntheticStampSpec spec = EndToEndStampSpec();
    for (const auto& [side, beyond] : cuts) CutByPictureEdge(spec, side, beyond);
    return spec;
}

// The user drags an end of a line through its handle: a right-click on the end's ball, then the handle.
void DragEnd(GradedMainWindow& p, const char* ball, QPoint by) {
    markup::ui::OvlMarkUp* markup = p.services().markupWindow();
    auto* end = markup->findChild<markup::ui::BallImage*>(QString::fromLatin1(ball));
    ASSERT_NE(end, nullptr);
    QTest::mouseClick(end, Qt::RightButton, {}, QPoint(5, 5));
    QWidget* handle = markup->findChild<QWidget*>(QStringLiteral("handle"));
    ASSERT_TRUE(handle && handle->isVisible());
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(handle, QPoint(3, 3) + by);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(3, 3) + by);
}

// Cut on the left and at the top, each through half its margin: both marked. The left outer line dragged to where
// the stamp's edge lies beyond the picture and ReCalculate: only the top stays marked.
TEST(PictureEdge, ARecalculationAfterTheLineIsDraggedOffTheEdgeClearsItsSide) {
    GradedMainWindow p;
    const SyntheticStampSpec spec = CutOn({{StampSide::Left, -18}, {StampSide::Top, -22.5}});
    ASSERT_TRUE(p.open(Saved(p, spec, QStringLiteral("cut.bmp"))));
    ExpectMarked(p, "LT");
    const float before = p.session.markup.Lines[markup::LO].X1;
    DragEnd(p, "imgTOL", QPoint(-18, 0));
    ASSERT_EQ(p.session.markup.Lines[markup::LO].X1, before - 18);
    // Nothing changes before the recalculation.
    ExpectMarked(p, "LT");
    DragEnd(p, "imgBOL", QPoint(-18, 0));
    p.window->action(QStringLiteral("mnuReCalculateMeasurement"))->trigger();
    ExpectMarked(p, "T");
    // Dragged back onto the edge, the line is marked again.
    DragEnd(p, "imgTOL", QPoint(18, 0));
    DragEnd(p, "imgBOL", QPoint(18, 0));
    p.window->action(QStringLiteral("mnuReCalculateMeasurement"))->trigger();
    ExpectMarked(p, "LT");
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.titles().join(QStringLiteral(", ")).toStdString();
}

// The zoom measures the lines again at 200 and 300 %, and back at 100 %: the same side stays marked.
TEST(PictureEdge, TheZoomKeepsTheMarks) {
    GradedMainWindow p;
    ASSERT_TRUE(p.open(Saved(p, CutOn({{StampSide::Bottom, -30}}), QStringLiteral("cut.bmp"))));
    for (const char* zoom : {"Zoom 200 %", "Zoom 300 %", "Zoom 100 %"}) {
        SCOPED_TRACE(zoom);
        grading::ZoomMenuChoice(p.session, p.services(), QString::fromLatin1(zoom));
        ASSERT_EQ(p.session.grading.PreviousZoom, QString::fromLatin1(zoom).mid(5));
        ExpectMarked(p, "B");
    }
}

// A stamp that fills the whole picture is still not graded, and nothing of the picture before is left marked.
TEST(PictureEdge, AStampFillingThePictureStaysNotGraded) {
    GradedMainWindow p;
    ASSERT_TRUE(p.open(Saved(p, CutOn({{StampSide::Right, -27}}), QStringLiteral("cut.bmp"))));
    ExpectMarked(p, "R");
    SyntheticStampSpec bigger = EndToEndStampSpec();
    bigger.canvasWidth = 300;
    bigger.canvasHeight = 360;
    EXPECT_FALSE(p.open(Saved(p, bigger, QStringLiteral("bigger.bmp"))));
    ASSERT_EQ(p.prompter.titles(), QStringList{QStringLiteral("Not Graded")});
    EXPECT_TRUE(p.prompter.last().text().contains(grading::kNoStampFoundText));
    ExpectMarked(p, "");
}

// Magic Wand 2 in the tool box on a stamp cut at the bottom: its own bottom line lies on the picture's edge as well,
// and the recalculation that follows the wand marks it.
TEST(PictureEdge, MagicWand2sLinesAreJudgedTheSameWay) {
    GradedMainWindow p;
    ASSERT_TRUE(p.open(Saved(p, CutOn({{StampSide::Bottom, -30}}), QStringLiteral("cut.bmp"))));
    ExpectMarked(p, "B");
    QTest::mouseClick(p.window->picture(QStringLiteral("imgTools")), Qt::LeftButton);
    finder::ui::ToolBox* tools = p.services().toolBox();
    ASSERT_NE(tools, nullptr);
    p.prompter.clear();
    // Nothing left from the run: what is marked below comes from the wand's lines.
    p.session.grading.panel.SideOnPictureEdge = {};
    p.services().ShowResultPanel();
    ExpectMarked(p, "");
    QTest::mouseClick(tools->tool(QStringLiteral("imgWand2")), Qt::LeftButton);
    // The wand found its own eight lines (it reports a failure and grades the picture again otherwise).
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.titles().join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(p.services().IsMarkupLoaded());
    ExpectMarked(p, "B");
}

// A dropped batch: each picture is judged on its own as the user steps through it.
TEST(PictureEdge, RapidProcessMarksEachPictureOfTheBatch) {
    GradedMainWindow p;
    const QString cut = Saved(p, CutOn({{StampSide::Top, -22.5}}), QStringLiteral("cut.bmp"));
    const QString whole = Saved(p, EndToEndStampSpec(), QStringLiteral("whole.bmp"));
    p.window->handlers().DropImageFiles({cut, whole});
    ASSERT_TRUE(p.session.shell.RapidProcessActive);
    ASSERT_TRUE(p.services().IsMarkupLoaded());
    ExpectMarked(p, "T");
    p.window->handlers().NextRapidProcessImage();
    ASSERT_TRUE(p.services().IsMarkupLoaded());
    ExpectMarked(p, "");
    p.window->handlers().PreviousRapidProcessImage();
    ExpectMarked(p, "T");
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.titles().join(QStringLiteral(", ")).toStdString();
}

// The words a user reads after grading a stamp that runs off the picture: what is known (the outer line lies on the
// picture's edge, so the margin is not measured) and what to do, never that the stamp touches the edge (the finder
// may have strayed onto the edge through the background).
struct Words {
    const char* name;
    std::vector<std::pair<StampSide, double>> cuts;
    const char* sides;
    const char* status;
    const char* statusTip;
};

class EdgeWords : public ::testing::TestWithParam<Words> {};

void PrintTo(const Words& w, std::ostream* os) {
    *os << w.name;
}

TEST_P(EdgeWords, SayTheMarginIsNotMeasuredAndWhatToDo) {
    const Words& w = GetParam();
    GradedMainWindow p;
    SyntheticStampSpec spec = EndToEndStampSpec();
    for (const auto& [side, beyond] : w.cuts) CutByPictureEdge(spec, side, beyond);
    ASSERT_TRUE(p.open(Saved(p, spec, QStringLiteral("cut.bmp"))));
    QLabel* panel = p.window->statusPanel(5);
    ASSERT_TRUE(panel->isVisibleTo(p.window));
    EXPECT_EQ(panel->text(), QString::fromLatin1(w.status));
    EXPECT_EQ(panel->toolTip(), QString::fromLatin1(w.statusTip));
    for (size_t side = 0; side < 4; ++side) {
        auto* box = p.window->findChild<QLabel*>(QString::fromLatin1(kSideBoxes[side]));
        const bool marked = std::string(w.sides).find("LRTB"[side]) != std::string::npos;
        EXPECT_EQ(box->toolTip(),
                  marked ? QStringLiteral("The outer line on this side lies on the picture's edge,\n"
                                          "so this margin is not measured: drag the line onto\n"
                                          "the stamp's edge and ReCalculate.\n"
                                          "Where the stamp itself runs off the picture, scan it\n"
                                          "again with some background all around it.")
                         : QString())
            << kSideBoxes[side];
        EXPECT_EQ(PaintedRed(box), marked) << kSideBoxes[side];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, EdgeWords,
    ::testing::Values(Words{"top", {{StampSide::Top, -22.5}}, "T", "Outer line on the picture's edge: Top",
                            "The Top outer line lies on the picture's edge,\n"
                            "so the Top margin is not measured: drag the line\n"
                            "onto the stamp's edge and ReCalculate.\n"
                            "Where the stamp itself runs off the picture, scan it\n"
                            "again with some background all around it."},
                      Words{"leftAndTop", {{StampSide::Left, -18}, {StampSide::Top, -22.5}}, "LT",
                            "Outer lines on the picture's edge: Left, Top",
                            "The Left and Top outer lines lie on the picture's edge,\n"
                            "so those margins are not measured: drag each line\n"
                            "onto the stamp's edge and ReCalculate.\n"
                            "Where the stamp itself runs off the picture, scan it\n"
                            "again with some background all around it."},
                      Words{"rightAndBottom", {{StampSide::Right, -27}, {StampSide::Bottom, -30}}, "RB",
                            "Outer lines on the picture's edge: Right, Bottom",
                            "The Right and Bottom outer lines lie on the picture's edge,\n"
                            "so those margins are not measured: drag each line\n"
                            "onto the stamp's edge and ReCalculate.\n"
                            "Where the stamp itself runs off the picture, scan it\n"
                            "again with some background all around it."}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the edge of the loaded file on `side` lies in the picture on show, as the tests' own mapping (found from the
// pixels) carries it: the line through the file's two corners on that side.
QLineF FileEdgeOnShow(const Session& s, StampSide side) {
    const auto map = MapMeasuredToSource(s);
    EXPECT_TRUE(map.has_value());
    if (!map) return {};
    // The mapping is a turn and a shift: invert it from three points.
    const QPointF o = map->toSource(QPointF(0, 0));
    const QPointF ex = map->toSource(QPointF(1, 0)) - o, ey = map->toSource(QPointF(0, 1)) - o;
    const double det = ex.x() * ey.y() - ey.x() * ex.y();
    const auto onShow = [&](QPointF file) {
        const QPointF d = file - o;
        return QPointF((d.x() * ey.y() - ey.x() * d.y()) / det, (ex.x() * d.y() - d.x() * ex.y()) / det);
    };
    const double w = s.workspace.imgSave.width(), h = s.workspace.imgSave.height();
    switch (side) {
        case StampSide::Left:
            return {onShow({0, 0}), onShow({0, h})};
        case StampSide::Right:
            return {onShow({w, 0}), onShow({w, h})};
        case StampSide::Top:
            return {onShow({0, 0}), onShow({w, 0})};
        case StampSide::Bottom:
            return {onShow({0, h}), onShow({w, h})};
    }
    return {};
}

// The coordinate across `edge` (x for a left or right edge, y for a top or bottom one) at `along`.
double Across(const QLineF& edge, double along, bool vertical) {
    const QPointF a = edge.p1(), b = edge.p2();
    const double a1 = vertical ? a.y() : a.x(), a2 = vertical ? b.y() : b.x();
    const double c1 = vertical ? a.x() : a.y(), c2 = vertical ? b.x() : b.y();
    return c1 + (c2 - c1) * (along - a1) / (a2 - a1);
}

// The user drags both ends of the outer line of `side` onto the pixels that `edge` crosses (each end's pixel centre
// within half a pixel of it), or `inward` pixels further in.
void DragOuterLineOnto(GradedMainWindow& p, StampSide side, const QLineF& edge, int inward = 0) {
    const auto line = static_cast<markup::LineIndex>(side);  // LO, RO, TO, BO
    const bool vertical = side == StampSide::Left || side == StampSide::Right;
    const int in = side == StampSide::Left || side == StampSide::Top ? inward : -inward;
    for (const markup::HandleCode end : {markup::FirstEndOf(line), markup::SecondEndOf(line)}) {
        const auto& l = p.session.markup.Lines[line];
        const bool first = markup::InfoOf(end).firstEnd;
        const double along = (vertical ? (first ? l.Y1 : l.Y2) : (first ? l.X1 : l.X2)) + 0.5;
        const int now = int(vertical ? (first ? l.X1 : l.X2) : (first ? l.Y1 : l.Y2));
        const int target = int(std::floor(Across(edge, along, vertical))) + in;
        DragEnd(p, markup::InfoOf(end).ballName, vertical ? QPoint(target - now, 0) : QPoint(0, target - now));
        const auto& moved = p.session.markup.Lines[line];
        ASSERT_EQ(int(vertical ? (first ? moved.X1 : moved.X2) : (first ? moved.Y1 : moved.Y2)), target)
            << markup::InfoOf(end).ballName;
    }
}

void ReCalculate(GradedMainWindow& p) {
    p.window->action(QStringLiteral("mnuReCalculateMeasurement"))->trigger();
}

// Two pictures graded one after the other, the first cut by its edge on one side, the second, of another size, on
// another side. The second picture's lines are judged against its own edges: its cut side is marked, and its outer
// line on the first picture's cut side, dragged to where the first picture's edge lay, is not (the second picture
// has background there); its own cut side, dragged off its edge and back, clears and is marked again.
struct TwoPictures {
    const char* name;
    StampSide first;
    double firstBeyond;
    StampSide second;
    double secondBeyond;
    int secondSurround;  // the second picture's background: its size
    bool rapidProcess;   // both dropped as a batch and stepped to the second, else each opened
};

class SecondPicture : public ::testing::TestWithParam<TwoPictures> {};

void PrintTo(const TwoPictures& t, std::ostream* os) {
    *os << t.name;
}

std::string Letter(StampSide side) {
    return std::string(1, "LRTB"[static_cast<size_t>(side)]);
}

TEST_P(SecondPicture, LinesMovedByHandAreJudgedAgainstItsOwnEdges) {
    const TwoPictures& t = GetParam();
    GradedMainWindow p;
    const QString first = Saved(p, CutOn({{t.first, t.firstBeyond}}), QStringLiteral("first.bmp"));
    SyntheticStampSpec secondSpec = CutOn({{t.second, t.secondBeyond}});
    secondSpec.surround = t.secondSurround;
    const QString second = Saved(p, secondSpec, QStringLiteral("second.bmp"));
    if (t.rapidProcess) {
        p.window->handlers().DropImageFiles({first, second});
        ASSERT_TRUE(p.session.shell.RapidProcessActive);
    } else {
        ASSERT_TRUE(p.open(first));
    }
    ASSERT_TRUE(p.services().IsMarkupLoaded());
    ExpectMarked(p, Letter(t.first));
    const QSize firstSize = p.session.workspace.imgSave.size();
    const QLineF firstEdge = FileEdgeOnShow(p.session, t.first);

    if (t.rapidProcess)
        p.window->handlers().NextRapidProcessImage();
    else
        ASSERT_TRUE(p.open(second));
    ASSERT_TRUE(p.services().IsMarkupLoaded());
    ASSERT_NE(p.session.workspace.imgSave.size(), firstSize);
    ExpectMarked(p, Letter(t.second));

    // The first picture's edge lies inside the second picture on show, well inside the second file's own edge.
    const QLineF ownEdge = FileEdgeOnShow(p.session, t.first);
    const bool vertical = t.first == StampSide::Left || t.first == StampSide::Right;
    const double middle = vertical ? p.session.workspace.picImage.height() / 2.0 : p.session.workspace.picImage.width() / 2.0;
    const double firstAt = Across(firstEdge, middle, vertical), ownAt = Across(ownEdge, middle, vertical);
    ASSERT_GE(std::abs(firstAt - ownAt), 10) << firstAt << " " << ownAt;
    ASSERT_GE(firstAt, 0);
    ASSERT_LT(firstAt, vertical ? p.session.workspace.picImage.width() : p.session.workspace.picImage.height());

    DragOuterLineOnto(p, t.first, firstEdge);
    ReCalculate(p);
    ExpectMarked(p, Letter(t.second));

    // The second picture's cut side: 12 pixels in from its own edge it is measured, on the edge it is marked.
    const QLineF secondEdge = FileEdgeOnShow(p.session, t.second);
    DragOuterLineOnto(p, t.second, secondEdge, 12);
    ReCalculate(p);
    ExpectMarked(p, "");
    DragOuterLineOnto(p, t.second, secondEdge);
    ReCalculate(p);
    ExpectMarked(p, Letter(t.second));
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.titles().join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SecondPicture,
    ::testing::Values(TwoPictures{"leftThenTopLarger", StampSide::Left, -18, StampSide::Top, -22.5, 80, false},
                      TwoPictures{"topThenLeftLarger", StampSide::Top, -22.5, StampSide::Left, -18, 80, true},
                      TwoPictures{"rightThenBottomSmaller", StampSide::Right, -27, StampSide::Bottom, -30, 30, false},
                      TwoPictures{"bottomThenRightLarger", StampSide::Bottom, -30, StampSide::Right, -27, 64, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers and sheets after a graded stamp: where the new picture's edges lie is not known, so nothing is marked, not
// even a line dragged to where the stamp before had its edge.
TEST(PictureEdge, ACoverAfterAStampMarksNothing) {
    GradedMainWindow p;
    ASSERT_TRUE(p.open(Saved(p, CutOn({{StampSide::Left, -18}}), QStringLiteral("cut.bmp"))));
    ExpectMarked(p, "L");
    const QLineF stampEdge = FileEdgeOnShow(p.session, StampSide::Left);
    p.files.script({Saved(p, EndToEndStampSpec(), QStringLiteral("cover.bmp"))});
    p.window->handlers().LoadCoverImage();
    ASSERT_TRUE(p.services().IsMarkupLoaded());
    ExpectMarked(p, "");
    DragOuterLineOnto(p, StampSide::Left, stampEdge);
    ReCalculate(p);
    ASSERT_EQ(p.session.status.ErrorFlag, 0);
    ExpectMarked(p, "");
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.titles().join(QStringLiteral(", ")).toStdString();
}

}  // namespace
}  // namespace orv::testing

namespace orv::testing {
namespace {

// The name panel paints its text shortened in the middle to the room it has: whole when the room holds it.
QString NameAsPainted(QLabel* panel) {
    const QRect room =
        panel->contentsRect().adjusted(panel->margin(), panel->margin(), -panel->margin(), -panel->margin());
    return panel->fontMetrics().elidedText(panel->text(), Qt::ElideMiddle, room.width());
}

// A marked picture with a long name, the pointer on Magic Wand 2 (its hint stays in the status bar from the click
// that starts it): the picture's name keeps its room beside the hint and the marked sides' words. Before, the name
// was squeezed to "...".
TEST(PictureEdge, TheNameKeepsItsRoomBesideTheMarkAndTheHint) {
    GradedMainWindow p;
    const QString name = QStringLiteral("stamp cut at the bottom.bmp");
    ASSERT_TRUE(p.open(Saved(p, CutOn({{StampSide::Bottom, -30}}), name)));
    QLabel* namePanel = p.window->statusPanel(2);
    QLabel* hint = p.window->statusPanel(4);
    QLabel* mark = p.window->statusPanel(5);
    const auto expectNameWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        ASSERT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->toolTip(), grading::PictureEdgeStatusToolTip(p.session.grading.panel));
        EXPECT_EQ(namePanel->text().trimmed(), name);
        EXPECT_EQ(NameAsPainted(namePanel), namePanel->text()) << namePanel->width();
    };
    expectNameWhole("graded");
    QTest::mouseClick(p.window->picture(QStringLiteral("imgTools")), Qt::LeftButton);
    finder::ui::ToolBox* tools = p.services().toolBox();
    ASSERT_NE(tools, nullptr);
    QWidget* wand = tools->tool(QStringLiteral("imgWand2"));
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), wand->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(wand, &move);
    ASSERT_TRUE(hint->isVisible());
    QTest::mouseClick(wand, Qt::LeftButton);
    ASSERT_TRUE(p.prompter.empty()) << p.prompter.titles().join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(p.session.grading.panel.SideOnPictureEdge[3]);
    EXPECT_TRUE(hint->isVisible());
    expectNameWhole("Magic Wand 2");
}

// A recalculation that fails says so in panel 5 (a failed measurement marks nothing); the next one that succeeds
// puts the marked sides' words back there.
TEST(PictureEdge, AfterAFailedRecalculationTheMarksComeBack) {
    GradedMainWindow p;
    ASSERT_TRUE(p.open(Saved(p, CutOn({{StampSide::Bottom, -30}}), QStringLiteral("cut.bmp"))));
    ExpectMarked(p, "B");
    p.window->EditResolution();
    auto* resolution = p.window->findChild<QLineEdit*>(QStringLiteral("txtResolution"));
    ASSERT_TRUE(resolution && resolution->isEnabled());
    resolution->setText(QStringLiteral("abc"));
    p.window->action(QStringLiteral("mnuReCalculateMeasurement"))->trigger();
    QLabel* panel = p.window->statusPanel(5);
    EXPECT_EQ(panel->text(), QStringLiteral("Err: #999 - This image can not be graded"));
    EXPECT_EQ(panel->toolTip(), panel->text());
    resolution->setText(QStringLiteral("300"));
    p.window->action(QStringLiteral("mnuReCalculateMeasurement"))->trigger();
    ExpectMarked(p, "B");
}

}  // namespace
}  // namespace orv::testing
