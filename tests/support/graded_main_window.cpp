/*
 * Starts the full test program on the given monitors and gives tests a way to grade a stamp: a
 * synthetic stamp is saved as a file in the program folder, then opened through the main window's
 * Open Image File handler, with the fake file chooser scripted to answer with that path.
 */
#include "support/graded_main_window.h"

#include "shell/data_files.h"
#include "support/synthetic_stamp.h"

namespace orv::testing {

GradedMainWindow::GradedMainWindow(std::vector<platform::MonitorInfo> monitors, Boxes boxes)
    : TestProgram({}, std::move(monitors), boxes) {
    // On several monitors, their set-up as an earlier start stored it, so that start-up asks nothing.
    if (screens.monitors().size() > 1) {
        EXPECT_TRUE(shell::EncodeDataLines(session, {QStringLiteral("1-2^1~")}, QStringLiteral("RaVez.dat")));
    }
    start();
    // Drops the boxes start-up showed, so a test sees only those its own steps cause.
    prompter.clear();
}

GradedMainWindow::~GradedMainWindow() {
    // Grading windows are closed while the program still exists, and pending events are handled
    // before the base is torn down.
    services().UnloadAllWindows();
    QApplication::processEvents();
}

QString GradedMainWindow::syntheticStampFile(const QString& name) {
    const QString path = QDir(folder()).filePath(name);
    // An empty path tells the caller that the stamp could not be saved.
    if (!SaveSyntheticStamp(MakeSyntheticStamp(EndToEndStampSpec()), path)) return {};
    return path;
}

bool GradedMainWindow::open(const QString& path) {
    files.script({path});
    // False, with nothing run, when the window has no Open Image File handler.
    if (!window->handlers().OpenImageFile) return false;
    window->handlers().OpenImageFile();
    return services().IsMarkupLoaded();
}

bool GradedMainWindow::writeDataFile(const QString& name, const QByteArray& plain) {
    return platform::DataCodec().encodeToFile(plain, session.paths.file(name)).ok;
}

}  // namespace orv::testing
