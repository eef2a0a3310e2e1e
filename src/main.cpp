#include <QApplication>

#include "platform/prompter.h"
#include "platform/url_opener.h"
#include "shell/grading_services.h"
#include "shell/session.h"
#include "shell/shipped_data.h"
#include "shell/ui/main_window.h"
#include "shell/ui/widget_prompter.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalis3"));
    orv::Session session(orv::ProgramPaths::Standard());
    session.paths.ensureFolders();
    orv::shell::InstallShippedData(session.paths);

    orv::platform::DesktopUrlOpener urlOpener;
    session.services.urlOpener = &urlOpener;
    orv::shell::ui::WidgetPrompter prompter;
    session.services.prompter = &prompter;

    orv::shell::StandInGradingServices grading;
    orv::shell::ui::MainWindow window(session, grading);
    window.DisableImageCommands();
    window.setWindowTitle(QStringLiteral("Orvalis v3.0"));
    window.show();
    return QApplication::exec();
}
