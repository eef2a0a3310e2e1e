// What the manual and the README tell the user about starting the program and about its manual holds for the
// checkout they come with.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace orv::testing::user_documents {
namespace {

QString SourceFile(const QString& relativePath) {
    return QStringLiteral(ORV_SOURCE_DIR "/") + relativePath;
}

QString ReadText(const QString& relativePath) {
    QFile file(SourceFile(relativePath));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The text of a section of a Markdown document, from its heading to the next heading, on one line.
QString Section(const QString& document, const QString& heading) {
    const qsizetype start = document.indexOf(heading);
    if (start < 0) return {};
    const qsizetype end = document.indexOf(QStringLiteral("\n#"), start + heading.size());
    return document.mid(start, end < 0 ? -1 : end - start).simplified();
}

// The manual said to start the program "from your desktop's menu or with `orvalis3`": a checkout puts neither a menu
// entry nor an `orvalis3` command on the path. It names the script that builds and starts the program, which is
// there, and the program that script starts.
TEST(UserManualWords, SayHowToStartTheProgramFromTheCheckout) {
    const QString start = Section(ReadText(QStringLiteral("docs/manual.md")), QStringLiteral("## Getting started"));
    ASSERT_FALSE(start.isEmpty());
    const QString howToStart = start.left(start.indexOf(QStringLiteral("A splash picture")));
    QStringList named;
    const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    for (auto match = code.globalMatch(howToStart); match.hasNext();) named << match.next().captured(1);
    EXPECT_EQ(named, QStringList({"./scripts/run", "build/orvalis3"}));
    const QFileInfo script(SourceFile(QStringLiteral("scripts/run")));
    EXPECT_TRUE(script.isFile() && script.isExecutable());
    EXPECT_TRUE(ReadText(QStringLiteral("scripts/run")).contains(QStringLiteral("exec \"$ROOT/build/orvalis3\"")));
    EXPECT_FALSE(howToStart.contains(QStringLiteral("menu"))) << howToStart.toStdString();
}

// The box of Help > User Manual shows where the desktop has no file opener to hand the manual to; where it has one
// but no PDF viewer, the opener takes the file and nothing shows. The README and the manual say so, not that a box
// shows wherever no PDF viewer is set up.
TEST(UserManualWords, SayWhenTheManualsBoxShows) {
    for (const QString& document : {QStringLiteral("README.md"), QStringLiteral("docs/manual.md")}) {
        SCOPED_TRACE(document.toStdString());
        const QString text = ReadText(document).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Where the desktop has no file opener,")));
        EXPECT_TRUE(
            text.contains(QStringLiteral("where the opener has no program for PDF files, nothing shows: open "
                                         "that file with a PDF viewer.")));
        EXPECT_FALSE(text.contains(QStringLiteral("no program that shows PDF files")));
    }
}

// The manual says what the program does where the user could expect otherwise: the colour dialog of Change Line Color
// opens at black (the tool box's test TheColourDialogOpensAtBlack drives it), not "with no colour chosen", so OK at
// once makes the lines black; and Email Us, whose mail link the desktop may have no program for, then does nothing.
TEST(UserManualWords, SayWhatChangeLineColorAndEmailUsDo) {
    const QString manual = ReadText(QStringLiteral("docs/manual.md")).simplified();
    struct Case {
        QString says;
        QString saysNot;
    };
    const Case cases[] = {
        {"The colour dialog opens at black: pick a colour and press OK (OK without another choice makes the lines "
         "black). The measurement is not affected; Cancel keeps the colour you had.",
         "no colour chosen"},
        {"Email Us (writes a support mail in your mail program; where no mail program is set up, nothing happens).",
         "Email Us (writes a support mail in your mail program)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        EXPECT_TRUE(manual.contains(c.says));
        EXPECT_FALSE(manual.contains(c.saysNot));
    }
}

}  // namespace
}  // namespace orv::testing::user_documents
