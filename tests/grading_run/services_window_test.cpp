// The grading services with the real main window and markup window, offscreen: a picture opened through the File
// menu's handler is graded and shown, the zoom changes the markup picture, a bad resolution box stops the run.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/clock.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "platform/screens.h"
#include "shell/ui/main_window.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"

namespace orv::grading::ui {
namespace {

class ServicesWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Session& s = *session;
        s.services.prompter = &prompter;
        s.services.clock = &clock;
        s.services.screens = &screens;
        s.services.fileChooser = &files;
        screens.setMonitors({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)});
        s.grading.gradeTable = {
            {QStringLiteral("Low"), 0, 59}, {QStringLiteral("Mid"), 60, 79}, {QStringLiteral("High"), 80, 100}};
        window = std::make_unique<shell::ui::MainWindow>(s, services);
        services.attach(*window);
    }
    void TearDown() override {
        services.UnloadAllWindows();
        window.reset();
    }

    QString stampFile(const QString& name) {
        const QString path = QDir(session.folder()).filePath(name);
        EXPECT_TRUE(orv::testing::SaveSyntheticStamp(
            orv::testing::MakeSyntheticStamp(orv::testing::EndToEndStampSpec()), path));
        return path;
    }

    QLineEdit* resolutionBox() const { return window->findChild<QLineEdit*>(QStringLiteral("txtResolution")); }

    orv::testing::TempSession session;
    platform::FakePrompter prompter;
    platform::FakeClock clock;
    platform::FakeScreenProvider screens;
    platform::FakeFileChooser files;
    GradingServicesImpl services{*session};
    std::unique_ptr<shell::ui::MainWindow> window;
};

TEST_F(ServicesWindow, OpenedStampIsGradedAndShown) {
    files.script({stampFile(QStringLiteral("stamp.bmp"))});
    ASSERT_TRUE(window->handlers().OpenImageFile);
    window->handlers().OpenImageFile();
    EXPECT_FALSE(prompter.titles().contains(QStringLiteral("Not Graded"))) << prompter.last().text().toStdString();
    ASSERT_TRUE(services.IsMarkupLoaded());
    markup::ui::OvlMarkUp* markup = services.markupWindow();
    ASSERT_NE(markup, nullptr);
    EXPECT_TRUE(markup->isVisible());
    EXPECT_TRUE(markup->windowTitle().startsWith(QStringLiteral("Ovl MarkUp  stamp.bmp")))
        << markup->windowTitle().toStdString();
    EXPECT_EQ(markup->pictureSize(), session->workspace.picTemp.picture().size());
    // The balls sit on the line ends: the top ball of the left outer line is shown at the line's x.
    QWidget* ball = markup->findChild<QWidget*>(QStringLiteral("imgTOL"));
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->isVisible());
    EXPECT_FALSE(window->resultText(QStringLiteral("lblVorantPlus")).isEmpty());
    EXPECT_EQ(resolutionBox()->text(), QStringLiteral("300"));
    EXPECT_FALSE(resolutionBox()->isEnabled());
    EXPECT_TRUE(window->statusPanel(5)->text().isEmpty());
    EXPECT_TRUE(window->isElementEnabled(QStringLiteral("mnuShowSourceImage")));
    EXPECT_TRUE(session->grading.scale.shown);
    // The grade scale is on screen, not only drawn.
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("picScaleContainer2"))->isVisible());

    // Zoom in and back out: the markup window shows the enlarged picture, then the picture of 100 %.
    const QSize normal = markup->pictureSize();
    services.ApplyZoom(QStringLiteral("100 %"));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Image is not Zoomed"));
    session->grading.ddlZoomText = QStringLiteral("100 %");
    services.ReCalculateMeasurement();
    services.ApplyZoom(QStringLiteral("200 %"));
    EXPECT_EQ(services.markupWindow()->pictureSize(), normal * 2);
    EXPECT_TRUE(session->markup.MarkupZoomed);
    EXPECT_TRUE(services.markupWindow()->isVisible());
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("ddlZoom"))->currentText(), QStringLiteral("200 %"));
    services.ApplyZoom(QStringLiteral("100 %"));
    EXPECT_EQ(services.markupWindow()->pictureSize(), normal);
    EXPECT_FALSE(session->markup.MarkupZoomed);
    EXPECT_TRUE(window->statusPanel(5)->text().isEmpty());
}

TEST_F(ServicesWindow, ResolutionBoxHoldingLettersStopsTheRun) {
    const QString path = stampFile(QStringLiteral("res.bmp"));
    window->EditResolution();
    resolutionBox()->setText(QStringLiteral("abc"));
    session->shell.CurrentImageName = QStringLiteral("res.bmp");
    services.ProcessEachOne(path);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Invalid Resolution"));
    EXPECT_FALSE(services.IsMarkupLoaded());
    EXPECT_EQ(session->status.ErrorFlag, 0);
}

TEST_F(ServicesWindow, ZoomMenuOnlyForThePlainLeftButton) {
    // A right click or Shift opens nothing (the menu is modal, so nothing may be left open here).
    services.ShowZoomMenu(Qt::RightButton, Qt::NoModifier);
    services.ShowZoomMenu(Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(window->findChild<ZoomPopUp*>(), nullptr);
}

}  // namespace
}  // namespace orv::grading::ui

namespace orv::grading::ui {
namespace {

TEST_F(ServicesWindow, ClosingTheMarkupWindowWithdrawsItsCommands) {
    files.script({stampFile(QStringLiteral("close.bmp"))});
    window->handlers().OpenImageFile();
    ASSERT_TRUE(services.IsMarkupLoaded());
    ASSERT_TRUE(window->isElementEnabled(QStringLiteral("mnuShowSourceImage")));
    services.markupWindow()->close();  // the user closes it
    QApplication::processEvents();
    EXPECT_FALSE(services.IsMarkupLoaded());
    EXPECT_FALSE(window->isElementEnabled(QStringLiteral("mnuShowSourceImage")));
    EXPECT_FALSE(window->isElementEnabled(QStringLiteral("mnuHideSourceImage")));
    EXPECT_FALSE(window->isElementEnabled(QStringLiteral("imgZoom")));
    EXPECT_FALSE(window->isElementEnabled(QStringLiteral("mnuCancelRapidProcess")));
    // Adjust Image is wired: with no markup window it says so.
    ASSERT_TRUE(window->handlers().AdjustImage);
    window->handlers().AdjustImage();
    EXPECT_EQ(prompter.last().text(), QStringLiteral("Nothing to Adjust"));
}

TEST_F(ServicesWindow, JpegWithoutDensityTurnsTheResolutionBoxRed) {
    // A JFIF JPEG whose density units are 0 (an aspect ratio, not a resolution): no resolution, red box.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(orv::testing::MakeSyntheticStamp({}).image.save(&buffer, "JPG", 95));
    }
    ASSERT_EQ(bytes.mid(6, 5), QByteArray("JFIF\0", 5));
    bytes[13] = 0;  // units: SOI (2) + APP0 marker and length (4) + "JFIF\0" (5) + version (2)
    const QString path = QDir(session.folder()).filePath(QStringLiteral("nodpi.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    files.script({path});
    window->handlers().OpenImageFile();
    // What the box shows: its background, sampled right of any text.
    QLineEdit* box = resolutionBox();
    box->setText(QString());
    const QImage shown = box->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(255, 0, 0));
}

}  // namespace
}  // namespace orv::grading::ui
