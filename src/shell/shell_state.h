#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace orv::shell {

// The six user settings kept in "OrvalisPreferences.txt".
struct PreferencesGlobals {
    bool AutoSaveSourceImage = false;
    bool AutoSaveMarkUpImage = false;
    bool ClipboardWarningOff = false;
    QString DefaultImageFolder;
    bool MarkUpUsesEntireScreen = false;
    bool MainAndMarkUpOnDifferentMonitors = false;
};

// Left and top of the main window in twips, as "QelWPos.txt" stores them.
struct TwipsPosition {
    int32_t Left = 480;
    int32_t Top = 360;
    friend bool operator==(const TwipsPosition&, const TwipsPosition&) = default;
};

// The default place of the main window, in twips.
inline constexpr TwipsPosition kDefaultMainWindowPosition{480, 360};

// Start-up, image-source and preference state of the application shell.
struct ShellState {
    PreferencesGlobals prefs;
    // Negation of ClipboardWarningOff; also cleared by a declined pasted picture until the next paste.
    bool ShowClipboardWarning = true;
    // True only while Edit > Preferences loads the dialog: keeps the disk-space question silent.
    bool PreferencesLoading = false;

    // Set when the user applies a new monitor arrangement: the main window stays locked and shutdown does not store
    // the window position.
    bool RestartRequired = false;
    // Set by start-up and by shutdown only; what "QelWPos.txt" receives.
    TwipsPosition MainWindowPosition;
    // Whole twips per pixel of the screen (15 at 96 dots per inch).
    int16_t ScreenTwipsPerPixelX = 15;
    int16_t ScreenTwipsPerPixelY = 15;

    // The main window was locked because the program must not go on (monitor set-up changed, a data file that
    // cannot be decoded, the decimal symbol could not be set). Nothing unlocks it before the program restarts.
    bool MainWindowLocked = false;

    // Edition flags; none is set on Linux.
    bool FlatWindows = false;
    bool VistaWindows = false;
    bool W8Windows = false;
    bool W7Windows = false;
    bool XPWindows = false;

    // The picture being graded.
    QString CurrentImagePath;
    QString CurrentImageName;  // "Clipboard Image" for a pasted picture
    bool CoversMode = false;
    bool ManualMarkup = false;  // the current run places the lines by hand
    bool ResolutionEdited = false;

    // Rapid Process batch.
    bool RapidProcessActive = false;
    QStringList RapidProcessList;
    int RapidProcessIndex = 0;  // index of the next entry; the entry on show is one less
    bool RapidProcessCancel = false;

    bool Wand2Running = false;
    bool Wand4Running = false;
    bool ToolBoxPinned = false;

    // The day the program started, without the time: the certificate's date, even past midnight.
    QDate StartUpDate;
};

}  // namespace orv::shell
