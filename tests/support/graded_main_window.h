#pragma once

#include <QString>

#include "support/test_program.h"

namespace orv::testing {

// The test program started, with the means to grade a stamp through its File menu: the program as `main` builds
// it, with its grading services, the grade adjustments and the certificate.
class GradedMainWindow : public TestProgram {
public:
    explicit GradedMainWindow(std::vector<platform::MonitorInfo> monitors = OneScreen(), Boxes boxes = Boxes::Recorded);
    ~GradedMainWindow();

    shell::ui::MainWindow& mainWindow() { return *window; }
    grading::ui::GradingServicesImpl& services() { return program.grading(); }

    // A synthetic stamp written as a BMP file in the program folder; its path.
    QString syntheticStampFile(const QString& name);
    // Opens a picture through File > Open Image File; true when it was graded (the markup window is loaded).
    bool open(const QString& path);
    // Writes `plain` as the stored (encoded) data file `name` of the program folder.
    bool writeDataFile(const QString& name, const QByteArray& plain);
};

}  // namespace orv::testing
