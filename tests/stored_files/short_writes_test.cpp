// A write that the disk cuts short (part of the bytes written, then no room) names its cause. The system gives its
// reason only for the write that fails after the short one; before, that write was never made, and the failure
// reached the user as "Unknown error" (a full disk during an automatic save said so, while the same save on a disk
// with no room at all said "the disk is full").
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>

#include "grading/picture_saving.h"
#include "platform/safe_file.h"
#include "platform/stored_file.h"
#include "shell/data_files.h"
#include "support/failing_writes.h"
#include "tiny_disk.h"
#include "support/graded_main_window.h"

namespace orv {
namespace short_writes {

using platform::FileWriteResult;
using platform::WriteFileSafely;
using platform::WriteMode;

QByteArray BytesOf(const QString& path) {
    return platform::ReadStoredFile(path).bytes;
}

// The kernel writes the first 4 KiB of a file and refuses the rest ("File too large", the limit being the
// process's): the reason is the system's own, in both writers, and a stored file keeps its old bytes.
TEST(ShortWrites, AWriteCutShortGivesTheSystemsReason) {
    QTemporaryDir dir;
    for (const WriteMode mode : {WriteMode::Replace, WriteMode::InPlace}) {
        const QString path = dir.filePath(mode == WriteMode::Replace ? "OrvalisSettings.json" : "Lines46.dat");
        ASSERT_TRUE(WriteFileSafely(path, "old\r\n"));
        FileWriteResult r;
        {
            testing::FailingWrites cutShort(4096);
            r = WriteFileSafely(path, QByteArray(65536, 'x'), mode);
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason.toStdString(), qt_error_string(EFBIG).toStdString());
        if (mode == WriteMode::Replace) {
            EXPECT_EQ(BytesOf(path), "old\r\n");
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Lines46.dat", "OrvalisSettings.json"}))
        << "no temporary file is left";
}

// The same where the user meets it: the markup picture saved after a grading is cut short; the box says why.
TEST(ShortWrites, AnAutomaticSaveCutShortSaysWhy) {
    testing::GradedMainWindow run;
    const QString stamp = run.syntheticStampFile("stamp.bmp");
    run.session.shell.prefs.AutoSaveMarkUpImage = true;
    {
        // Room for every working file of the run, not for the picture.
        testing::FailingWrites cutShort(256 * 1024);
        EXPECT_TRUE(run.open(stamp));
    }
    ASSERT_EQ(run.prompter.titles().join('|'), grading::kSaveFailedTitle) << run.prompter.last().text().toStdString();
    const QStringList lines = run.prompter.last().lines;
    ASSERT_EQ(lines.size(), 3) << run.prompter.last().text().toStdString();
    EXPECT_TRUE(
        QRegularExpression("/MarkUp-stamp-[0-9-]+ \\([0-9 ]+\\)\\.bmp : File too large$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
}

// A real disk that fills up during the write: a 64 KiB memory file system of the test's own, mounted in a mount
// namespace of its own, with 8 KiB left. Skipped where the system allows no such namespace.
constexpr char kNearlyFullDiskVariable[] = "ORV_NEARLY_FULL_DISK";

TEST(ShortWrites, ADiskThatFillsDuringTheWriteIsNamedFull) {
    if (!qEnvironmentVariableIsSet(kNearlyFullDiskVariable)) {
        orv::testing::RunOnTinyDisk(kNearlyFullDiskVariable, "ShortWrites.ADiskThatFillsDuringTheWriteIsNamedFull");
        return;
    }

    const QDir disk(qEnvironmentVariable(kNearlyFullDiskVariable));
    const QString stored = disk.filePath("QelWPos.txt");
    const QString work = disk.filePath("Lines46.dat");
    ASSERT_TRUE(WriteFileSafely(stored, "600\r\n1320\r\n"));
    ASSERT_TRUE(WriteFileSafely(work, "1,2\r\n", WriteMode::InPlace));
    // Fill the disk to the last byte, then give back 8 KiB.
    QFile filler(disk.filePath("filler"));
    ASSERT_TRUE(filler.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    const qint64 full = filler.size();
    ASSERT_TRUE(filler.resize(full - (full % 4096) - 8192));
    filler.close();

    for (const WriteMode mode : {WriteMode::Replace, WriteMode::InPlace}) {
        const QString path = mode == WriteMode::Replace ? stored : work;
        const FileWriteResult r = WriteFileSafely(path, QByteArray(32768, 'x'), mode);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason.toStdString(), "the disk is full");
    }
    EXPECT_EQ(BytesOf(stored), "600\r\n1320\r\n");
    // The box of a stored file that was not written says so.
    EXPECT_EQ(shell::FileNotSavedLines(stored, "the disk is full").value(0).toStdString(),
              "\"QelWPos.txt\" could not be written: the disk is full.");
}

}  // namespace short_writes
}  // namespace orv
