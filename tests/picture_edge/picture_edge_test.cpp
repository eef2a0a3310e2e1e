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

#include "finder/ui/tool_box.h"
#include "grading/automatic_branch.h"
#include "grading/zoom.h"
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
};

// The colour of a box as it is painted, beside its centred text.
bool PaintedRed(QLabel* box) {
    const QImage look = box->grab().toImage();
    return (look.pixel(3, look.height() / 2) & 0xFFFFFF) == 0xFF0000;
}

Shown WhatTheWindowShows(GradedMainWindow& p) {
    Shown shown;
    for (size_t side = 0; side < 4; ++side) {
        auto* box = p.window->findChild<QLabel*>(QString::fromLatin1(kSideBoxes[side]));
        const bool marked = p.session.grading.panel.SideOnPictureEdge[side];
        if (marked) shown.marked += "LRTB"[side];
        if (PaintedRed(box)) shown.red += "LRTB"[side];
        EXPECT_EQ(box->toolTip(), marked ? grading::kPictureEdgeToolTip : QString()) << kSideBoxes[side];
    }
    QLabel* panel = p.window->statusPanel(5);
    if (panel->isVisibleTo(p.window)) {
        shown.status = panel->text();
        // However narrow the panel, the pointer on it shows every side.
        EXPECT_EQ(panel->toolTip(), shown.status);
    }
    return shown;
}

std::string StatusOf(const std::string& sides) {
    static const std::map<char, std::string> names = {{'L', "Left"}, {'R', "Right"}, {'T', "Top"}, {'B', "Bottom"}};
    if (sides.empty()) return "";
    std::string out = "Stamp touches the picture's edge: ";
    for (size_t i = 0; i < sides.size(); ++i) out += (i ? ", " : "") + names.at(sides[i]);
    return out;
}

// The box, the tooltip and the status bar agree with the sides the grading marked, and those are `sides`.
void ExpectMarked(GradedMainWindow& p, const std::string& sides) {
    const Shown shown = WhatTheWindowShows(p);
    EXPECT_EQ(shown.marked, sides);
    EXPECT_EQ(shown.red, sides);
    EXPECT_EQ(shown.status.toStdString(), StatusOf(sides));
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
        EXPECT_EQ(mark->toolTip(), grading::PictureEdgeStatusText(p.session.grading.panel));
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
