/*
 * Tests the layer that stores a program's data files in coded form: EncodeDataLines and
 * EncodeDataFile write text through the session's codec, DecodeDataFile reads it back, and
 * SplitDataLines cuts the plain text into lines. SetUp wires a fake prompter, fake codec and
 * in-memory settings store into a temporary session, so each test can check every box shown and
 * every failure. A failed read or write shows an "Unrecoverable Error!" box and sets the session's
 * ErrorFlag to 1, and a later success leaves it set. A damaged or missing shipped file is restored
 * from the built data folder, and the support contact lines in the boxes come from the settings,
 * with placeholders for entries that are missing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "platform/settings_store.h"
#include "shell/data_files.h"
#include "shell/support_contact.h"
#include "support/session_fixture.h"

using namespace orv;
namespace ot = orv::testing;
using platform::PromptIcon;

namespace {

// Each test gets a fresh temporary session and fresh fakes, so boxes, flags and stored settings
// never carry over between tests.
class DataFilesTest : public ::testing::Test {
protected:
    // Runs after the members are built, so every test body starts with the session's services
    // pointing at this fixture's fakes; a test may still swap one out, as the missing-codec case
    // does.
    void SetUp() override {
        session->services.prompter = &prompter;
        session->services.codec = &codec;
        session->services.settings = &store;
    }
    // Returns an empty array when the file cannot be opened, so a missing file and an empty one
    // read alike here.
    QByteArray readRaw(const QString& name) {
        QFile f(session->paths.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes bytes straight to disk, past the codec, which is how the tests plant damaged or
    // foreign files; the QFile closes at the end of the call, so the bytes are on disk before the
    // next decode.
    void writeRaw(const QString& name, const QByteArray& data) {
        QFile f(session->paths.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    orv::testing::TempSession session;
    platform::FakePrompter prompter;
    platform::FakeDataCodec codec;
    platform::MemorySettingsStore store;
};

}  // namespace

// The decoded text ends every line, the last one too, in CR LF, and the caret, tilde and dash in
// the first line pass through unchanged.
TEST_F(DataFilesTest, EncodeThenDecodeGivesTheSameText) {
    ASSERT_TRUE(shell::EncodeDataLines(*session, {"1-2^1~x", "second"}, "RaVez.dat"));
    const auto plain = shell::DecodeDataFile(*session, "RaVez.dat");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, QByteArray("1-2^1~x\r\nsecond\r\n"));
    EXPECT_EQ(shell::SplitDataLines(*plain), (QStringList{"1-2^1~x", "second"}));
    EXPECT_TRUE(prompter.empty());
    EXPECT_EQ(session->status.ErrorFlag, 0);
}

// Flipping bit 0x20 of the middle byte (byte 50 of a 100-byte file) is enough to make the decode
// fail; the box then has the error line followed by the four placeholder contact lines, the last
// of which is the email line.
TEST_F(DataFilesTest, FlippedByteIsRefusedWithTheDecodeBox) {
    ASSERT_TRUE(shell::EncodeDataLines(*session, {"0000041"}, "CertificateNumber.txt"));
    QByteArray stored = readRaw("CertificateNumber.txt");
    stored[stored.size() / 2] = static_cast<char>(stored[stored.size() / 2] ^ 0x20);
    writeRaw("CertificateNumber.txt", stored);

    EXPECT_FALSE(shell::DecodeDataFile(*session, "CertificateNumber.txt").has_value());
    EXPECT_EQ(session->status.ErrorFlag, 1);
    ASSERT_EQ(prompter.count(), 1);
    const auto box = prompter.last();
    EXPECT_EQ(box.title, QString("Unrecoverable Error!"));
    EXPECT_EQ(box.icon, PromptIcon::Critical);
    EXPECT_EQ(box.buttons, platform::PromptButtons::OK);
    ASSERT_EQ(box.lines.size(), 5);
    EXPECT_EQ(box.lines[0], QString("CFU Error #Ovl1007, Internal Error. Please contact:"));
    EXPECT_EQ(box.lines.mid(1), shell::PlaceholderSupportContact().lines());
    EXPECT_TRUE(box.lines[4].startsWith("Email: "));
}

// A shipped data file never stays broken: the copy delivered with the program replaces it, the user is told once,
// and the next decode reads it without a word.
TEST_F(DataFilesTest, DamagedOrMissingShippedFileIsReplacedByTheShippedCopy) {
    // A real codec, not the fixture's fake, reads the built copy, so the test compares against
    // what the program actually delivers.
    platform::DataCodec plain;
    const auto shipped = plain.decodeFile(ot::BuiltDataFolder() + "/grades.dat");
    ASSERT_TRUE(shipped.has_value());
    // Two kinds of damage: a truncated file with foreign content, and, for the empty array, a file
    // that is removed altogether.
    for (const QByteArray& damage : {QByteArray("OVD3 half a file"), QByteArray()}) {
        prompter.clear();
        if (damage.isEmpty())
            QFile::remove(session->paths.file("grades.dat"));
        else
            writeRaw("grades.dat", damage);
        const auto first = shell::DecodeDataFile(*session, "grades.dat");
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(*first, *shipped);
        EXPECT_EQ(session->status.ErrorFlag, 0);
        EXPECT_EQ(prompter.titles(), QStringList{shell::kDataFileReplacedTitle});
        EXPECT_EQ(prompter.last().lines, shell::ShippedCopyRestoredLines("grades.dat"));
        EXPECT_EQ(prompter.last().icon, PromptIcon::Information);
        // The second decode reads the restored file, so the box count stays at one.
        EXPECT_EQ(shell::DecodeDataFile(*session, "grades.dat"), shipped);
        EXPECT_EQ(prompter.count(), 1) << "told once";
    }
    // Without a good shipped copy the failure box stays what it was.
    codec.failDecode = true;
    prompter.clear();
    EXPECT_FALSE(shell::DecodeDataFile(*session, "GradeAdjustments.dat").has_value());
    EXPECT_EQ(prompter.titles(), QStringList{"Unrecoverable Error!"});
}

// A file the codec never wrote, a missing file and a session with no codec all give no text and
// set ErrorFlag; the flag is cleared before each case so that each failure is seen to set it, and
// each of the three shows one box.
TEST_F(DataFilesTest, MissingForeignOrUndecodableFilesFailAlike) {
    writeRaw("foreign.dat", "Gem^95^100\r\n");
    for (const char* name : {"missing.dat", "foreign.dat"}) {
        session->status.ErrorFlag = 0;
        EXPECT_FALSE(shell::DecodeDataFile(*session, name).has_value()) << name;
        EXPECT_EQ(session->status.ErrorFlag, 1) << name;
    }
    session->services.codec = nullptr;
    session->status.ErrorFlag = 0;
    EXPECT_FALSE(shell::DecodeDataFile(*session, "foreign.dat").has_value());
    EXPECT_EQ(session->status.ErrorFlag, 1);
    EXPECT_EQ(prompter.count(), 3);
}

// The run's failure must survive a later successful decode or encode.
TEST_F(DataFilesTest, SuccessKeepsAnEarlierErrorFlag) {
    ASSERT_TRUE(shell::EncodeDataLines(*session, {"x"}, "CertificateNumber.txt"));
    session->status.ErrorFlag = 1;
    EXPECT_TRUE(shell::DecodeDataFile(*session, "CertificateNumber.txt").has_value());
    EXPECT_EQ(session->status.ErrorFlag, 1);
    EXPECT_TRUE(shell::EncodeDataLines(*session, {"y"}, "CertificateNumber.txt"));
    EXPECT_EQ(session->status.ErrorFlag, 1);
    EXPECT_TRUE(prompter.empty());
}

// The encode failure reports Ovl1008, against Ovl1007 for a decode failure, and the file keeps its
// old coded bytes; a write into a folder that does not exist fails with a box of its own.
TEST_F(DataFilesTest, EncodeFailureShowsItsBoxAndKeepsTheOldFile) {
    ASSERT_TRUE(shell::EncodeDataLines(*session, {"41"}, "CertificateNumber.txt"));
    const QByteArray before = readRaw("CertificateNumber.txt");
    codec.failEncode = true;
    EXPECT_FALSE(shell::EncodeDataLines(*session, {"42"}, "CertificateNumber.txt"));
    EXPECT_EQ(session->status.ErrorFlag, 1);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QString("Unrecoverable Error!"));
    EXPECT_EQ(prompter.last().lines.value(0), QString("DA Error #Ovl1008, Internal Error. Please contact:"));
    EXPECT_EQ(readRaw("CertificateNumber.txt"), before);

    codec.failEncode = false;
    EXPECT_FALSE(shell::EncodeDataFile(*session, "x", "no-such-folder/x.dat"));
    EXPECT_EQ(prompter.count(), 2);
}

// After an encode and a decode, only the coded file is in the folder, so nothing plain is left on
// disk.
TEST_F(DataFilesTest, NoPlainTextIsLeftInTheProgramFolder) {
    ASSERT_TRUE(shell::EncodeDataLines(*session, {"Gem^95^100"}, "grades.dat"));
    ASSERT_TRUE(shell::DecodeDataFile(*session, "grades.dat").has_value());
    const QStringList files = QDir(session->paths.programFolder).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{"grades.dat"});
}

// Company and email are taken from the store; the street was never stored, so it falls back to its
// placeholder.
TEST_F(DataFilesTest, ContactLinesComeFromTheSettings) {
    store.write(shell::kSupportKey, "Company", "Example Philatelic Ltd");
    store.write(shell::kSupportKey, "Email", "help@example.org");
    const QStringList lines = shell::DecodeFailureLines(*session);
    EXPECT_EQ(lines.value(1), QString("Example Philatelic Ltd"));
    EXPECT_EQ(lines.value(4), QString("Email: help@example.org"));
    EXPECT_EQ(lines.value(2), shell::PlaceholderSupportContact().street);
}

// CR LF, a bare LF and a bare CR each end a line; a final line end adds no empty line, so "a\r\n"
// and "a" both give one line, while "\r\n" gives one empty line and "" gives none.
TEST(SplitDataLines, LineEndsAndTheLastLine) {
    struct Case {
        QByteArray text;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\n", {"a", "b", "c"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::SplitDataLines(c.text), c.lines) << c.text.toStdString();
}

// A missing entry is written back with its placeholder, as the stored email shows, but an entry
// stored empty stays empty in the store while the contact uses the placeholder; the support line
// joins email and telephone with two spaces between them.
TEST(SupportContact, MissingEntriesAreStoredWithTheirPlaceholders) {
    platform::MemorySettingsStore store;
    store.write(shell::kSupportKey, "Telephone", "+44 1234 567890");
    store.write(shell::kSupportKey, "Street", "");
    const shell::SupportContact c = shell::ReadSupportContact(&store);
    EXPECT_EQ(c.telephone, QString("+44 1234 567890"));
    EXPECT_EQ(c.street, shell::PlaceholderSupportContact().street);
    EXPECT_EQ(store.read(shell::kSupportKey, "Email"), std::optional<QString>(shell::PlaceholderSupportContact().email));
    EXPECT_EQ(store.read(shell::kSupportKey, "Street"), std::optional<QString>(""));
    EXPECT_EQ(c.supportLine(), QString("Email: support@example.invalid  Tel: +44 1234 567890"));
}
