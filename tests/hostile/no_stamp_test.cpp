// A picture in which there is no stamp to find, or a stamp without a design, ends "Not Graded", said in words, instead
// of being given a grade: before, a blank or paper-only picture was graded "XF 85" with a design of 43.6 x 52.1 mm,
// noise "VG-F 62", and a blank card on a dark background "XF 85".
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <array>

#include "design_edges/design_edges_state.h"
#include "finder/ui/tool_box.h"
#include "grading/automatic_branch.h"
#include "grading/grading_run.h"
#include "grading/magic_buttons.h"
#include "opened_pictures.h"
#include "shell/ui/toolbar_picture.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"
#include "support/test_data.h"

namespace orv {
namespace {

constexpr int16_t kTolerance = 80;  // the background tolerance every run starts with

QImage Noise(int w, int h, bool grey, uint32_t seed) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int v = rng.bounded(256);
            row[x] = grey ? qRgb(v, v, v) : qRgb(v, rng.bounded(256), rng.bounded(256));
        }
    }
    return img;
}

// The stamp alone, cut out inside its perforations: paper to every edge.
QImage CroppedInsideTheStamp() {
    const testing::SyntheticStamp stamp = testing::MakeSyntheticStamp(testing::EndToEndStampSpec());
    const QRectF paper(stamp.truth.outerCorners[0], stamp.truth.outerCorners[3]);
    return stamp.image.copy(paper.toRect().adjusted(12, 12, -12, -12));
}

TEST(DarkSurround, TellsPicturesWithAStampFromPicturesWithout) {
    testing::SyntheticStampSpec grey = testing::EndToEndStampSpec();
    grey.greyBacking = true;
    testing::SyntheticStampSpec tight = testing::EndToEndStampSpec();
    tight.surround = 2;
    struct Case {
        const char* what;
        QImage picture;
        bool surround;
    };
    const Case cases[] = {
        {"all white", testing::MakeUniformPicture(540, 640, 255, 255, 255), false},
        {"all paper", testing::MakeUniformPicture(540, 640, 238, 228, 200), false},
        {"mid grey", testing::MakeUniformPicture(540, 640, 128, 128, 128), false},
        {"colour noise", Noise(540, 640, false, 7), false},
        {"grey noise (a third of it near black)", Noise(540, 640, true, 8), false},
        {"stamp cut out inside its edges", CroppedInsideTheStamp(), false},
        {"stamp on a grey backing card", testing::MakeSyntheticStamp(grey).image, false},
        {"an empty picture", QImage(), false},
        {"generated stamp", testing::MakeSyntheticStamp(testing::EndToEndStampSpec()).image, true},
        {"stamp with two pixels of surround", testing::MakeSyntheticStamp(tight).image, true},
        {"just above the tolerance", testing::MakeUniformPicture(40, 40, 81, 0, 0), false},
        {"at the tolerance", testing::MakeUniformPicture(40, 40, 80, 80, 80), true},
        {"1 x 1 black", testing::MakeUniformPicture(1, 1, 0, 0, 0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(grading::PictureHasDarkSurround(c.picture, kTolerance), c.surround) << c.what;

    // Half the edge dark is enough: a stamp touching two sides of the picture.
    QImage half = testing::MakeUniformPicture(100, 100, 10, 10, 10);
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x) half.setPixel(x, y, qRgb(230, 220, 200));
    EXPECT_TRUE(grading::PictureHasDarkSurround(half, kTolerance));
    half.setPixel(49, 0, qRgb(230, 220, 200));
    half.setPixel(49, 99, qRgb(230, 220, 200));
    EXPECT_FALSE(grading::PictureHasDarkSurround(half, kTolerance));
}

// Every real photograph beside the checkout has its stamp on a dark background (some cut close to the teeth).
TEST(DarkSurround, EveryRealPhotographHasOne) {
    const QDir folder(testing::StampPhotosFolder());
    const QStringList photos = testing::StampPhotoNames();
    if (photos.isEmpty()) GTEST_SKIP() << "no real photographs at " << folder.absolutePath().toStdString();
    for (const QString& name : photos) {
        const QImage photo(folder.filePath(name));
        ASSERT_FALSE(photo.isNull()) << name.toStdString();
        EXPECT_TRUE(grading::PictureHasDarkSurround(photo, kTolerance)) << name.toStdString();
    }
}

class NoStamp : public testing::OpenedPictures {};

// A plain card on the dark background, nothing printed on it: the stamp's edges are there, a design is not. Before,
// every side fell back to a line 12 pixels inside its edge and the card was graded "XF 85".
QImage BlankCard(QRgb paper, int texture, uint32_t seed) {
    QRandomGenerator rng(seed);
    QImage card(700, 800, QImage::Format_RGB32);
    const auto noisy = [&](int v, int spread) {
        return std::clamp(v + int(rng.bounded(2 * spread + 1)) - spread, 0, 255);
    };
    for (int y = 0; y < card.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(card.scanLine(y));
        for (int x = 0; x < card.width(); ++x) {
            const bool onCard = x >= 150 && x < 550 && y >= 150 && y < 650;
            const int dark = noisy(14, 4);
            row[x] =
                onCard ? qRgb(noisy(qRed(paper), texture), noisy(qGreen(paper), texture), noisy(qBlue(paper), texture))
                       : qRgb(dark, dark, dark + 2);
        }
    }
    return card;
}

// Only a stamp on which no side found its design edge is no measurement; one side found is a grade (the others'
// lines are written down as the rules give them).
TEST(NoDesign, OnlyWhenEverySideFellBack) {
    const std::array<bool, 4> cases[] = {
        {true, true, true, true}, {false, true, true, true}, {true, true, true, false}, {false, false, false, false}};
    for (const auto& fallback : cases) {
        design_edges::DesignEdgesState state;
        state.InnerFallbackUsed = fallback;
        EXPECT_EQ(grading::NoDesignFound(state), fallback == cases[0]);
    }
}

TEST_F(NoStamp, BlankPaperNoiseAndABlankCardEndNotGradedAndSaySo) {
    struct Case {
        const char* name;
        QImage picture;
        QString why;
    };
    const Case cases[] = {
        {"white.bmp", testing::MakeUniformPicture(540, 640, 255, 255, 255), grading::kNoStampFoundText},
        {"paper.bmp", testing::MakeUniformPicture(540, 640, 238, 228, 200), grading::kNoStampFoundText},
        {"noise.bmp", Noise(540, 640, false, 3), grading::kNoStampFoundText},
        {"grey-noise.bmp", Noise(540, 640, true, 4), grading::kNoStampFoundText},
        {"cut-out.bmp", CroppedInsideTheStamp(), grading::kNoStampFoundText},
        {"white card.bmp", BlankCard(qRgb(250, 250, 250), 3, 1), grading::kNoDesignFoundText},
        {"cream card.bmp", BlankCard(qRgb(238, 228, 200), 3, 2), grading::kNoDesignFoundText},
        {"grey card.bmp", BlankCard(qRgb(200, 200, 200), 3, 3), grading::kNoDesignFoundText},
        {"flat white card.bmp", BlankCard(qRgb(245, 245, 245), 0, 4), grading::kNoDesignFoundText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openBmp(c.picture, c.name), QStringList{grading::kNotGradedTitle});
        EXPECT_EQ(run.prompter.last().lines, (QStringList{"Err: #999 - This image can not be graded", c.why}));
        Session& s = run.session;
        EXPECT_FALSE(s.grading.GradingCompleted);
        EXPECT_TRUE(s.grading.panel.lblVorantPlus.isEmpty());
        EXPECT_TRUE(s.grading.panel.lblHorizMM.isEmpty());
        EXPECT_FALSE(run.program.grading().IsMarkupLoaded());
        EXPECT_EQ(s.status.ErrorFlag, 0);
        EXPECT_TRUE(s.status.FailureDetail.isEmpty());
    }
    // A stamp opened next is graded as ever.
    EXPECT_TRUE(openBmp(testing::MakeSyntheticStamp(testing::EndToEndStampSpec()).image, "stamp.bmp").isEmpty())
        << run.prompter.last().text().toStdString();
    EXPECT_TRUE(run.session.grading.GradingCompleted);
    EXPECT_FALSE(run.session.grading.panel.lblVorantPlus.isEmpty());
    EXPECT_FALSE(grading::NoDesignFound(run.session.designEdges));
}

// A card with nothing printed on it but a thin dark frame line 40 pixels inside its edges. The grading run finds the
// line on every side and grades the card; the pictures that Magic Wands 1 and 3 measure again (brightened, filtered
// through a 5 x 5 median) have lost the line, and every side falls back 12 pixels inside its outer line: the blank
// card that the grading run refuses. Before, both re-runs graded it "XF 85".
QImage FramedCard() {
    QImage card = BlankCard(qRgb(245, 245, 245), 0, 4);
    for (int y = 190; y < 610; ++y)
        for (int x = 190; x < 510; ++x)
            if (x == 190 || x == 509 || y == 190 || y == 609) card.setPixel(x, y, qRgb(40, 40, 40));
    return card;
}

// Records what the status bar names as the run's step while a box with `title` is up.
class StepWhileBoxUp : public platform::FakePrompter {
public:
    StepWhileBoxUp(QWidget* window, const QString& title)
        : step_(window->findChild<QLabel*>(QStringLiteral("StatusBar1Step"))), title_(title) {}
    QStringList steps;  // one per such box: the step's words, or "" when no step is shown

protected:
    platform::PromptAnswer present(const platform::PromptBox& box) override {
        if (box.title == title_) steps << (step_ && step_->isVisible() ? step_->text() : QString());
        return FakePrompter::present(box);
    }

private:
    QLabel* step_;
    QString title_;
};

class NoDesignInAReRun : public testing::OpenedPictures {
protected:
    void clickWand(const char* wand) {
        grading::ui::GradingServicesImpl& services = run.program.grading();
        if (!services.toolBox()) run.window->action(QStringLiteral("mnuShowToolBox"))->trigger();
        QTest::mouseClick(services.toolBox()->tool(QString::fromLatin1(wand)), Qt::LeftButton);
    }
    QString file(const QImage& picture, const QString& name) {
        const QString path = QDir(run.folder()).filePath(name);
        QFile f(path);
        const QByteArray bytes = platform::EncodeBmp24(picture, 11811, 11811);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }
};

// Opened, and as the first picture of a dropped Rapid Process batch: the card is graded from its frame line; a wand
// whose picture shows no design then keeps the lines and the grade the user had and says why, with the step that
// found nothing in the status bar while the box is up.
TEST_F(NoDesignInAReRun, TheWandsKeepTheLinesAndSayWhy) {
    StepWhileBoxUp prompter(run.window, grading::kLinesKeptTitle);
    run.session.services.prompter = &prompter;
    const QString card = file(FramedCard(), QStringLiteral("a framed card.bmp"));
    const QString stamp =
        file(testing::MakeSyntheticStamp(testing::EndToEndStampSpec()).image, QStringLiteral("b.bmp"));
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "Rapid Process" : "opened");
        prompter.clear();
        if (batch) {
            run.window->handlers().DropImageFiles({stamp, card});
            ASSERT_TRUE(run.session.shell.RapidProcessActive);
        } else {
            run.files.script({card});
            run.window->handlers().OpenImageFile();
        }
        DeleteClosedWindows();
        ASSERT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
        ASSERT_TRUE(run.program.grading().IsMarkupLoaded());
        ASSERT_EQ(QFileInfo(run.session.shell.CurrentImageName).fileName(), QStringLiteral("a framed card.bmp"));
        ASSERT_FALSE(grading::NoDesignFound(run.session.designEdges));
        const Session& s = run.session;
        const grading::ResultPanel panel = s.grading.panel;
        const auto lines = s.markup.Lines;
        ASSERT_FALSE(panel.lblVorantPlus.isEmpty());
        for (const auto& [wand, button] : {std::pair{"imgWand1", 1}, std::pair{"imgWand3", 3}}) {
            SCOPED_TRACE(wand);
            prompter.clear();
            prompter.steps.clear();
            clickWand(wand);
            ASSERT_EQ(prompter.titles(), QStringList{grading::kLinesKeptTitle});
            EXPECT_EQ(prompter.last().lines,
                      (QStringList{grading::MagicButtonFailureText(button), grading::kNoDesignFoundText}));
            EXPECT_EQ(prompter.steps, QStringList{grading::steps::kDesignEdges});
            EXPECT_EQ(s.grading.panel, panel);
            EXPECT_EQ(s.markup.Lines, lines);
            EXPECT_EQ(run.window->resultText(QStringLiteral("lblVorantPlus")), panel.lblVorantPlus);
            EXPECT_TRUE(run.program.grading().IsMarkupLoaded());
            EXPECT_EQ(s.status.ErrorFlag, 0);
            EXPECT_TRUE(s.status.FailureDetail.isEmpty());
        }
    }
    run.session.services.prompter = &run.prompter;
}

// While "Not Graded" is up, the status bar names the step that found nothing: the stamp's outline for a picture
// without a dark surround, the design edges for a blank card (before, both named "Design lines", the last step run).
// A blank card dropped in a batch ends "Not Graded" as an opened one does.
TEST_F(NoDesignInAReRun, NotGradedNamesTheStepThatFoundNothing) {
    StepWhileBoxUp prompter(run.window, grading::kNotGradedTitle);
    run.session.services.prompter = &prompter;
    struct Case {
        QString name;
        QImage picture;
        QString why;
        QString step;
    };
    const Case cases[] = {
        {"white.bmp", testing::MakeUniformPicture(540, 640, 255, 255, 255), grading::kNoStampFoundText,
         grading::steps::kOutline},
        {"white card.bmp", BlankCard(qRgb(250, 250, 250), 3, 1), grading::kNoDesignFoundText,
         grading::steps::kDesignEdges},
    };
    for (const bool batch : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((batch ? "Rapid Process " : "opened ") + c.name.toStdString());
            prompter.clear();
            prompter.steps.clear();
            const QString path = file(c.picture, c.name);
            if (batch) {
                run.window->handlers().DropImageFiles({path, file(c.picture, QStringLiteral("z.bmp"))});
                ASSERT_TRUE(run.session.shell.RapidProcessActive);
            } else {
                run.files.script({path});
                run.window->handlers().OpenImageFile();
            }
            DeleteClosedWindows();
            QStringList titles = prompter.titles();
            titles.removeAll(QStringLiteral("Rapid Process Active"));  // a batch before this one is ended
            ASSERT_EQ(titles, QStringList{grading::kNotGradedTitle});
            EXPECT_EQ(prompter.last().lines, (QStringList{"Err: #999 - This image can not be graded", c.why}));
            EXPECT_EQ(prompter.steps, QStringList{c.step});
            EXPECT_FALSE(run.program.grading().IsMarkupLoaded());
            EXPECT_TRUE(run.session.grading.panel.lblVorantPlus.isEmpty());
            // Once the box is answered, no step is named any more.
            EXPECT_FALSE(run.window->findChild<QLabel*>(QStringLiteral("StatusBar1Step"))->isVisible());
        }
    }
    run.session.services.prompter = &run.prompter;
}

}  // namespace
}  // namespace orv
