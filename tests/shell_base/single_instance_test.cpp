/*
 * Tests the guard that keeps one copy of the program running per program folder. The first
 * instance writes an encoded marker file holding its caption and then listens on a local socket
 * named after the folder. A later instance reads and decodes that marker. It counts another
 * instance as running only when the socket answers, and that answer makes the first instance run
 * its raise handler. Stale, damaged or unencoded markers and leftover socket files never block a
 * start. Only the instance whose marker is still on disk deletes it, and a marker that cannot be
 * encoded is reported through the prompter.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>

#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "shell/single_instance.h"
#include "support/session_fixture.h"

using namespace orv;

namespace {

// Wires the fake prompter and fake codec into the temporary session, so error boxes are recorded
// instead of shown and a test can count decodes or force encoding to fail.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        session->services.prompter = &prompter;
        session->services.codec = &codec;
    }
    QString marker() { return session->paths.file(shell::kInstanceMarkerName); }
    // Lets the first instance's socket events run until it has been asked forward (or 3 s have passed).
    void processUntil(const bool& flag) {
        // Both instances share this thread, so the first one's server only sees the second one's
        // connection while events are processed here; the flag is read by reference so the
        // handler's write ends the loop.
        QElapsedTimer t;
        t.start();
        while (!flag && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    orv::testing::TempSession session;
    platform::FakePrompter prompter;
    platform::FakeDataCodec codec;
};

}  // namespace

// Expected length for this caption: 12 caption bytes plus the 2-byte "~#" separator make 14, then
// 1848 filler bytes and the 2-byte CRLF, so 1864 in all. The caption is what precedes "~#", else
// the first line, and empty text gives an empty caption.
TEST(InstanceMarker, TextHoldsTheCaptionAndAFixedLengthFiller) {
    const QByteArray text = shell::InstanceMarkerText("Orvalis v3.0", "x");
    EXPECT_TRUE(text.startsWith("Orvalis v3.0~#x"));
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(text.size(), QByteArray("Orvalis v3.0~#").size() + 1848 + 2);
    EXPECT_EQ(shell::MarkerCaptionOf(text), QString("Orvalis v3.0"));
    EXPECT_EQ(shell::MarkerCaptionOf("no separator\r\nsecond"), QString("no separator"));
    EXPECT_EQ(shell::MarkerCaptionOf(""), QString());
}

// A trailing slash does not change the name, but a different folder does.
TEST(InstanceMarker, SocketNameIsPerProgramFolder) {
    EXPECT_EQ(shell::InstanceSocketName("/home/a/.local/share/Orvalis3"),
              shell::InstanceSocketName("/home/a/.local/share/Orvalis3/"));
    EXPECT_NE(shell::InstanceSocketName("/home/a/.local/share/Orvalis3"),
              shell::InstanceSocketName("/tmp/other/Orvalis3"));
}

// With no marker on disk the check ends before any decode.
TEST_F(SingleInstanceTest, NoMarkerPassesWithoutTheCodec) {
    shell::SingleInstance second(*session);
    EXPECT_FALSE(second.AnotherInstanceRunning());
    EXPECT_EQ(codec.decodeCalls, 0);
}

TEST_F(SingleInstanceTest, SecondStartFindsTheFirstAndAsksItForward) {
    shell::SingleInstance first(*session);
    bool raised = false;
    first.setRaiseHandler([&] { raised = true; });
    first.WriteInstanceMarker("Orvalis v3.0");
    ASSERT_TRUE(first.listening());
    ASSERT_TRUE(QFile::exists(marker()));

    shell::SingleInstance second(*session);
    EXPECT_TRUE(second.AnotherInstanceRunning());
    EXPECT_EQ(second.MarkerCaption(), QString("Orvalis v3.0"));
    // The raise handler only runs once the first instance's socket events have been processed.
    processUntil(raised);
    EXPECT_TRUE(raised);
    // The second start ends without touching the marker.
    second.DeleteInstanceMarker();
    // The second instance never wrote the marker, so its delete leaves the file in place.
    EXPECT_TRUE(QFile::exists(marker()));

    first.DeleteInstanceMarker();
    EXPECT_FALSE(QFile::exists(marker()));
    // Deleting the marker also stops the first instance's server.
    EXPECT_FALSE(first.listening());
    EXPECT_TRUE(prompter.empty());
}

TEST_F(SingleInstanceTest, StaleMarkerDoesNotBlockANewStart) {
    {
        shell::SingleInstance crashed(*session);
        crashed.WriteInstanceMarker("Orvalis v3.0");
        // Ends without its shutdown: the marker stays behind.
    }
    ASSERT_TRUE(QFile::exists(marker()));
    shell::SingleInstance next(*session);
    // The marker's caption is still read, but no server answers at the socket name, so the start
    // goes ahead.
    EXPECT_FALSE(next.AnotherInstanceRunning());
    EXPECT_EQ(next.MarkerCaption(), QString("Orvalis v3.0"));
    next.WriteInstanceMarker("Orvalis v3.0");
    EXPECT_TRUE(next.listening());

    shell::SingleInstance third(*session);
    EXPECT_TRUE(third.AnotherInstanceRunning());
    next.DeleteInstanceMarker();
}

// A killed instance leaves its marker and its socket file behind: neither answers nor blocks the next start.
TEST_F(SingleInstanceTest, LeftoverSocketFileIsReplaced) {
    {
        platform::DataCodec plain;
        // A real codec writes the marker, as a killed instance would have left it, and an empty
        // file then takes the socket's name.
        ASSERT_TRUE(plain.encodeToFile(shell::InstanceMarkerText("Orvalis v3.0", "killed"), marker()));
        QFile leftover(shell::InstanceSocketName(session->paths.programFolder));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    shell::SingleInstance next(*session);
    EXPECT_FALSE(next.AnotherInstanceRunning());
    next.WriteInstanceMarker("Orvalis v3.0");
    EXPECT_TRUE(next.listening());
    shell::SingleInstance third(*session);
    EXPECT_TRUE(third.AnotherInstanceRunning());
    next.DeleteInstanceMarker();
}

TEST_F(SingleInstanceTest, DamagedOrForeignMarkerCountsAsStale) {
    // One case is unencoded text with a valid-looking caption, the other an empty file; neither
    // decodes, so both count as stale without any error box.
    for (const QByteArray& content : {QByteArray("Orvalis v3.0~#plain text\r\n"), QByteArray()}) {
        QFile f(marker());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        shell::SingleInstance next(*session);
        EXPECT_FALSE(next.AnotherInstanceRunning());
    }
    EXPECT_TRUE(prompter.empty());
}

TEST_F(SingleInstanceTest, OnlyTheWriterDeletesTheMarker) {
    shell::SingleInstance reader(*session);
    {
        platform::DataCodec plain;
        ASSERT_TRUE(plain.encodeToFile(shell::InstanceMarkerText("Orvalis v3.0", "other"), marker()));
    }
    reader.DeleteInstanceMarker();
    // This instance wrote nothing, so the other instance's marker stays.
    EXPECT_TRUE(QFile::exists(marker()));

    // A marker replaced by another instance after ours was written stays too.
    shell::SingleInstance writer(*session);
    writer.WriteInstanceMarker("Orvalis v3.0");
    {
        platform::DataCodec plain;
        ASSERT_TRUE(plain.encodeToFile(shell::InstanceMarkerText("Orvalis v3.0", "other"), marker()));
    }
    writer.DeleteInstanceMarker();
    // The file on disk no longer matches what this instance wrote, so it is kept.
    EXPECT_TRUE(QFile::exists(marker()));
}

// With encoding forced to fail, the error box is the only result: no marker exists, and the later
// delete has nothing to remove.
TEST_F(SingleInstanceTest, MarkerThatCannotBeWrittenShowsOvlA1480) {
    codec.failEncode = true;
    shell::SingleInstance first(*session);
    first.WriteInstanceMarker("Orvalis v3.0");
    EXPECT_EQ(prompter.titles(), QStringList{"Orvalis OS Error OvlA1480"});
    EXPECT_FALSE(QFile::exists(marker()));
    first.DeleteInstanceMarker();
}
