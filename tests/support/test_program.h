#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "adjustments/ui/adjustments_services.h"
// The grading services keep guarded pointers to these windows: their types must be complete here.
#include "app/program.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/clock.h"
#include "platform/colour_chooser.h"
#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "platform/printers.h"
#include "platform/screens.h"
#include "platform/url_opener.h"
#include "shell/ui/main_window.h"
#include "support/session_fixture.h"

namespace orv::testing {

// The program as main builds it (app::Program) on a program folder of the test's own, with fakes for the
// services that would show or ask something: the prompter, the file and colour choosers, the URL opener, the clock (the
// splash pause passes at once), the screens (one 1920 x 1080 monitor unless the test sets others before building) and
// the printers ("A" and "B", "B" the default, printing into PDF files in printedFolder()). The codec is the real one
// with failure switches and counts. Modal windows of the adjustments and the certificate open without blocking, so
// a test drives them like any other window. Everything else (settings store, grading services, windows, start-up
// parts) is what main gets.
class TestProgram {
public:
    // How the program's message boxes reach the test: recorded by the fake prompter, or shown as the program shows
    // them (the program's own prompter, over the main window; a test closes them).
    enum class Boxes { Recorded, Shown };

    // A new temporary program folder, or `folder` (to start the program again on the same folder).
    explicit TestProgram(const QString& folder = {}, std::vector<platform::MonitorInfo> monitors = OneScreen(),
                         Boxes boxes = Boxes::Recorded)
        : boxes_(boxes),
          screens(std::move(monitors)),
          printers({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("B"), PrintedFolder(dir_.path())),
          program(ProgramPaths::At(folder.isEmpty() ? dir_.path() : folder, BuiltDataFolder()), Fakes()),
          session(program.session()),
          window(&program.window()) {
        program.grading().adjustments().runModal = [](QDialog& dialog) { dialog.show(); };
    }

    // Where the fake printers print.
    static QString PrintedFolder(const QString& base) { return QDir(base).filePath(QStringLiteral("printed")); }
    QString printedFolder() const { return PrintedFolder(dir_.path()); }

    static std::vector<platform::MonitorInfo> OneScreen() {
        return {platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)};
    }

    // Start-up; the main window is shown and exposed unless the program ended.
    app::StartupOutcome start() {
        const app::StartupOutcome outcome = program.StartUp();
        if (outcome != app::StartupOutcome::ProgramEnded) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return outcome;
    }
    // Makes `target` (the main window unless given) the active window. A window system maps a shown window some
    // time after show(), and only then carries out the activation the program asked for it (the markup window's, at
    // the end of a grading): every shown window is waited for until it is exposed, so that no activation still to
    // come takes the focus from `target` after it.
    void activate(QWidget* target = nullptr) {
        if (!target) target = window;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowHandle()) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(top)) << top->objectName().toStdString();
            }
        }
        target->activateWindow();
        QApplication::setActiveWindow(target);
        EXPECT_TRUE(QTest::qWaitForWindowActive(target));
    }

    QString folder() const { return session.paths.programFolder; }
    shell::ui::ToolbarPicture* pic(const char* name) const { return window->picture(QString::fromLatin1(name)); }
    QAction* act(const char* name) const { return window->action(QString::fromLatin1(name)); }
    bool enabled(const char* name) const { return window->isElementEnabled(QString::fromLatin1(name)); }
    // A top-level window or a control of one, by its name.
    template <typename T>
    T* find(const char* name) const {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (T* w = top->objectName() == QLatin1String(name) ? qobject_cast<T*>(top) : top->findChild<T*>(name)) {
                return w;
            }
        }
        return nullptr;
    }

private:
    platform::Services Fakes() {
        platform::Services fakes;
        fakes.prompter = boxes_ == Boxes::Recorded ? &prompter : nullptr;
        fakes.urlOpener = &urls;
        fakes.clock = &clock;
        fakes.screens = &screens;
        fakes.fileChooser = &files;
        fakes.codec = &codec;
        fakes.printers = &printers;
        fakes.colourChooser = &colours;
        return fakes;
    }

    QTemporaryDir dir_;
    Boxes boxes_;

public:
    platform::FakePrompter prompter;
    platform::FakeUrlOpener urls;
    platform::FakeClock clock;
    platform::FakeScreenProvider screens;
    platform::FakeFileChooser files;
    platform::FakeDataCodec codec;
    platform::FakePrinterProvider printers;
    platform::FakeColourChooser colours;
    app::Program program;
    Session& session;
    shell::ui::MainWindow* window;
};

}  // namespace orv::testing
