#pragma once

namespace orv::platform {

class Prompter;
class FileChooser;
class ColourChooser;
class UrlOpener;
class Clock;
class SettingsStore;
class DataCodec;
class ScreenProvider;
class PrinterProvider;

// The operating-system and third-party services the program uses, each behind an interface with a real
// implementation (set up in main) and a fake (set up by tests). Not owned here; a missing service is null.
struct Services {
    Prompter* prompter = nullptr;            // message boxes and questions
    FileChooser* fileChooser = nullptr;      // open and save dialogs
    ColourChooser* colourChooser = nullptr;  // colour dialog
    UrlOpener* urlOpener = nullptr;          // documents, mail and web links
    Clock* clock = nullptr;                  // time of day and millisecond ticks
    SettingsStore* settings = nullptr;       // per-user string values (in place of a registry)
    DataCodec* codec = nullptr;              // encoded data files
    ScreenProvider* screens = nullptr;       // monitors
    PrinterProvider* printers = nullptr;     // installed printers and printing
};

}  // namespace orv::platform
