#include "app/program.h"

#include <QCoreApplication>
#include <QFileInfo>

// The grading services keep guarded pointers to these windows: their types must be complete here.
#include "app/startup_host.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "markup/ui/source_window.h"
#include "platform/clock.h"
#include "platform/data_codec.h"
#include "platform/printers.h"
#include "platform/screens.h"
#include "platform/settings_store.h"
#include "platform/termination_signal.h"
#include "platform/url_opener.h"
#include "shell/data_files.h"
#include "shell/decimal_symbol.h"
#include "shell/shipped_data.h"
#include "shell/single_instance.h"
#include "shell/ui/main_window.h"
#include "shell/ui/whole_pixel_frames.h"
#include "shell/ui/widget_colour_chooser.h"
#include "shell/ui/widget_file_chooser.h"
#include "shell/ui/widget_prompter.h"

namespace orv::app {

// The program's start-up and assembly work on the shell's own parts throughout.
using namespace shell;
using namespace shell::ui;

// The real implementation of every platform service. Each is cheap to make and does nothing until used, so all are
// made; those a test replaces are simply never used.
struct Program::RealServices {
    explicit RealServices(const ProgramPaths& paths) : settings(paths.file(QStringLiteral("OrvalisSettings.json"))) {}

    WidgetPrompter prompter;
    WidgetFileChooser fileChooser;
    WidgetColourChooser colourChooser;
    platform::DesktopUrlOpener urlOpener;
    platform::SystemClock clock;
    platform::FileSettingsStore settings;
    platform::DataCodec codec;
    platform::QtScreenProvider screens;
    platform::QtPrinterProvider printers;
};

Program::Program(ProgramPaths paths, const platform::Services& replace) : session_(std::move(paths)) {
    // 1. The program folder: created on the first start, with the shipped data files it lacks.
    session_.paths.ensureFolders();
    InstallShippedData(session_.paths);

    // 2. The platform services and the starting values of the settings store.
    buildPlatformServices(replace);
    giveStartingValues();

    // 3. The services of the subsystems and the windows: the grading run, the zoom, the grade scale, the grade
    // adjustments, the certificate and the tool box (inside the grading services) with the main window.
    buildWindows();

    // 4. What start-up and shutdown need beyond the main window: the decimal symbol and the single running instance.
    buildStartupParts();
}

Program::~Program() {
    termination_.reset();
    // The markup and source-picture windows report their unload to the main window: they go first.
    host_.reset();
    instance_.reset();
    grading_.reset();
    window_.reset();
    session_.services = {};
}

void Program::buildPlatformServices(const platform::Services& replace) {
    real_ = std::make_unique<RealServices>(session_.paths);
    platform::Services& s = session_.services;
    s.prompter = replace.prompter ? replace.prompter : &real_->prompter;
    s.fileChooser = replace.fileChooser ? replace.fileChooser : &real_->fileChooser;
    s.colourChooser = replace.colourChooser ? replace.colourChooser : &real_->colourChooser;
    s.urlOpener = replace.urlOpener ? replace.urlOpener : &real_->urlOpener;
    s.clock = replace.clock ? replace.clock : &real_->clock;
    s.settings = replace.settings ? replace.settings : &real_->settings;
    s.codec = replace.codec ? replace.codec : &real_->codec;
    s.screens = replace.screens ? replace.screens : &real_->screens;
    s.printers = replace.printers ? replace.printers : &real_->printers;
}

void Program::giveStartingValues() {
    // The decimal symbol starts as the user's locale decimal point; the start-up check reads it before anything
    // has written it, and a missing value would be a coded error at every start.
    session_.services.settings->setInitialValue(kInternationalKey, kDecimalValueName, LocaleDecimalSymbol());
}

void Program::buildWindows() {
    // Frame lines that show at every scale, before the first window is made.
    UseWholePixelFrames();
    grading_ = std::make_unique<grading::ui::GradingServicesImpl>(session_);
    window_ = std::make_unique<MainWindow>(session_, *grading_);
    grading_->attach(*window_);
    // Boxes shown by the program's own prompter stand over the main window.
    if (session_.services.prompter == &real_->prompter) real_->prompter.setParent(window_.get());
}

void Program::buildStartupParts() {
    instance_ = std::make_unique<SingleInstance>(session_);
    MainWindow* window = window_.get();
    instance_->setRaiseHandler([window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });

    StartupParts parts;
    parts.checkDecimalSymbol = [this] {
        switch (CheckDecimalSymbol(session_, userDecimalSymbol_)) {
            case DecimalCheckResult::EndProgram:
                return DecimalSymbolCheck::EndProgram;
            case DecimalCheckResult::Locked:
                return DecimalSymbolCheck::Locked;
            case DecimalCheckResult::Passed:
                break;
        }
        return DecimalSymbolCheck::Continue;
    };
    parts.restoreDecimalSymbol = [this] { RestoreDecimalSymbol(session_, userDecimalSymbol_); };
    SingleInstance* instance = instance_.get();
    parts.anotherInstanceRunning = [instance] { return instance->AnotherInstanceRunning(); };
    parts.writeInstanceMarker = [instance](const QString& caption) { instance->WriteInstanceMarker(caption); };
    parts.deleteInstanceMarker = [instance] { instance->DeleteInstanceMarker(); };

    host_ = std::make_unique<MainWindowStartupHost>(*window_, std::move(parts));
    WireMainWindow(*window_, *host_);

    // A session logout or a system shutdown ends the program as the close box does: the shutdown stores the window
    // position and gives the decimal symbol back. During a grading run the close waits for the run's end.
    termination_ = std::make_unique<platform::TerminationRequests>([this, window] {
        if (!startedUp_) {
            EndDuringStartUp();
            return;
        }
        window->close();
        // A closed window with a message box still open would keep the program waiting on the box.
        if (!window->isVisible()) QCoreApplication::quit();
    });
}

void Program::EndDuringStartUp() {
    // Start-up has not shown the main window: its place is still the stored one (or the default), not the user's,
    // and is not stored. Start-up's boxes wait in event loops of their own that a close of the main window does not
    // end, so the program ends here, box and all, after giving back what start-up took: the decimal symbol, the
    // instance marker and the lock. Nothing more is shown.
    session_.services.prompter = nullptr;
    if (!userDecimalSymbol_.isEmpty()) RestoreDecimalSymbol(session_, userDecimalSymbol_);
    if (instance_) instance_->DeleteInstanceMarker();
    platform::TerminationRequests::EndAsTerminated();
}

StartupOutcome Program::StartUp() {
    // A settings file the store cannot read is set aside before start-up writes a first value into a new one: the
    // text (perhaps the user's own edit) is kept, and the user is told where.
    if (session_.services.settings == &real_->settings) {
        const QString copy = real_->settings.setAsideIfDamaged();
        if (!copy.isEmpty() && session_.services.prompter)
            session_.services.prompter->information(
                kSettingsFileReplacedTitle,
                SettingsFileSetAsideLines(QFileInfo(real_->settings.path()).fileName(), QFileInfo(copy).fileName()));
    }
    const StartupOutcome outcome = app::StartUp(session_, *host_);
    if (outcome != StartupOutcome::ProgramEnded) window_->show();
    startedUp_ = true;
    return outcome;
}

}  // namespace orv::app
