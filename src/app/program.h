#pragma once

#include <memory>

#include "app/startup.h"
#include "platform/services.h"
#include "shell/session.h"

namespace orv::grading::ui {
class GradingServicesImpl;
}

namespace orv::shell {
class SingleInstance;
}

namespace orv::platform {
class TerminationRequests;
}

namespace orv::shell::ui {
class MainWindow;
}

namespace orv::app {

class MainWindowStartupHost;

// The running program, built in one place: the program folder with the shipped data, the platform services, the
// starting values of the settings store, the services of every subsystem, the main window and the parts of start-up
// and shutdown. `main` builds one on the user's program folder; tests build one on a temporary folder, putting fakes
// in place of the services that would show or ask something, so that they see what `main` does.
//
// A subsystem that brings a service of its own (a platform stand-in, a window's services, a start-up step) adds it
// to the matching step of the constructor in program.cpp, never to `main`.
class Program {
public:
    // `replace`: a service set here is used instead of the real one (tests); a null one gets the real service.
    explicit Program(ProgramPaths paths, const platform::Services& replace = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up on the main window, which is shown afterwards unless the program ended.
    StartupOutcome StartUp();

    Session& session() { return session_; }
    shell::ui::MainWindow& window() { return *window_; }
    grading::ui::GradingServicesImpl& grading() { return *grading_; }
    MainWindowStartupHost& startupHost() { return *host_; }
    shell::SingleInstance& instance() { return *instance_; }

private:
    struct RealServices;

    void buildPlatformServices(const platform::Services& replace);
    void giveStartingValues();
    void buildWindows();
    void buildStartupParts();
    // A termination request before start-up has shown the main window.
    [[noreturn]] void EndDuringStartUp();

    Session session_;
    std::unique_ptr<RealServices> real_;
    std::unique_ptr<grading::ui::GradingServicesImpl> grading_;
    std::unique_ptr<shell::ui::MainWindow> window_;
    std::unique_ptr<shell::SingleInstance> instance_;
    std::unique_ptr<MainWindowStartupHost> host_;
    std::unique_ptr<platform::TerminationRequests> termination_;
    QString userDecimalSymbol_;  // the user's own symbol, given back at shutdown when start-up changed it
    bool startedUp_ = false;     // start-up has returned (and shown the main window unless the program ended)
};

}  // namespace orv::app
