// The six command-state routines as data, and the picture-name shortener.
#include "shell/command_state.h"

#include <gtest/gtest.h>

namespace orv::shell {
namespace {

// Scans the changes in order and returns the first setting with that name, or nullptr when the
// routine leaves that element untouched; the tests read nullptr as "left as it was".
const ElementSetting* Find(const CommandChanges& changes, const QString& name) {
    for (const ElementSetting& c : changes)
        if (c.name == name) return &c;
    return nullptr;
}

// With ManualMarkup set, EnableMainCommands emits nothing for the reload picture or its menu
// entry, yet still gives paste the normal look; with it cleared, reload is both enabled and given
// look N.
TEST(CommandState, ManualMarkupRunLeavesReloadAsItWas) {
    ShellState shell;
    CommandContext ctx;
    ctx.ManualMarkup = true;
    const CommandChanges changes = EnableMainCommands(shell, ctx);
    EXPECT_EQ(Find(changes, "imgReload"), nullptr);
    EXPECT_EQ(Find(changes, "mnuReloadImage"), nullptr);
    ASSERT_NE(Find(changes, "imgPaste"), nullptr);
    EXPECT_EQ(Find(changes, "imgPaste")->look, Look::N);

    ctx.ManualMarkup = false;
    const CommandChanges normal = EnableMainCommands(shell, ctx);
    const ElementSetting* reload = Find(normal, "imgReload");
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(*reload->enabled, true);
    EXPECT_EQ(reload->look, Look::N);
}

// Runs once with no batch and once during a batch: both arrows are shown, enabled and given look N
// only while RapidProcessActive is set, otherwise hidden, disabled and given look G, and the
// cancel entry follows the same flag.
TEST(CommandState, RapidProcessArrowsFollowTheBatch) {
    ShellState shell;
    for (bool active : {false, true}) {
        CommandContext ctx;
        ctx.RapidProcessActive = active;
        const CommandChanges changes = EnableMainCommands(shell, ctx);
        for (const char* arrow : {"imgRP", "imgRPPrevious"}) {
            const ElementSetting* a = Find(changes, arrow);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(*a->visible, active) << arrow;
            EXPECT_EQ(*a->enabled, active) << arrow;
            EXPECT_EQ(a->look, active ? Look::N : Look::G) << arrow;
        }
        EXPECT_EQ(*Find(changes, "mnuCancelRapidProcess")->enabled, active);
    }
}

// The arrow picture gets look G from DisableAllCommands only once rapidArrowVisible is set;
// DisableImageCommands keeps its look (Look::Keep) even while it is shown.
TEST(CommandState, DisablingRoutinesTouchTheArrowPicturesOnlyWhenShown) {
    ShellState shell;
    CommandContext ctx;
    EXPECT_EQ(Find(DisableAllCommands(shell, ctx), "imgRP")->look, Look::Keep);
    ctx.rapidArrowVisible = true;
    EXPECT_EQ(Find(DisableAllCommands(shell, ctx), "imgRP")->look, Look::G);
    EXPECT_EQ(Find(DisableImageCommands(shell, ctx), "imgRP")->look, Look::Keep);
    // During a run the Help picture stays usable while the Help menu is off.
    EXPECT_EQ(Find(DisableAllCommands(shell, ctx), "imgHelp"), nullptr);
    EXPECT_EQ(*Find(DisableAllCommands(shell, ctx), "mnuHelp")->enabled, false);
}

// Without a loaded tool box, DisableImageCommands names no tool-box icon such as imgWand2; once it
// is loaded, each icon is greyed by the disabling routine and given look N by the enabling one.
TEST(CommandState, ToolBoxIconsOnlyWhileTheToolBoxIsLoaded) {
    ShellState shell;
    CommandContext ctx;
    EXPECT_EQ(Find(DisableImageCommands(shell, ctx), "imgWand2"), nullptr);
    ctx.toolBoxLoaded = true;
    for (const QString& icon : ToolBoxIcons()) {
        EXPECT_EQ(Find(DisableImageCommands(shell, ctx), icon)->look, Look::G) << icon.toStdString();
        EXPECT_EQ(Find(EnableMainCommands(shell, ctx), icon)->look, Look::N) << icon.toStdString();
    }
}

// LockMainWindow sets MainWindowLocked, and from then on the four enable and disable routines
// return empty lists; only DisableMenusExceptHelp still acts, turning Help on and Edit off and
// leaving File as it was.
TEST(CommandState, LockIsStickyAgainstEveryOtherRoutine) {
    ShellState shell;
    CommandContext ctx;
    const CommandChanges lock = LockMainWindow(shell, ctx);
    EXPECT_TRUE(shell.MainWindowLocked);
    for (const QString& frame : ResultFrames()) EXPECT_EQ(*Find(lock, frame)->enabled, false);
    EXPECT_EQ(*Find(lock, "txtResolution")->enabled, false);
    EXPECT_EQ(Find(lock, "imgHelp"), nullptr);
    EXPECT_TRUE(EnableMainCommands(shell, ctx).empty());
    EXPECT_TRUE(EnableMainTools(shell, ctx).empty());
    EXPECT_TRUE(DisableAllCommands(shell, ctx).empty());
    EXPECT_TRUE(DisableImageCommands(shell, ctx).empty());
    const CommandChanges menus = DisableMenusExceptHelp(shell, ctx);
    EXPECT_EQ(*Find(menus, "mnuHelp")->enabled, true);
    EXPECT_EQ(Find(menus, "mnuFile"), nullptr);
    EXPECT_EQ(*Find(menus, "mnuEdit")->enabled, false);
}

// One row of the shortener table: the input text, the width passed to MiddleEllipsis, and the
// exact result including its trailing blank.
struct EllipsisCase {
    QString text;
    int16_t width;
    QString expected;
};

// With forty letters and width 28, the result is 14 head letters, "...", the last 12 letters and a
// blank; the input is trimmed first; exactly 28 letters stay whole; 29 letters are cut to the head
// 14, "..." and letters 17 to 28; width 27 gives the same result as 28; empty text gives a lone
// blank; width 2 keeps one letter.
TEST(MiddleEllipsis, ShortensInTheMiddle) {
    const QString forty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    ASSERT_EQ(forty.size(), 40);
    const EllipsisCase cases[] = {
        {forty, 28, forty.left(14) + "..." + forty.right(12) + " "},
        {"  stamp.bmp  ", 28, "stamp.bmp "},
        {forty.left(28), 28, forty.left(28) + " "},
        {forty.left(29), 28, forty.left(14) + "..." + forty.mid(17, 12) + " "},
        {forty, 27, forty.left(14) + "..." + forty.right(12) + " "},
        {"", 28, " "},
        {forty, 2, "A... "},
    };
    // Each failure names the input text and the width.
    for (const EllipsisCase& c : cases)
        EXPECT_EQ(MiddleEllipsis(c.text, c.width), c.expected) << c.text.toStdString() << " / " << c.width;
}

}  // namespace
}  // namespace orv::shell
