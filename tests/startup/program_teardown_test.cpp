// Nothing of a program outlives it. Every window it made goes with the Program: the markup and source-picture
// windows are windows of their own (no parent takes them along) and close by a deferred delete, and each carries a
// follower whose 500 ms timer reads the program's Session. One left behind ticks in the next event loop of the
// process, on a Session already freed. A window that was never shown (the markup window of a run that failed) and is
// closed outside any event is not deleted by the events processed meanwhile: it waits for a later event loop.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <memory>

#include "adjustments/ui/adjustments_services.h"
#include "adjustments/ui/adjustments_window.h"
#include "adjustments/ui/certificate_sheet.h"
#include "markup/ui/source_window.h"
#include "platform/bmp_file.h"
#include "shell/screens/ui/window_follower.h"
#include "shell/ui/toolbar_picture.h"
#include "support/synthetic_stamp.h"
#include "support/test_program.h"

namespace orv {
namespace teardown {

using orv::testing::TestProgram;
using shell::screens::ui::WindowFollower;

grading::ui::GradingServicesImpl& Services(TestProgram& p) {
    return p.program.grading();
}
markup::ui::OvlMarkUp* Markup(TestProgram& p) {
    return Services(p).markupWindow();
}
// File > Open Image File on `path`; true when the picture was graded.
bool Open(TestProgram& p, const QString& path) {
    p.files.script({path});
    p.act("mnuOpenImageFile")->trigger();
    return Services(p).IsMarkupLoaded();
}
void Grade(TestProgram& p) {
    const QString path = QDir(p.folder()).filePath(QStringLiteral("stamp.bmp"));
    ASSERT_TRUE(orv::testing::SaveSyntheticStamp(orv::testing::MakeSyntheticStamp(orv::testing::EndToEndStampSpec()),
                                                 path));
    ASSERT_TRUE(Open(p, path)) << p.prompter.titles().join(", ").toStdString();
}
// A white picture: no stamp is found in it, and the run's failure path unloads the markup window it had made.
void FailToGrade(TestProgram& p) {
    const QString white = QDir(p.folder()).filePath(QStringLiteral("white.bmp"));
    QFile file(white);
    const QByteArray bytes =
        platform::EncodeBmp24(orv::testing::MakeUniformPicture(540, 640, 255, 255, 255), 11811, 11811);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    p.prompter.clear();
    ASSERT_FALSE(Open(p, white));
    ASSERT_EQ(p.prompter.titles(), QStringList{QStringLiteral("Not Graded")});
}
void ShowSource(TestProgram& p) {
    p.act("mnuShowSourceImage")->trigger();
    ASSERT_NE(Markup(p)->sourceWindow(false), nullptr);
}
// Every other window that carries a follower or refers to the Session, opened: Adjust Image, the tool box, the grade
// adjustments.
void OpenTheOtherWindows(TestProgram& p) {
    p.act("mnuAdjustImage")->trigger();
    Services(p).ShowToolBox();
    ASSERT_NE(Services(p).ToolBoxWindow(), nullptr);
    p.act("mnuOpenGradeAdjustemts")->trigger();
    ASSERT_NE(Services(p).adjustments().adjustmentsWindow(), nullptr);
}

// What the user did, and how the program ended.
struct TeardownCase {
    const char* name;
    void (*use)(TestProgram&);
    bool closedFirst;  // the main window closed (the close box's shutdown) before the program goes
};

void PrintTo(const TeardownCase& c, std::ostream* os) {
    *os << c.name;
}

const TeardownCase kTeardownCases[] = {
    // The markup window of the failed run was never shown; the next run makes a new one.
    {"NotGradedThenGradedAgain",
     [](TestProgram& p) {
         Grade(p);
         FailToGrade(p);
         Grade(p);
     },
     true},
    {"NotGradedAtTheEnd",
     [](TestProgram& p) {
         Grade(p);
         FailToGrade(p);
     },
     false},
    // The markup window's unload closes the source-picture window with it.
    {"SourceShownAtTheEnd",
     [](TestProgram& p) {
         Grade(p);
         ShowSource(p);
     },
     false},
    {"SourceShownThenClosedByTheMainWindow",
     [](TestProgram& p) {
         Grade(p);
         ShowSource(p);
     },
     true},
    {"EveryWindowOpenAtTheEnd",
     [](TestProgram& p) {
         Grade(p);
         ShowSource(p);
         OpenTheOtherWindows(p);
     },
     false},
    // Each window opened and closed by the user, then a run that fails and one that grades.
    {"EveryWindowOpenedAndClosed",
     [](TestProgram& p) {
         Grade(p);
         ShowSource(p);
         OpenTheOtherWindows(p);
         Services(p).adjustments().adjustmentsWindow()->close();
         Services(p).ToolBoxWindow()->close();
         QTest::mouseClick(p.pic("imgPrintCertificate"), Qt::LeftButton);
         ASSERT_NE(Services(p).adjustments().certificateWindow(), nullptr);
         Services(p).adjustments().certificateWindow()->close();
         Markup(p)->sourceWindow(false)->close();
         Markup(p)->close();
         FailToGrade(p);
         Grade(p);
         ShowSource(p);
     },
     true},
};

class ProgramTeardown : public ::testing::TestWithParam<TeardownCase> {};

TEST_P(ProgramTeardown, LeavesNoWindowAndNoFollowerBehind) {
    QList<QPointer<QWidget>> before;
    for (QWidget* w : QApplication::topLevelWidgets()) before << w;
    auto existedBefore = [&before](QWidget* w) {
        for (const auto& b : before)
            if (b == w) return true;
        return false;
    };

    auto p = std::make_unique<TestProgram>();  // on the heap, as a test fixture: the sanitizer sees a use after free
    p->start();
    GetParam().use(*p);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    if (GetParam().closedFirst) {
        p->window->close();
        ASSERT_FALSE(p->window->isVisible());
    }

    // Every window of the program, shown, hidden or closed and waiting for its deferred delete, with its follower.
    QList<QPointer<QWidget>> windows;
    QList<QPointer<WindowFollower>> followers;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (existedBefore(w)) continue;
        windows << w;
        for (WindowFollower* f : w->findChildren<WindowFollower*>()) followers << f;
    }
    ASSERT_GE(followers.size(), 2);  // the main window's and a markup window's at least

    p.reset();
    auto expectNoneLeft = [&](const char* when) {
        for (const auto& w : windows)
            EXPECT_TRUE(w.isNull()) << w->metaObject()->className() << " \"" << w->objectName().toStdString()
                                    << "\" outlives its program " << when;
        for (const auto& f : followers)
            EXPECT_TRUE(f.isNull()) << "the follower of \"" << f->parent()->objectName().toStdString()
                                    << "\" outlives its program " << when << ", its timer running: " << f->isActive();
    };
    expectNoneLeft("at once");

    // The events of the process go on past the followers' interval, as the next program's start-up lets them: its
    // due timers fire, and what was closed outside any event is not deleted. A timer of the dead program would tick
    // on its freed Session here (the sanitizer build stops at it).
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 700) {
        QApplication::processEvents();
        QTest::qSleep(10);
    }
    expectNoneLeft("after its followers' interval");
}

INSTANTIATE_TEST_SUITE_P(Uses, ProgramTeardown, ::testing::ValuesIn(kTeardownCases),
                         [](const ::testing::TestParamInfo<TeardownCase>& info) { return info.param.name; });

}  // namespace teardown
}  // namespace orv
