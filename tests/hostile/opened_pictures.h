#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/bmp_file.h"
#include "support/synthetic_stamp.h"
#include "support/test_program.h"

namespace orv::testing {

// The program as `main` builds it (the shared test program) on a temporary folder: pictures are opened as File >
// Open opens them, through a scripted file chooser.
class OpenedPictures : public ::testing::Test {
protected:
    OpenedPictures() { EXPECT_EQ(run.start(), app::StartupOutcome::Ready); }
    ~OpenedPictures() override {
        run.window->close();
        DeleteClosedWindows();
    }

    // Windows closed by a run (the markup window of the previous picture) are deleted when control returns to an
    // event loop, which a test never runs: deleted here, before their timers can outlive the program.
    static void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Opens the file as File > Open does; the titles of the boxes shown on the way.
    QStringList openFile(const QString& path) {
        run.prompter.clear();
        run.files.script({path});
        run.window->handlers().OpenImageFile();
        DeleteClosedWindows();
        return run.prompter.titles();
    }
    QStringList openBytes(const QByteArray& bytes, const QString& name) {
        const QString path = QDir(run.folder()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        return openFile(path);
    }
    // As a 24-bit BMP of 300 dots per inch.
    QStringList openBmp(const QImage& picture, const QString& name) {
        return openBytes(platform::EncodeBmp24(picture, 11811, 11811), name);
    }

    TestProgram run;
};

}  // namespace orv::testing
