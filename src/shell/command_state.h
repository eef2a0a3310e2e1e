#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "shell/shell_state.h"

namespace orv::shell {

// Which twin picture a toolbar picture (or tool box icon) takes: its normal look, its grey look of a disabled
// command, or the one it has.
enum class Look { Keep, N, G };

// One named element of the main window or the tool box, and what a command-state routine sets on it. Elements are
// named by the objectName of their control: top menus and menu items ("mnuFile", "mnuReloadImage"), toolbar
// pictures ("imgOpen"), the drop box pictures ("Image1", "imgRP"), text boxes and result frames ("Frame4").
struct ElementSetting {
    QString name;
    std::optional<bool> enabled;
    std::optional<bool> visible;
    Look look = Look::Keep;

    friend bool operator==(const ElementSetting&, const ElementSetting&) = default;
};

using CommandChanges = std::vector<ElementSetting>;

// What the routines read besides the locked state.
struct CommandContext {
    bool RapidProcessActive = false;
    bool ManualMarkup = false;
    bool rapidArrowVisible = false;  // imgRP is on show
    bool toolBoxLoaded = false;      // the tool box window exists; its icons are set only then

    static CommandContext From(const ShellState& shell, bool rapidArrowVisible, bool toolBoxLoaded) {
        return {shell.RapidProcessActive, shell.ManualMarkup, rapidArrowVisible, toolBoxLoaded};
    }
};

// The tool box icons that the routines switch, each with N and G twins on the tool box.
const QStringList& ToolBoxIcons();
// The result frames that LockMainWindow disables for good.
const QStringList& ResultFrames();

// The six command-state routines. Each returns the settings to apply, in order; an element not listed keeps its
// state. Once LockMainWindow has run, the main window stays locked: the four enabling and disabling routines
// return nothing, so a later EnableMainCommands cannot give a locked program its commands back, and
// DisableAllCommands cannot take away File > Exit and Help.
CommandChanges EnableMainCommands(const ShellState& shell, const CommandContext& ctx);
CommandChanges DisableAllCommands(const ShellState& shell, const CommandContext& ctx);
CommandChanges DisableImageCommands(const ShellState& shell, const CommandContext& ctx);
CommandChanges EnableMainTools(const ShellState& shell, const CommandContext& ctx);
// Sets shell.MainWindowLocked.
CommandChanges LockMainWindow(ShellState& shell, const CommandContext& ctx);
CommandChanges DisableMenusExceptHelp(const ShellState& shell, const CommandContext& ctx);

// Shortens a picture name for a status panel of `width` characters: the head, "...", the tail and one blank. The
// name stays on one line: a control character or line separator in it shows as a visible symbol ("\u240A" for a
// line feed), one character for one.
QString MiddleEllipsis(const QString& text, int16_t width);

}  // namespace orv::shell
