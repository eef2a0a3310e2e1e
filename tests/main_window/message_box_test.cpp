// The program's message boxes show every word of their lines: a line longer than the widest box the toolkit makes
// breaks between words inside it, on a wide screen as on a small one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "outer_edges/deskew.h"
#include "shell/ui/widget_prompter.h"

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
    if (qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("configfile")))
        GTEST_SKIP() << "already on a screen of its own";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"screens":[{"name":"wide","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96}]})");
    f.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MessageBoxText.ALongLineBreaksInsideTheBox"),
                 QStringLiteral("--gtest_brief=1")});
    ASSERT_TRUE(child.waitForStarted(10000));
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(5000);
        FAIL() << "the child run did not end";
    }
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("1 test"))) << output.toStdString();
}

}  // namespace
}  // namespace orv::testing::message_box
