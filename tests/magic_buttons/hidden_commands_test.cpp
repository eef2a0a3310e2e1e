// The automatic branch's two hidden switches and the developer commands behind the never-shown buttons, invoked as
// their buttons invoke them.
#include <QClipboard>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include "design_edges/pixel_runs.h"
#include "grading/automatic_branch.h"
#include "grading/developer_commands.h"
#include "markup/markup_state.h"
#include "platform/image_ops.h"
#include "support/program_windows.h"

namespace orv::grading {
namespace {

using orv::testing::MakeUniformPicture;

// ---- "Change to Black" ----

TEST(HiddenSwitches, ChangeToBlackWhitensOnlyWhatReachesTheWhiteSettingInEveryChannel) {
    struct Case {
        int r, g, b;
        int whiteSetting;
        bool white;
    };
    // Where a plain mean above 128 would decide, the rows marked * come out the other way.
    const Case cases[] = {
        {200, 200, 100, 185, false},  // * mean 167
        {150, 150, 150, 185, false},  // *
        {184, 255, 255, 185, false},  // * one channel short
        {185, 185, 185, 185, true},   // the bound itself is white
        {255, 255, 255, 185, true},   {100, 100, 100, 185, false},
        {150, 150, 150, 120, true},   // a lower white setting
        {110, 200, 200, 120, false},  // *
    };
    for (const Case& c : cases) {
        const QImage out = BinarisePicture(MakeUniformPicture(3, 2, c.r, c.g, c.b), c.whiteSetting);
        EXPECT_EQ(out.pixel(1, 1), c.white ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
            << c.r << "," << c.g << "," << c.b << " at " << c.whiteSetting;
    }
}

// ---- "Use Auto Border Toll" ----

class AutoBorderToll : public ::testing::Test {
protected:
    orv::testing::TempSession session;
    struct NoWindows : RunHost {
        bool IsMarkupLoaded() const override { return false; }
        void LoadMarkupWindow() override {}
    } windows;
};

TEST_F(AutoBorderToll, TheBrightnessMeterOfMagicButton1DecidesTheTolerance) {
    struct Case {
        const char* name;
        QImage picTemp;
        int16_t tolerance;
    };
    // A picture whose last two columns and rows are white: halved, only its last column and row are, which the
    // meter leaves out.
    QImage framed = MakeUniformPicture(8, 8, 110, 110, 110);
    for (int i = 0; i < 8; ++i)
        for (int j = 6; j < 8; ++j) {
            framed.setPixel(j, i, qRgb(255, 255, 255));
            framed.setPixel(i, j, qRgb(255, 255, 255));
        }
    const Case cases[] = {
        {"blue-green, plain mean 122", MakeUniformPicture(8, 8, 0, 110, 255), 60},  // (255 + 330) / 6 = 97.5
        {"orange, plain mean 118", MakeUniformPicture(8, 8, 255, 100, 0), 40},      // (300 + 510) / 6 = 135
        {"white frame, plain mean 173", framed, 60},
        {"grey 121", MakeUniformPicture(8, 8, 121, 121, 121), 40},
        {"grey 120", MakeUniformPicture(8, 8, 120, 120, 120), 60},
    };
    for (const Case& c : cases) {
        session->workspace.picTemp.setPicture(c.picTemp);
        session->settings.HScroll1 = 50;
        AutoBorderTolerance(*session, windows);
        EXPECT_EQ(session->settings.HScroll1, c.tolerance) << c.name;
        EXPECT_EQ(session->workspace.picM1.width(), 4) << c.name;
        EXPECT_EQ(session->grading.lblM1, design_edges::MagicButton1(*session)) << c.name;
    }
    // Nothing while "Heavy Cancle" is ticked.
    session->settings.HeavyCancle = true;
    session->settings.HScroll1 = 80;
    AutoBorderTolerance(*session, windows);
    EXPECT_EQ(session->settings.HScroll1, 80);
}

// ---- The switches in a grading run, and the developer commands ----

class HiddenCommands : public orv::testing::ProgramWindows {};

TEST_F(HiddenCommands, TheSwitchesTakeEffectInTheGradingRun) {
    const QString path = stampFile(QStringLiteral("stamp.bmp"));
    session->settings.ChangeToBlack = true;
    session->settings.UseAutoBorderToll = true;
    QImage deskewed, binarised;
    int16_t toleranceAtFindEdges = 0;
    QString meterAtFindEdges;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step == QLatin1String("AddBorder15")) {
            deskewed = session->workspace.picOvlHolding.picture();
            binarised = session->workspace.picImage.picture();
        }
        if (step == QLatin1String("FindEdges")) {
            toleranceAtFindEdges = session->settings.HScroll1;
            meterAtFindEdges = session->grading.lblM1;
        }
    };
    open(path);
    ASSERT_FALSE(deskewed.isNull());
    EXPECT_EQ(binarised, BinarisePicture(deskewed, 185));
    // A plain mean above 128 would have whitened more of this stamp.
    QImage byMean = deskewed.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < byMean.height(); ++y)
        for (int x = 0; x < byMean.width(); ++x) {
            const QRgb c = byMean.pixel(x, y);
            byMean.setPixel(x, y, (qRed(c) + qGreen(c) + qBlue(c)) / 3 > 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    EXPECT_NE(binarised, byMean);
    // The bordered black-and-white stamp measured at half size by MagicButton1's meter.
    Session probe(session->paths);
    probe.workspace.picM1.setPicture(platform::ResizePicture(
        session->workspace.picTemp.picture(), session->workspace.picTemp.width() / 2,
        session->workspace.picTemp.height() / 2));
    EXPECT_EQ(meterAtFindEdges, design_edges::MagicButton1(probe));
    EXPECT_EQ(toleranceAtFindEdges, meterAtFindEdges.toDouble() > 120 ? 40 : 60);
}

TEST_F(HiddenCommands, AGradingRunEmptiesTheCornerLabelsTheMarginCountersRead) {
    auto& o = session->outerEdges.outer;
    QList<QString*> labels = {&o.lblTL, &o.lblBL, &o.lblTR, &o.lblBR, &o.lblLt, &o.lblRt, &o.lblLb, &o.lblRb};
    for (QString* label : labels) *label = QStringLiteral("O=7, I=9");
    QStringList atFirstStep;
    grading().steps().beforeStep = [&](const QString&) {
        if (!atFirstStep.isEmpty()) return;
        for (QString* label : labels) atFirstStep << *label;
    };
    open(stampFile(QStringLiteral("stamp.bmp")));
    ASSERT_EQ(atFirstStep.size(), labels.size());
    for (const QString& label : atFirstStep) EXPECT_TRUE(label.isEmpty()) << label.toStdString();
    // After the run only the outer-line step's own writes stand ("O=" and a straight edge's end, no inner value).
    for (QString* label : labels) EXPECT_NE(*label, QStringLiteral("O=7, I=9"));
}

TEST_F(HiddenCommands, TheirButtonsAreNeverShown) {
    const auto* used = window->findChild<QGroupBox*>(QStringLiteral("fraUsedButHidden"));
    const auto* unused = window->findChild<QGroupBox*>(QStringLiteral("fraUnusedWithCode"));
    ASSERT_NE(used, nullptr);
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(used->title(), QStringLiteral("Things That Are Used But Hidden"));
    EXPECT_EQ(unused->title(), QStringLiteral("Un-used Things but have code attached"));
    EXPECT_TRUE(used->isHidden());
    EXPECT_TRUE(unused->isHidden());
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdMagic", "Magic Button 1"},       {"cmdMagic3", "Magic Button 3"},   {"cmdMBCancel", "Magic Cancel"},
        {"cmdMagic2", "Magic Button 2"},      {"cmdCountPxls", "Count Pxls"},    {"cmdOpenFile", "Open File From Disk"},
        {"cmdPasteImage", "Paste From Clipboard"}};
    for (const auto& [name, caption] : buttons) {
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromLatin1(caption));
        EXPECT_FALSE(b->isVisibleTo(window)) << name;
    }
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("cmdOpenFile"))->isHidden());
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("cmdMagic"))->toolTip(),
              QStringLiteral("Use this if the image is very light and the inner lines are well past the design edge"));
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("cmdMagic2"))->toolTip().startsWith(
        QStringLiteral("Use this if there are words that define the starting of the design")));
}

TEST_F(HiddenCommands, CountPxlsTakesThePictureAndAveragesAllButItsLastColumnAndRow) {
    QImage picture = MakeUniformPicture(5, 4, 10, 20, 30);
    for (int y = 0; y < 4; ++y) picture.setPixel(4, y, qRgb(250, 250, 250));
    for (int x = 0; x < 5; ++x) picture.setPixel(x, 3, qRgb(250, 250, 250));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("count.bmp"));
    ASSERT_TRUE(picture.save(path, "BMP"));
    files.script({path});
    EXPECT_EQ(CountPixelColours(*session), (ColourMeans{10, 20, 30}));
    EXPECT_EQ(files.last().request.title, QStringLiteral("Load Image"));
    EXPECT_EQ(session->shell.CurrentImagePath, path);
    EXPECT_EQ(session->workspace.picImage.picture(), picture.convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(CountPixelColours(*session).has_value());  // cancelled

    files.script({path});
    window->findChild<QPushButton*>(QStringLiteral("cmdCountPxls"))->click();  // shows nothing
    EXPECT_TRUE(prompter.empty());
    EXPECT_EQ(files.calls().size(), 3);
}

TEST_F(HiddenCommands, TheOlderOpenAndPasteMeasureWithoutGrading) {
    const QString path = stampFile(QStringLiteral("old.bmp"));
    files.script({path});
    window->findChild<QPushButton*>(QStringLiteral("cmdOpenFile"))->click();
    ASSERT_TRUE(grading().IsMarkupLoaded());
    EXPECT_TRUE(markup()->isVisible());
    EXPECT_EQ(markup()->windowTitle(), QStringLiteral("Ovl MarkUp  old.bmp"));
    EXPECT_EQ(session->shell.CurrentImageName, QStringLiteral("old.bmp"));
    // The lines are found and shown on the picture the finders drew on; nothing is graded.
    const auto& L = session->markup.Lines;
    const auto spec = StampSpec();
    EXPECT_NEAR(L[markup::LI].X1 - L[markup::LO].X1, spec.insetLeft, 3);
    EXPECT_NEAR(L[markup::RO].X1 - L[markup::LO].X1, spec.width, 3);
    EXPECT_EQ(markup()->picture(), session->workspace.picImage.surface());
    EXPECT_TRUE(session->grading.panel.lblVorantPlus.isEmpty());
    EXPECT_EQ(session->status.ErrorFlag, 0);
    EXPECT_TRUE(prompter.empty());
    // The markup window's own never-shown button of the margin counters.
    auto* c = markup()->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text(), QStringLiteral("C"));
    EXPECT_FALSE(c->isVisibleTo(markup()));

    // A file that is no picture.
    const QString text = QDir(folder.path()).filePath(QStringLiteral("notes.bmp"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    files.script({text});
    window->findChild<QPushButton*>(QStringLiteral("cmdOpenFile"))->click();
    EXPECT_EQ(prompter.last().title, QStringLiteral("Invalid Image"));
    EXPECT_EQ(prompter.last().text(), QStringLiteral("The file notes.bmp is not a valid image"));

    // The older paste: the clipboard's picture, under the clipboard's name, with no file behind it.
    QApplication::clipboard()->setImage(orv::testing::MakeSyntheticStamp(spec).image);
    window->findChild<QPushButton*>(QStringLiteral("cmdPasteImage"))->click();
    ASSERT_TRUE(grading().IsMarkupLoaded());
    EXPECT_EQ(session->shell.CurrentImageName, QStringLiteral("Clipboard Image"));
    EXPECT_TRUE(session->shell.CurrentImagePath.isEmpty());
    EXPECT_NEAR(L[markup::RO].X1 - L[markup::LO].X1, spec.width, 3);
    EXPECT_FALSE(QFile::exists(session->paths.outputFile(QStringLiteral("temp.bmp"))));
}

// The older open locks no command, yet lets window events run inside its long steps: while it measures, a run of
// another picture is refused and a close of the main window waits for its end.
TEST_F(HiddenCommands, TheOlderOpenLetsEventsRunButStartsNoRunAndHoldsACloseTillItEnds) {
    const QString path = stampFile(QStringLiteral("old.bmp"));
    files.script({path});
    grading().steps().pendingEventsIntervalMs = 0;
    int runs = 0;
    grading().steps().beforeStep = [&](const QString& step) {
        if (step == QLatin1String("AddBorder5")) ++runs;
    };
    int ticks = 0;
    bool visibleAfterClose = false;
    QTimer watcher;
    watcher.setInterval(0);  // fires whenever the command lets pending events run
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (++ticks != 1) return;
        grading().ProcessEachOne(path);
        window->close();
        visibleAfterClose = window->isVisible();
    });
    watcher.start();
    window->findChild<QPushButton*>(QStringLiteral("cmdOpenFile"))->click();
    watcher.stop();
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(visibleAfterClose);
    // The command measured its picture to the end; then the held close shut the program down.
    EXPECT_EQ(session->shell.CurrentImageName, QStringLiteral("old.bmp"));
    EXPECT_NEAR(session->markup.Lines[markup::RO].X1 - session->markup.Lines[markup::LO].X1, StampSpec().width, 3);
    EXPECT_FALSE(window->isVisible());
}

// ---- Margin pixel counters ----

class MarginCounters : public ::testing::Test {
protected:
    orv::testing::TempSession session;
    QImage picture = MakeUniformPicture(220, 120, 250, 250, 250);
    static constexpr QRgb kMagentaRgb = qRgb(255, 0, 255);
};

TEST_F(MarginCounters, LeftAndRightCountRowsBetweenTheLinesUpToTheBand) {
    struct Case {
        const char* sense;
        const char* innerTop;
        const char* innerBottom;
        int32_t count;
    };
    // 61 rows from y 20 to 80; 19 pixels between x 10 and 30, or up to x 100 when the inner line lies beyond.
    for (const Case c : {Case{"CW", "O=10, I=30", "O=10, I=30", 61 * 19 + 60},
                         Case{"CCW", "O=10, I=30", "O=10, I=30", 61 * 19 + 60},
                         Case{"CW", "O=10, I=150", "O=10, I=150", 61 * 90 + 60}}) {
        QImage p = picture;
        session->outerEdges.outer.RotationSense = QString::fromLatin1(c.sense);
        session->markup.LineVisible.fill(true);
        EXPECT_EQ(CountLeftMarginPixels(*session, p, c.innerTop, c.innerBottom, "O=0, I=20", "O=0, I=80"), c.count)
            << c.sense << " " << c.innerTop;
        EXPECT_EQ(p.pixel(10, 50), kMagentaRgb);
        EXPECT_FALSE(session->markup.LineVisible[markup::LO]);
        EXPECT_FALSE(session->markup.LineVisible[markup::LI]);
        EXPECT_TRUE(session->markup.LineVisible[markup::RO]);
    }
    QImage p = picture;
    session->outerEdges.outer.RotationSense = QStringLiteral("CCW");
    EXPECT_EQ(CountRightMarginPixels(*session, p, "O=200, I=180", "O=200, I=180", "O=0, I=20", "O=0, I=80"),
              61 * 19 + 60);
    EXPECT_EQ(p.pixel(180, 20), kMagentaRgb);
}

TEST_F(MarginCounters, TopAndBottomCountColumnsAndKeepTheirOldBandLimits) {
    QImage p = picture;
    session->outerEdges.outer.RotationSense = QStringLiteral("CW");
    // 161 columns from x 180 to 20, stepping up from the inner line at y 40 to the outer line at y 10.
    EXPECT_EQ(CountTopMarginPixels(*session, p, "O=0, I=20", "O=0, I=180", "O=10, I=40", "O=10, I=40"),
              161 * 29 + 160);
    // An inner line below row 100: the upward scan stops after its first pixel.
    p = MakeUniformPicture(220, 200, 250, 250, 250);
    EXPECT_EQ(CountTopMarginPixels(*session, p, "O=0, I=20", "O=0, I=180", "O=110, I=150", "O=110, I=150"),
              161 * 1 + 160);
    session->outerEdges.outer.RotationSense = QStringLiteral("CCW");
    p = picture;
    EXPECT_EQ(CountTopMarginPixels(*session, p, "O=0, I=20", "O=0, I=180", "O=10, I=40", "O=10, I=40"),
              161 * 29 + 160);

    for (const char* sense : {"CW", "CCW"}) {
        session->outerEdges.outer.RotationSense = QString::fromLatin1(sense);
        p = picture;
        EXPECT_EQ(CountBottomMarginPixels(*session, p, "O=0, I=20", "O=0, I=180", "O=110, I=90", "O=110, I=90"),
                  161 * 19 + 160)
            << sense;
    }
    EXPECT_FALSE(session->markup.LineVisible[markup::BO]);
}

TEST_F(MarginCounters, TheHiddenButtonCPassesTheCornerLabelsAndSkipsOnesThatDoNotParse) {
    auto& o = session->outerEdges.outer;
    o.RotationSense = QStringLiteral("CW");
    o.lblTL = QStringLiteral("O=10, I=30");
    o.lblBL = QStringLiteral("O=10, I=30");
    o.lblLt = QStringLiteral("O=0, I=20");
    o.lblLb = QStringLiteral("O=0, I=80");
    o.lblTR = QStringLiteral("O=12");  // what the outer-line step writes: no inner position
    QImage p = picture;
    const auto counts = Command1_Click(*session, p);
    EXPECT_EQ(counts[0], 61 * 19 + 60);
    EXPECT_FALSE(counts[1].has_value());
    EXPECT_FALSE(counts[2].has_value());
    EXPECT_FALSE(counts[3].has_value());
}

}  // namespace
}  // namespace orv::grading
