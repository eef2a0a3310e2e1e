// The settings file "OrvalisSettings.json" is written when a value changes, not when a value already stored is
// stored again (before, every grading rewrote it five times: a hand-padded file of 10 MB made a grading take 2.9 s
// instead of 1.1 s); and a value edited in place by another program is read back, also when the edit keeps the
// file's size and falls within the same tick of the file system's clock as the store's own last look (before, the
// file's identity was all the store compared, and such an edit was never seen).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <ctime>

#include "platform/settings_store.h"
#include "platform/stored_file.h"
#include "shell/support_contact.h"
#include "sources/picture_files.h"
#include "support/synthetic_stamp.h"
#include "support/test_program.h"

namespace orv {
namespace settings_writes {

ino_t InodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Overwrites `bytes` at `offset` in the file itself, as an editor that saves in place does: the same inode, the
// same size.
void EditInPlace(const QString& path, qint64 offset, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.constData(), size_t(bytes.size()), offset), bytes.size());
    ::close(fd);
}

// Each grading reads the support contact. The first stores the five lines the file lacks, each once (values the
// deployment fills in later); from then on a grading writes nothing, however large the file (padded here by hand
// to a few megabytes), and storing a value the file holds writes nothing either.
TEST(SettingsWrites, AGradingWritesNothingThatIsStoredAlready) {
    testing::TestProgram run;
    const QString path = run.session.paths.file("OrvalisSettings.json");
    auto* settings = dynamic_cast<platform::FileSettingsStore*>(run.session.services.settings);
    ASSERT_NE(settings, nullptr) << "the program's own store";
    ASSERT_EQ(run.start(), app::StartupOutcome::Ready);
    ASSERT_FALSE(settings->read(shell::kSupportKey, "Company").has_value()) << "stored before any grading";
    QByteArray padded = platform::ReadStoredFile(path).bytes;
    ASSERT_TRUE(padded.endsWith("}\n"));
    padded.insert(padded.size() - 2, ",\n    \"Padding\": {\"by hand\": \"" + QByteArray(4 << 20, 'x') + "\"}");
    ASSERT_TRUE(testing::WriteBytes(path, padded));

    testing::SyntheticStampSpec spec;
    spec.dpi = 300;
    const QString stamp = QDir(run.folder()).filePath("stamp.bmp");
    ASSERT_TRUE(testing::SaveSyntheticStamp(testing::MakeSyntheticStamp(spec), stamp));
    run.session.shell.CurrentImageName = "stamp.bmp";
    int writes = settings->writeCount();
    run.program.grading().ProcessEachOne(stamp);
    EXPECT_TRUE(run.session.grading.GradingCompleted);
    EXPECT_EQ(settings->writeCount() - writes, 5);
    EXPECT_EQ(settings->read(shell::kSupportKey, "Company"), shell::PlaceholderSupportContact().company);

    writes = settings->writeCount();
    const ino_t before = InodeOf(path);
    const QByteArray stored = platform::ReadStoredFile(path).bytes;
    for (int i = 0; i < 2; ++i) run.program.grading().ProcessEachOne(stamp);
    EXPECT_TRUE(run.session.grading.GradingCompleted);
    EXPECT_TRUE(settings->write(shell::kSupportKey, "Company", *settings->read(shell::kSupportKey, "company")));
    EXPECT_EQ(settings->writeCount(), writes);
    EXPECT_EQ(InodeOf(path), before) << "the file was written";
    EXPECT_EQ(platform::ReadStoredFile(path).bytes, stored);

    // Another value is written, and read back as stored, the padding with it.
    ASSERT_TRUE(settings->write(shell::kSupportKey, "Company", "Other"));
    EXPECT_EQ(settings->writeCount(), writes + 1);
    platform::FileSettingsStore fresh(path);
    EXPECT_EQ(fresh.read(shell::kSupportKey, "Company"), "Other");
    EXPECT_EQ(fresh.read("Padding", "by hand")->size(), 4 << 20);
}

// Another program edits a value in place, keeping the file's size, long after the store last wrote it: the
// file's times tell the change.
TEST(SettingsWrites, AValueEditedInPlaceLaterIsReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("OrvalisSettings.json");
    platform::FileSettingsStore store(path);
    const QString key = "Software\\Orvalis3\\Support\\";
    ASSERT_TRUE(store.write(key, "Email", "aaaa@example.org"));
    // Past the tick of any file system's clock.
    QThread::msleep(2100);
    EXPECT_EQ(store.read(key, "Email"), "aaaa@example.org");
    const qint64 at = platform::ReadStoredFile(path).bytes.indexOf("aaaa@");
    ASSERT_GT(at, 0);
    EditInPlace(path, at, "bbbb");
    EXPECT_EQ(store.read(key, "email"), "bbbb@example.org");
    // A write after it keeps the edit: the file was read again, not the old copy kept.
    ASSERT_TRUE(store.write(key, "Telephone", "1"));
    EXPECT_EQ(platform::FileSettingsStore(path).read(key, "Email"), "bbbb@example.org");
}

// The same at once after the store's own write. A file system whose clock ticks coarsely (before Linux 6.13 a few
// milliseconds; FAT and some network folders one or two seconds) may stamp such an edit with the very times the
// store saw, so that size, inode and times are all as the store left them and only the content tells; tried many
// times, so that some edits fall within a tick where the clock is coarse.
TEST(SettingsWrites, AValueEditedInPlaceAtOnceIsReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("OrvalisSettings.json");
    platform::FileSettingsStore store(path);
    const QString key = "Software\\Orvalis3\\Support\\";
    int sameIdentity = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        ASSERT_TRUE(store.write(key, "Email", attempt % 2 ? "cccc@example.org" : "dddd@example.org"));
        const QByteArray identity = platform::FileIdentity(path);
        const qint64 at = platform::ReadStoredFile(path).bytes.indexOf(attempt % 2 ? "cccc@" : "dddd@");
        ASSERT_GT(at, 0);
        EditInPlace(path, at, "eeee");
        if (platform::FileIdentity(path) == identity) ++sameIdentity;
        ASSERT_EQ(store.read(key, "Email"), "eeee@example.org") << "attempt " << attempt;
    }
    std::printf("edits the file's identity did not tell: %d of 50\n", sameIdentity);
}

}  // namespace settings_writes
}  // namespace orv
