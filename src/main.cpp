#include <QApplication>

// The grading services keep guarded pointers to these windows: their types must be complete here.
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/clock.h"
#include "platform/data_codec.h"
#include "platform/screens.h"
#include "platform/settings_store.h"
#include "platform/url_opener.h"
#include "shell/decimal_symbol.h"
#include "shell/session.h"
#include "shell/shipped_data.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "shell/ui/main_window.h"
#include "shell/ui/startup_host.h"
#include "shell/ui/widget_colour_chooser.h"
#include "shell/ui/widget_file_chooser.h"
#include "shell/ui/widget_prompter.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalis3"));

    orv::Session session(orv::ProgramPaths::Standard());
    session.paths.ensureFolders();
    orv::shell::InstallShippedData(session.paths);

    orv::shell::ui::WidgetPrompter prompter;
    orv::shell::ui::WidgetFileChooser fileChooser;
    orv::shell::ui::WidgetColourChooser colourChooser;
    orv::platform::DesktopUrlOpener urlOpener;
    orv::platform::SystemClock clock;
    orv::platform::FileSettingsStore settings(session.paths.file(QStringLiteral("OrvalisSettings.json")));
    orv::platform::DataCodec codec;
    orv::platform::QtScreenProvider screens;
    session.services.prompter = &prompter;
    session.services.fileChooser = &fileChooser;
    session.services.colourChooser = &colourChooser;
    session.services.urlOpener = &urlOpener;
    session.services.clock = &clock;
    session.services.settings = &settings;
    session.services.codec = &codec;
    session.services.screens = &screens;

    // The grading run, the zoom and the grade scale; the adjustments and the tool box join it as they arrive.
    orv::grading::ui::GradingServicesImpl grading(session);
    orv::shell::ui::MainWindow window(session, grading);
    grading.attach(window);
    prompter.setParent(&window);

    orv::shell::SingleInstance instance(session);
    instance.setRaiseHandler([&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    QString userDecimalSymbol;  // the user's own symbol, given back at shutdown when start-up changed it

    orv::shell::ui::StartupParts parts;
    parts.checkDecimalSymbol = [&session, &userDecimalSymbol] {
        switch (orv::shell::CheckDecimalSymbol(session, userDecimalSymbol)) {
            case orv::shell::DecimalCheckResult::EndProgram:
                return orv::shell::DecimalSymbolCheck::EndProgram;
            case orv::shell::DecimalCheckResult::Locked:
                return orv::shell::DecimalSymbolCheck::Locked;
            case orv::shell::DecimalCheckResult::Passed:
                break;
        }
        return orv::shell::DecimalSymbolCheck::Continue;
    };
    parts.restoreDecimalSymbol = [&session, &userDecimalSymbol] {
        orv::shell::RestoreDecimalSymbol(session, userDecimalSymbol);
    };
    parts.anotherInstanceRunning = [&instance] { return instance.AnotherInstanceRunning(); };
    parts.writeInstanceMarker = [&instance](const QString& caption) { instance.WriteInstanceMarker(caption); };
    parts.deleteInstanceMarker = [&instance] { instance.DeleteInstanceMarker(); };

    orv::shell::ui::MainWindowStartupHost host(window, parts);
    orv::shell::ui::WireMainWindow(window, host);

    if (orv::shell::StartUp(session, host) == orv::shell::StartupOutcome::ProgramEnded) return 0;
    window.show();
    return QApplication::exec();
}
