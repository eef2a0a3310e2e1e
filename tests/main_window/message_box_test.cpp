// The program's message boxes show every word of their lines: a line longer than the widest box the toolkit makes
// breaks between words inside it, on a wide screen as on a small one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "outer_edges/deskew.h"
#include "shell/ui/widget_prompter.h"
#include "support/screens_child.h"

namespace orv::testing::message_box {
namespace {

struct ShownBox {
    QSize screen;
    QRect box;          // in the box's own coordinates
    QRect label;        // the text's label, in the box
    int textNeeds = 0;  // the label's height for its width (all of its lines at its width)
    int textFits = 0;   // 1 when every line is as wide as the label at most, or the label wraps them
};

ShownBox ShowAndRead(const QStringList& lines) {
    shell::ui::WidgetPrompter prompter;
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            shown.screen = box->screen()->availableGeometry().size();
            shown.box = box->rect();
            shown.label = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
            shown.textNeeds = label->heightForWidth(label->width());
            bool oneLineEach = true;
            for (const QString& line : lines)
                oneLineEach &= label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width();
            shown.textFits = oneLineEach || label->wordWrap();
        }
        box->button(QMessageBox::Ok)->click();
    });
    prompter.critical(QStringLiteral("Not Graded"), lines);
    return shown;
}

void ExpectWholeText(const QStringList& lines) {
    const ShownBox shown = ShowAndRead(lines);
    ASSERT_FALSE(shown.box.isEmpty()) << "no box appeared";
    EXPECT_TRUE(shown.box.contains(shown.label))
        << "screen " << shown.screen.width() << " x " << shown.screen.height() << ": the text's box "
        << shown.label.width() << " wide at " << shown.label.x() << " runs past the box's edge at "
        << shown.box.width();
    EXPECT_EQ(shown.textFits, 1) << "a line is wider than the text's box and is not broken";
    EXPECT_LE(shown.textNeeds, shown.label.height()) << "the lines need more height than the text's box has";
}

const QStringList kDarkPictureBox{QStringLiteral("Err: #999 - This image can not be graded"),
                                  outer_edges::kDarkPictureText};

TEST(MessageBoxText, ALongLineBreaksInsideTheBox) {
    ExpectWholeText(kDarkPictureBox);
    ExpectWholeText({QStringLiteral("short"), QString(40, QLatin1Char('W')) + QStringLiteral(" ") +
                                                  QString(40, QLatin1Char('W')) + QStringLiteral(" end")});
}

// The widest box the toolkit makes is narrower than a long line on a full-HD screen only: the offscreen platform
// presents such a screen from a config file read when the application starts, so that case runs in a child.
TEST(MessageBoxTextOnAWideScreen, ALongLineBreaksInsideTheBox) {
    if (OnScreensOfAConfigFile()) GTEST_SKIP() << "already on a screen of its own";
    RunOnScreens({{"wide", 0, 0, 1920, 1080}}, QStringLiteral("MessageBoxText.ALongLineBreaksInsideTheBox"));
}

}  // namespace
}  // namespace orv::testing::message_box
