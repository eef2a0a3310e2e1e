// The "Image Drop Box" of the main window takes files dropped anywhere in its frame, whatever size the thumbnail of
// the picture on show has shrunk its picture to; dropped files are graded as a drop on the picture is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "platform/bmp_file.h"
#include "support/graded_main_window.h"
#include "support/synthetic_stamp.h"
#include "support/window_system_drop.h"

namespace orv::testing {
namespace {

// A picture of one grey, `size` pixels, written as a BMP file of the program folder.
QString GreyPicture(GradedMainWindow& p, QSize size, const QString& name) {
    const QString path = QDir(p.folder()).filePath(name);
    QFile file(path);
    const QByteArray bmp =
        platform::EncodeBmp24(MakeUniformPicture(size.width(), size.height(), 90, 90, 90), 11811, 11811);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bmp) == bmp.size());
    return path;
}

// Points of the frame "Image Drop Box", in its own coordinates: its four corners just inside its border, the
// caption, the middle of each side and two points just beside the middle (where the thumbnail lies).
std::vector<QPoint> DropBoxFramePoints(const QWidget* frame) {
    const int w = frame->width(), h = frame->height();
    return {{3, 3},     {w - 4, 3},     {3, h - 4},          {w - 4, h - 4},      {w / 2, 4},      {w / 2, h - 4},
            {3, h / 2}, {w - 4, h / 2}, {w / 2 - 20, h / 2}, {w / 2, h / 2 + 12}, {12, h / 2 + 2}, {w - 12, h / 2 + 2}};
}

struct BeforeTheDrop {
    const char* name;
    QSize picture;    // graded before the drop; empty: none (the drop box shows its arrow)
    QSize thumbnail;  // the drop box picture's size after it
};

void PrintTo(const BeforeTheDrop& c, std::ostream* os) {
    *os << c.name;
}

class ImageDropBox : public ::testing::TestWithParam<BeforeTheDrop> {};

// Before, only the drop box picture took drops, and the thumbnail rule shrinks it to the picture on show: after a
// 1 x 1 picture one pixel of the frame took a drop, after a 3000 x 12 picture a one-pixel line, and a drop elsewhere
// in the frame was refused without a word.
TEST_P(ImageDropBox, TakesADropAnywhereInItsFrameAndGradesIt) {
    const BeforeTheDrop& c = GetParam();
    GradedMainWindow p;
    QWidget* window = p.window;
    auto* frame = window->findChild<QWidget*>(QStringLiteral("Frame9"));
    auto* picture = window->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_TRUE(frame && picture);
    const auto inWindow = [&](QPoint inFrame) { return frame->mapTo(window, inFrame); };

    if (!c.picture.isEmpty()) {
        // Dropped on the drop box picture, which takes it and grades it (the picture holds no stamp).
        const QString small = GreyPicture(p, c.picture, QStringLiteral("small.bmp"));
        const QPoint onPicture = inWindow(picture->geometry().center());
        ASSERT_EQ(DropTargetAt(window, onPicture), picture);
        EXPECT_TRUE(DragFilesTo(window, onPicture, {small}, true));
        QApplication::processEvents();
        EXPECT_EQ(p.session.shell.CurrentImageName.toStdString(), "small.bmp");
        p.prompter.clear();
    }
    ASSERT_EQ(picture->size(), c.thumbnail);
    ASSERT_TRUE(picture->isEnabled());

    const QString stamp = p.syntheticStampFile(QStringLiteral("stamp.bmp"));
    const std::vector<QPoint> points = DropBoxFramePoints(frame);
    for (const QPoint& point : points) {
        if (picture->geometry().contains(point)) continue;
        EXPECT_TRUE(DragFilesTo(window, inWindow(point), {stamp}, false)) << point.x() << ", " << point.y();
    }

    // Dropped beside the thumbnail: graded as a drop on it is.
    ASSERT_FALSE(picture->geometry().contains(points.back()));
    EXPECT_TRUE(DragFilesTo(window, inWindow(points.back()), {stamp}, true));
    QApplication::processEvents();
    EXPECT_TRUE(p.services().IsMarkupLoaded());
    EXPECT_EQ(p.session.shell.CurrentImageName.toStdString(), "stamp.bmp");
    EXPECT_FALSE(p.session.grading.panel.lblVorantPlus.isEmpty());
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.last().title.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, ImageDropBox,
                         ::testing::Values(BeforeTheDrop{"none", {}, {69, 70}},
                                           BeforeTheDrop{"onePixel", {1, 1}, {1, 1}},
                                           BeforeTheDrop{"longAndThin", {3000, 12}, {197, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The started program with two stamps to drop, and the drop box: its frame, its picture and a point of the frame
// beside the picture.
class DropBoxWithTwoStamps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(frame && picture); }

    GradedMainWindow p;
    QWidget* window = p.window;
    QWidget* frame = window->findChild<QWidget*>(QStringLiteral("Frame9"));
    QLabel* picture = window->findChild<QLabel*>(QStringLiteral("Image1"));
    const QString stamp = p.syntheticStampFile(QStringLiteral("stamp.bmp"));
    const QString other = p.syntheticStampFile(QStringLiteral("other.bmp"));
    const QPoint beside = frame ? frame->mapTo(window, QPoint(3, frame->height() - 4)) : QPoint();
};

class ImageDropBoxDuringARun : public DropBoxWithTwoStamps {};

// While a grading run works (and lets window events run) neither the frame nor its picture takes a drop; after it
// both do again. The run starts from the event loop once the drop that brought its file has been answered.
TEST_F(ImageDropBoxDuringARun, TakesNoDropUntilTheRunHasEnded) {
    int tries = 0;
    bool takenBeside = true, takenOnPicture = true;
    QTimer during;
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (picture->isEnabled()) return;  // the run has not locked the commands yet
        during.stop();
        ++tries;
        takenBeside = DragFilesTo(window, beside, {other}, true);
        takenOnPicture = DragFilesTo(window, picture->mapTo(window, picture->rect().center()), {other}, true);
    });
    ASSERT_TRUE(DragFilesTo(window, beside, {stamp}, true));
    EXPECT_FALSE(p.services().IsMarkupLoaded()) << "graded inside the drop event";
    during.start();
    QApplication::processEvents();
    during.stop();
    ASSERT_EQ(tries, 1) << "the run let no events run while it worked";
    EXPECT_FALSE(takenBeside);
    EXPECT_FALSE(takenOnPicture);
    QApplication::processEvents();
    EXPECT_EQ(p.session.shell.CurrentImageName.toStdString(), "stamp.bmp");
    EXPECT_TRUE(p.services().IsMarkupLoaded());
    EXPECT_TRUE(picture->isEnabled());
    EXPECT_TRUE(DragFilesTo(window, beside, {other}, false));
}

class ImageDropBoxWhileADropWaits : public DropBoxWithTwoStamps {};

// Two programs drop files within a moment: the second drop comes after the first one has been taken and before its
// handling, which the event loop runs later. From the first drop until its handling has ended the drop box takes no
// drop, on its picture or its frame: the second drag is refused as it enters and moves (its source is told no), and
// its drop, should its source drop all the same, is refused too. Before, the second drop was taken and its handling,
// finding the first one's run under way, dropped its files without a word.
TEST_F(ImageDropBoxWhileADropWaits, RefusesFurtherDropsUntilTheFirstIsHandled) {
    const QPoint onPicture = picture->mapTo(window, picture->rect().center());

    for (const QPoint second : {onPicture, beside}) {
        SCOPED_TRACE(second == beside ? "second beside the picture" : "second on the picture");
        FileDrag firstDrag(window, beside, {stamp});
        ASSERT_TRUE(firstDrag.enter());
        ASSERT_TRUE(firstDrag.drop());
        FileDrag secondDrag(window, second, {other});
        EXPECT_FALSE(secondDrag.enter());
        EXPECT_FALSE(secondDrag.drop());

        QApplication::processEvents();
        EXPECT_TRUE(p.services().IsMarkupLoaded());
        EXPECT_EQ(p.session.shell.CurrentImageName.toStdString(), "stamp.bmp");
        EXPECT_FALSE(p.session.grading.panel.lblVorantPlus.isEmpty());
        EXPECT_TRUE(p.prompter.empty()) << p.prompter.last().title.toStdString();
        // Handled: the drop box takes drops again.
        EXPECT_TRUE(DragFilesTo(window, second, {other}, false));
    }
    // A drop from the event loop after the handling is graded as ever.
    ASSERT_TRUE(DragFilesTo(window, beside, {other}, true));
    QApplication::processEvents();
    EXPECT_EQ(p.session.shell.CurrentImageName.toStdString(), "other.bmp");
}

// One message box the program showed, as the user saw it.
struct ShownBox {
    QString title;
    QString text;
    bool overTheMainWindow = false;  // its parent is the main window
    bool visible = false;
};

// Closes every message box the program shows (with its default button) and records it.
class BoxCloser {
public:
    explicit BoxCloser(const QWidget* const* mainWindow) : mainWindow_(mainWindow) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown.push_back({box->windowTitle(), box->text(), *mainWindow_ && box->parentWidget() == *mainWindow_,
                             box->isVisible()});
            QAbstractButton* ok = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
            if (ok) ok->click();
        });
        timer_.start();
    }
    std::vector<ShownBox> shown;

private:
    const QWidget* const* mainWindow_;
    QTimer timer_;
};

// A refused file's box comes up once the drop has been answered, from the event loop, over the main window, every
// time; after five refused files a stamp dropped is graded. Before, the grading and its boxes ran inside the drop
// event: the program the files were dragged from waited for its answer until the box was closed, and without a
// window manager the box mostly never came up.
TEST(ImageDropBoxAnswersFirst, EachRefusedFileShowsItsBoxOverTheMainWindowThenAStampGrades) {
    const QWidget* mainWindow = nullptr;
    BoxCloser boxes(&mainWindow);
    GradedMainWindow p(TestProgram::OneScreen(), TestProgram::Boxes::Shown);
    mainWindow = p.window;
    boxes.shown.clear();
    QWidget* window = p.window;
    auto* frame = window->findChild<QWidget*>(QStringLiteral("Frame9"));
    ASSERT_NE(frame, nullptr);
    const QPoint inTheFrame = frame->mapTo(window, QPoint(12, frame->height() / 2));
    const QDir folder(p.folder());

    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return f.fileName();
    };
    ASSERT_TRUE(folder.mkdir(QStringLiteral("folder.jpg")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    struct Refused {
        QString path;
        const char* title;
    };
    const Refused refused[] = {
        {write(QStringLiteral("x.jpg"), "Not a picture, only words."), "Invalid Image"},
        {write(QStringLiteral("empty.bmp"), {}), "Invalid Image"},
        {folder.filePath(QStringLiteral("folder.jpg")), "Unreadable File"},
        {folder.filePath(QStringLiteral("pipe.jpg")), "Unreadable File"},
        {write(QStringLiteral("notes.txt"), "words"), "Critical Error!"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.path.toStdString());
        ASSERT_TRUE(DragFilesTo(window, inTheFrame, {r.path}, true));
        // The drop has been answered and nothing of its handling has happened yet.
        EXPECT_TRUE(boxes.shown.empty());
        QElapsedTimer waited;
        waited.start();
        while (boxes.shown.empty() && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title.toStdString(), r.title);
        EXPECT_TRUE(boxes.shown[0].overTheMainWindow);
        EXPECT_TRUE(boxes.shown[0].visible);
        boxes.shown.clear();
    }

    const QString stamp = p.syntheticStampFile(QStringLiteral("stamp.bmp"));
    ASSERT_TRUE(DragFilesTo(window, inTheFrame, {stamp}, true));
    EXPECT_FALSE(p.services().IsMarkupLoaded());
    QApplication::processEvents();
    EXPECT_TRUE(p.services().IsMarkupLoaded());
    EXPECT_EQ(p.session.shell.CurrentImageName.toStdString(), "stamp.bmp");
    EXPECT_FALSE(p.session.grading.panel.lblVorantPlus.isEmpty());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].title.toStdString();
}

}  // namespace
}  // namespace orv::testing
