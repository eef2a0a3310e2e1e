// The status bar names the picture on show on one line, whatever characters its file name holds.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>

#include "shell/command_state.h"
#include "support/graded_main_window.h"

namespace orv::testing::picture_name {
namespace {

// Lines the panel lays its text out in, as it paints it in its room.
int LinesAsLaidOut(const QLabel* panel) {
    const QFontMetrics metrics = panel->fontMetrics();
    const QRect laidOut = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, panel->text());
    return laidOut.height() / metrics.lineSpacing();
}

// A file name holding a line feed was shown on two lines in the status bar (a line cut in half at the panel's
// height). The name shows on one line, the line feed as its symbol; the file is graded under its own name.
TEST(PictureNameInTheStatusBar, StaysOnOneLineWhateverTheFileNameHolds) {
    GradedMainWindow p;
    const QString name = QStringLiteral("two\nlines.bmp");
    const QString path = p.syntheticStampFile(name);
    ASSERT_TRUE(QFileInfo(path).isFile());
    ASSERT_TRUE(p.open(path)) << p.prompter.last().title.toStdString();
    EXPECT_EQ(p.session.shell.CurrentImageName.toStdString(), name.toStdString());
    EXPECT_EQ(p.session.shell.CurrentImagePath.toStdString(), path.toStdString());
    QLabel* panel = p.window->statusPanel(2);
    EXPECT_EQ(panel->text().toStdString(), "two\u240Alines.bmp ");
    EXPECT_EQ(LinesAsLaidOut(panel), 1);

    // Reload finds the file by its own name.
    p.prompter.clear();
    p.window->handlers().ReloadImage();
    EXPECT_TRUE(p.prompter.empty()) << p.prompter.last().title.toStdString();
    EXPECT_TRUE(p.services().IsMarkupLoaded());
}

// Every character that would break or hide the line shows as a visible symbol, one character for one, so a long
// name is shortened at the same places.
TEST(PictureNameInTheStatusBar, ControlCharactersAndLineSeparatorsShowAsSymbols) {
    const struct {
        QString name, shown;
    } cases[] = {
        {"a\nb.bmp", "a\u240Ab.bmp "},
        {"a\r\nb.bmp", "a\u240D\u240Ab.bmp "},
        {"tab\there.jpg", "tab\u2409here.jpg "},
        {"bell\x07.bmp", "bell\u2407.bmp "},
        {"del\x7F.bmp", "del\u2421.bmp "},
        {QStringLiteral("next\u0085line.bmp"), "next\u2424line.bmp "},
        {QStringLiteral("line\u2028sep.bmp"), "line\u2424sep.bmp "},
        {QStringLiteral("para\u2029sep.bmp"), "para\u2424sep.bmp "},
        {"  plain name.bmp ", "plain name.bmp "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::MiddleEllipsis(c.name, 28).toStdString(), c.shown.toStdString()) << c.name.toStdString();
    EXPECT_EQ(shell::MiddleEllipsis("a very long picture\nfile name of a stamp.bmp", 28).toStdString(),
              shell::MiddleEllipsis("a very long picture file name of a stamp.bmp", 28).toStdString());
    EXPECT_EQ(shell::MiddleEllipsis("a very long picture file name of\ta stamp.bmp", 28).toStdString(),
              "a very long pi...\u2409a stamp.bmp ");
}

}  // namespace
}  // namespace orv::testing::picture_name
