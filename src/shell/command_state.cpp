/*
 * Builds the lists of element settings that the command-state routines return, and shortens
 * picture names for the status panel. Each routine starts from an empty list and adds to it
 * through small makers: Enabled changes only the enabled state, OnN and OffG also pick the N or G
 * picture, and AddToolBoxIcons adds tool box icons only when the tool box is loaded. Every routine
 * except LockMainWindow and DisableMenusExceptHelp returns an empty list once MainWindowLocked is
 * set. LockMainWindow is the routine that sets it.
 */
#include "shell/command_state.h"

#include <algorithm>

#include "foundation/numbers.h"

namespace orv::shell {

namespace {

// Visibility stays unset and the picture stays as it is.
ElementSetting Enabled(const QString& name, bool on) {
    return {name, on, std::nullopt, Look::Keep};
}
// "On N" and "off G" of a toolbar picture.
ElementSetting OnN(const QString& name) {
    return {name, true, std::nullopt, Look::N};
}
ElementSetting OffG(const QString& name) {
    return {name, false, std::nullopt, Look::G};
}

// Gives each name the same setting from a maker such as OnN or OffG, in the order listed.
void AddAll(CommandChanges& out, std::initializer_list<const char*> names, ElementSetting (*make)(const QString&)) {
    for (const char* n : names) out.push_back(make(QString::fromLatin1(n)));
}
void AddEnabled(CommandChanges& out, std::initializer_list<const char*> names, bool on) {
    for (const char* n : names) out.push_back(Enabled(QString::fromLatin1(n), on));
}
// Without a loaded tool box nothing is added, so its icons keep their state. With one, each icon
// of ToolBoxIcons gets N when on and G when off.
void AddToolBoxIcons(CommandChanges& out, const CommandContext& ctx, bool on) {
    if (!ctx.toolBoxLoaded) return;
    for (const QString& n : ToolBoxIcons()) out.push_back(on ? OnN(n) : OffG(n));
}

const std::initializer_list<const char*> kTopMenus = {"mnuFile", "mnuEdit", "mnuView", "mnuCoversAndSheets", "mnuHelp"};
const std::initializer_list<const char*> kImageMenuItems = {"mnuReloadImage",         "mnuSaveSourceImage",
                                                            "mnuSaveMeasuredImage",   "mnuReCalculateMeasurement",
                                                            "mnuOpenGradeAdjustemts", "mnuCancelRapidProcess"};

}  // namespace

const QStringList& ToolBoxIcons() {
    // Built once, on the first call; the settings for the icons come out in this order.
    static const QStringList icons = {QStringLiteral("imgSaveSource"),  QStringLiteral("imgSaveMeasured"),
                                      QStringLiteral("imgChangeColor"), QStringLiteral("imgWand1"),
                                      QStringLiteral("imgWand2"),       QStringLiteral("imgWand4"),
                                      QStringLiteral("imgWand3")};
    return icons;
}

const QStringList& ResultFrames() {
    static const QStringList frames = {QStringLiteral("Frame4"),  QStringLiteral("Frame12"), QStringLiteral("Frame3"),
                                       QStringLiteral("Frame10"), QStringLiteral("Frame1"),  QStringLiteral("Frame6"),
                                       QStringLiteral("Frame9"),  QStringLiteral("Frame11"), QStringLiteral("Frame2")};
    return frames;
}

// With a rapid process running, the two arrows are enabled, shown and N; otherwise they are
// disabled, hidden and G. Cancel Rapid Process follows the same flag.
CommandChanges EnableMainCommands(const ShellState& shell, const CommandContext& ctx) {
    CommandChanges out;
    if (shell.MainWindowLocked) return out;
    AddEnabled(out, kTopMenus, true);
    for (const char* n : {"imgRP", "imgRPPrevious"}) {
        if (ctx.RapidProcessActive)
            out.push_back({QString::fromLatin1(n), true, true, Look::N});
        else
            out.push_back({QString::fromLatin1(n), false, false, Look::G});
    }
    out.push_back(Enabled(QStringLiteral("mnuCancelRapidProcess"), ctx.RapidProcessActive));
    out.push_back(OnN(QStringLiteral("imgOpen")));
    AddEnabled(out, {"Image1", "Image2", "txtNotes"}, true);
    // A covers-and-sheets run keeps Reload off: the picture was loaded by hand, not from a file to reload.
    if (!ctx.ManualMarkup) {
        // Inside a covers-and-sheets run nothing is listed for Reload, so it keeps the state it
        // already had.
        out.push_back(OnN(QStringLiteral("imgReload")));
        out.push_back(Enabled(QStringLiteral("mnuReloadImage"), true));
    }
    AddAll(out, {"imgPaste", "imgPrintCertificate", "imgReCalculate", "imgZoom", "imgTools"}, OnN);
    AddEnabled(out,
               {"mnuSaveSourceImage", "mnuSaveMeasuredImage", "mnuPasteImageFromClipboard", "mnuReCalculateMeasurement",
                "mnuOpenGradeAdjustemts"},
               true);
    AddToolBoxIcons(out, ctx, true);
    return out;
}

// The arrows are disabled with their visibility left unset, and they turn grey only while imgRP is
// on show. Image1 is not listed, so it keeps its state.
CommandChanges DisableAllCommands(const ShellState& shell, const CommandContext& ctx) {
    CommandChanges out;
    if (shell.MainWindowLocked) return out;
    AddEnabled(out, kTopMenus, false);
    for (const char* n : {"imgRP", "imgRPPrevious"})
        out.push_back({QString::fromLatin1(n), false, std::nullopt, ctx.rapidArrowVisible ? Look::G : Look::Keep});
    AddAll(out, {"imgOpen", "imgReload", "imgPaste", "imgPrintCertificate", "imgReCalculate", "imgZoom", "imgTools"},
           OffG);
    AddEnabled(out, kImageMenuItems, false);
    AddToolBoxIcons(out, ctx, false);
    AddEnabled(out, {"Image2", "txtNotes"}, false);
    return out;
}

// Leaves the top menus, imgOpen, imgPaste and Image1 as they are; the arrows are disabled without
// a change of picture.
CommandChanges DisableImageCommands(const ShellState& shell, const CommandContext& ctx) {
    CommandChanges out;
    if (shell.MainWindowLocked) return out;
    AddAll(out, {"imgReload", "imgPrintCertificate", "imgReCalculate", "imgZoom", "imgTools"}, OffG);
    AddEnabled(out, {"imgRP", "imgRPPrevious"}, false);
    AddEnabled(out, kImageMenuItems, false);
    AddToolBoxIcons(out, ctx, false);
    AddEnabled(out, {"Image2", "txtNotes"}, false);
    return out;
}

CommandChanges EnableMainTools(const ShellState& shell, const CommandContext&) {
    CommandChanges out;
    if (shell.MainWindowLocked) return out;
    AddAll(out, {"imgOpen", "imgPaste", "imgHelp"}, OnN);
    out.push_back(Enabled(QStringLiteral("Image1"), true));
    AddEnabled(out, kTopMenus, true);
    return out;
}

// Sets the flag but never checks it, so a repeated call returns the same list. It leaves the menus
// alone; DisableMenusExceptHelp does not check the flag and still works after the lock.
CommandChanges LockMainWindow(ShellState& shell, const CommandContext&) {
    shell.MainWindowLocked = true;
    CommandChanges out;
    AddAll(out, {"imgOpen", "imgReload", "imgPaste", "imgPrintCertificate", "imgReCalculate", "imgTools", "imgZoom"},
           OffG);
    out.push_back(Enabled(QStringLiteral("txtResolution"), false));
    for (const QString& f : ResultFrames()) out.push_back(Enabled(f, false));
    return out;
}

// mnuFile is not listed and keeps its state while the five named items go off; mnuHelp is the only
// top menu enabled here.
CommandChanges DisableMenusExceptHelp(const ShellState&, const CommandContext&) {
    CommandChanges out;
    AddEnabled(
        out, {"mnuOpenImageFile", "mnuReloadImage", "mnuSaveSourceImage", "mnuSaveMeasuredImage", "mnuDisplaySettings"},
        false);
    AddEnabled(out, {"mnuEdit", "mnuView", "mnuCoversAndSheets"}, false);
    out.push_back(Enabled(QStringLiteral("mnuHelp"), true));
    return out;
}

namespace {

// The text on one line: a control character (a line feed, a tab) shows as its visible symbol ("\u240A" for a line
// feed), and the characters that end a line elsewhere (next line, line and paragraph separators) as the symbol for
// a new line. A file name may hold any of them; drawn as they are, the name would break over two lines.
QString OnOneLine(QString text) {
    // Each code unit is replaced one for one, so the length stays the same: a tab (0x09) becomes
    // 0x2409, and DEL (0x7F) becomes 0x2421.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            c = QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QChar(char16_t(0x2424));
    }
    return text;
}

}  // namespace

// A text no longer than width comes back whole, plus the blank. With width 10 and the 16 letters a
// to p: h is 5 and head is "abcde". Rest starts at position 6 ("fghijklmnop", 11 letters), and the
// tail starts at position 11 - 5 + 3 = 9 of rest, giving "nop". The result is "abcde...nop ".
QString MiddleEllipsis(const QString& text, int16_t width) {
    const QString s = OnOneLine(text.trimmed());
    if (s.size() <= width) return s + QLatin1Char(' ');
    const double h = width / 2.0;
    // Positions count from 1; a width below 4 could point before the text, which would mean its start.
    auto from = [](const QString& t, int32_t position) { return t.mid(std::max<int32_t>(position, 1) - 1); };
    const QString head = s.left(std::max<int32_t>(numbers::ToInt32(h), 0));
    const QString rest = from(s, numbers::ToInt32(h + 1));
    const QString tail = from(rest, numbers::ToInt32(rest.size() - h + 3));
    return head + QStringLiteral("...") + tail + QLatin1Char(' ');
}

}  // namespace orv::shell
