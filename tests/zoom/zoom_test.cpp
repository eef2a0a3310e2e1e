#include "grading/zoom.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "../grading_run/fake_run_host.h"
#include "grading/line_capture.h"
#include "grading/recalculate.h"
#include "grading/ui/zoom_popup.h"
#include "platform/fake_prompter.h"
#include "support/session_fixture.h"

namespace orv::grading {
namespace {

using platform::FakePrompter;
using testing::FakeRunHost;

// A graded 400 x 300 picture on show at 100 %, right after a run: outer lines at x 20 / 380 and y 20 / 280,
// inner lines at x 50 / 360 and y 45 / 252.
class Zoom : public ::testing::Test {
protected:
    void SetUp() override {
        Session& s = *session;
        s.services.prompter = &prompter;
        s.markup.loaded = true;
        s.grading.gradeTable = {
            {QStringLiteral("Low"), 0, 59}, {QStringLiteral("Mid"), 60, 79}, {QStringLiteral("High"), 80, 100}};
        s.grading.hooks.resolutionText = [] { return QStringLiteral("300"); };
        s.grading.ddlZoomText = QStringLiteral("100 %");
        QImage clean(400, 300, QImage::Format_RGB32);
        clean.fill(qRgb(200, 190, 180));
        s.workspace.picTemp.setPicture(clean);
        s.workspace.picImage.setPicture(clean);
        auto& L = s.markup.Lines;
        L[markup::LO] = LineF{20, 0, 20, 299};
        L[markup::RO] = LineF{380, 0, 380, 299};
        L[markup::LI] = LineF{50, 0, 50, 299};
        L[markup::RI] = LineF{360, 0, 360, 299};
        L[markup::TO] = LineF{0, 20, 399, 20};
        L[markup::BO] = LineF{0, 280, 399, 280};
        L[markup::TI] = LineF{0, 45, 399, 45};
        L[markup::BI] = LineF{0, 252, 399, 252};
        ReCalculate(s);
        ASSERT_EQ(s.status.ErrorFlag, 0);
        host.markupShown = true;
    }

    ZoomMenuEnd choose(const char* entry) { return ZoomMenuChoice(*session, host, QString::fromLatin1(entry)); }

    orv::testing::TempSession session;
    FakePrompter prompter;
    FakeRunHost host{*session};
};

TEST_F(Zoom, HundredRightAfterARunSaysNotZoomed) {
    const auto before = session->markup.Lines;
    choose("Zoom 100 %");
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Orvalis Information"));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Image is not Zoomed"));
    EXPECT_TRUE(session->grading.PreviousZoom.isEmpty());
    EXPECT_EQ(session->markup.Lines, before);
    EXPECT_TRUE(host.calls.contains("EnableMainCommands"));
}

TEST_F(Zoom, ThreeHundredAndBackKeepsTheLinesAndDividesEdits) {
    Session& s = *session;
    EXPECT_EQ(choose("Zoom 300 %"), ZoomMenuEnd::Closed);
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_TRUE(s.markup.MarkupZoomed);
    EXPECT_EQ(s.grading.PreviousZoom, QStringLiteral("300 %"));
    EXPECT_EQ(s.workspace.picZoom.picture().size(), QSize(1200, 900));
    EXPECT_EQ(s.workspace.picImage.picture().size(), QSize(1200, 900));
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::LO].X1, 60);
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::RI].X2, 1080);
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::LO].Y2, 897);
    // A vertical line's top-end Y and a horizontal line's left-end X are the same at every zoom.
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::LO].Y1, 0);
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::TO].X1, 0);
    EXPECT_TRUE(host.markupShown);

    // The user moves the left outer line's top end to 301 at 300 %.
    s.markup.Lines[markup::LO].X1 = 301;
    choose("Zoom 100 %");
    EXPECT_FALSE(s.markup.MarkupZoomed);
    EXPECT_EQ(s.workspace.picImage.picture().size(), QSize(400, 300));
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::LO].X1, 301.0f / 3.0f);
    EXPECT_EQ(CurrentLine(s, markup::LO).X1, 100);
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::LI].X1, 50);
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::LO].X2, 20);
    EXPECT_EQ(s.grading.PreviousZoom, QStringLiteral("100 %"));
}

TEST_F(Zoom, TwoHundredFromThreeHundredStartsAgainFromTheHundredPercentLines) {
    Session& s = *session;
    choose("Zoom 300 %");
    s.markup.Lines[markup::LI].X1 = 200;  // an edit at 300 % is dropped
    choose("Zoom 200 %");
    EXPECT_EQ(s.workspace.picZoom.picture().size(), QSize(800, 600));
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::LI].X1, 100);
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::BO].Y1, 560);
    // 200 to 300 enlarges the clean picture three times.
    choose("Zoom 300 %");
    EXPECT_EQ(s.workspace.picZoom.picture().size(), QSize(1200, 900));
    EXPECT_EQ(s.workspace.picZoomTemp.picture().size(), QSize(1200, 900));
}

TEST_F(Zoom, SameZoomAgainSaysSo) {
    choose("Zoom 200 %");
    prompter.clear();
    EXPECT_EQ(choose("Zoom 200 %"), ZoomMenuEnd::StaysHidden);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("At Current Zoom Level"));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Zoom Value is already at 200 %"));
    EXPECT_EQ(session->grading.PreviousZoom, QStringLiteral("200 %"));
    EXPECT_TRUE(host.markupShown);
}

// A zoom that fails gives the window back and a later zoom is not stopped by the old failure.
TEST_F(Zoom, FailureRestoresTheWindowAndLaterZoomsWork) {
    Session& s = *session;
    s.grading.SavedLineTable[markup::RO].X2 = 20000;  // times 2 leaves 16 bits
    s.grading.ddlZoomText = QStringLiteral("200 %");
    ApplyZoom(s, host);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, kZoomFailedTitle);
    EXPECT_EQ(s.status.ErrorFlag, 0);
    // Back as before the change: 100 %, the lines and the picture of 100 %.
    EXPECT_FALSE(s.markup.MarkupZoomed);
    EXPECT_EQ(s.workspace.picImage.picture().size(), QSize(400, 300));
    EXPECT_FLOAT_EQ(s.markup.Lines[markup::RO].X1, 380);
    EXPECT_EQ(s.grading.ddlZoomText, QStringLiteral("100 %"));
    EXPECT_TRUE(host.markupShown);
    EXPECT_FALSE(host.processing);
    EXPECT_TRUE(host.calls.contains("EnableMainCommands"));

    // A stale ErrorFlag from elsewhere does not end the next zoom.
    prompter.clear();
    s.grading.SavedLineTable[markup::RO].X2 = 380;
    s.status.ErrorFlag = 1;
    s.grading.PreviousZoom = QStringLiteral("100 %");
    s.grading.ddlZoomText = QStringLiteral("300 %");
    ApplyZoom(s, host);
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_EQ(s.status.ErrorFlag, 0);
    EXPECT_TRUE(s.markup.MarkupZoomed);
    EXPECT_FALSE(host.processing);
}

TEST_F(Zoom, NoMarkupWindowLeavesZoomIn) {
    session->markup.loaded = false;
    session->grading.ddlZoomText = QStringLiteral("100 %");
    ApplyZoom(*session, host);
    EXPECT_EQ(session->grading.ddlZoomText, QStringLiteral("Zoom In"));
    EXPECT_TRUE(prompter.empty());
    EXPECT_FALSE(host.processing);
}

TEST(ZoomPopUpWindow, EntriesAndChoices) {
    QStringList chosen;
    grading::ui::ZoomPopUp popUp(
        [&](const QString& entry) {
            chosen << entry;
            return entry != QLatin1String("Zoom 200 %");
        },
        15);
    EXPECT_EQ(popUp.size(), QSize(164, 136));
    const QStringList captions = {"Cancel", "Zoom 100 %", "Zoom 200 %", "Zoom 300 %"};
    for (int i = 0; i < 4; ++i) {
        auto* label = popUp.findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), captions[i]);
        EXPECT_EQ(label->x(), 21);
    }
    popUp.show();
    auto* label3 = popUp.findChild<QLabel*>(QStringLiteral("Label3"));
    QTest::mouseClick(label3, Qt::LeftButton);
    EXPECT_EQ(chosen, QStringList{"Zoom 200 %"});
    EXPECT_FALSE(popUp.isVisible());  // hidden, not closed
    popUp.choose(0);
    EXPECT_EQ(chosen.last(), QStringLiteral("Cancel"));

    const QImage bg = grading::ui::ZoomPopUp::BackgroundPicture();
    EXPECT_EQ(bg.size(), QSize(163, 135));
    EXPECT_EQ(bg.pixel(50, 31), qRgb(172, 168, 153));
    EXPECT_EQ(bg.pixel(50, 32), qRgb(255, 255, 255));
    EXPECT_EQ(bg.pixel(80, 80), qRgb(236, 233, 216));
}

}  // namespace
}  // namespace orv::grading
