// The certificate counter: the next number, stored encoded and read back; a damaged or exhausted counter and a
// codec that fails issue nothing and leave the stored number as it was.
#include "adjustments/certificate_number.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "shell/data_files.h"
#include "support/session_fixture.h"

namespace orv::adjustments {
namespace {

class CertificateCounter : public ::testing::Test {
protected:
    void SetUp() override {
        s->services.prompter = &prompter;
        s->services.codec = &codec;
    }
    QString path() { return s->paths.file(kCertificateNumberFileName); }
    void store(const QByteArray& plain) { ASSERT_TRUE(platform::DataCodec().encodeToFile(plain, path())); }
    QByteArray stored() {
        const auto plain = platform::DataCodec().decodeFile(path());
        return plain ? *plain : QByteArray("(not a stored file)");
    }

    orv::testing::TempSession s;
    platform::FakePrompter prompter;
    platform::FakeDataCodec codec;
};

TEST_F(CertificateCounter, NumbersFollowOnAndAreStoredEncoded) {
    struct Case {
        const char* before;  // nullptr: no counter yet
        const char* issued;
    };
    const Case cases[] = {
        {nullptr, "0000001"},
        {"0000054\r\n", "0000055"},
        {"0032767\r\n", "0032768"},
        {"0000000", "0000001"},
        {" 0000009 \r\n", "0000010"},
        {"9999999\r\n", "10000000"},
        {"2147483646\r\n", "2147483647"},
    };
    for (const Case& c : cases) {
        QFile::remove(path());
        if (c.before) store(c.before);
        const IssuedCertificateNumber n = IssueCertificateNumber(*s);
        EXPECT_EQ(n.failure, CertificateNumberFailure::None) << c.issued;
        EXPECT_EQ(n.number, QString::fromLatin1(c.issued));
        EXPECT_EQ(stored(), QByteArray(c.issued) + "\r\n");
        // The stored file is encoded, never the plain number.
        QFile raw(path());
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_FALSE(raw.readAll().contains(c.issued));
    }
    EXPECT_TRUE(prompter.empty());
}

// A damaged counter is never guessed at or started again (either could issue a number twice): the box names the file,
// its folder and what to do, and nothing else of the program is touched (no ErrorFlag, so no lock follows).
TEST_F(CertificateCounter, ADamagedOrExhaustedCounterIssuesNothing) {
    const QString folder = QDir::toNativeSeparators(s->paths.programFolder);
    const QStringList damaged = {
        "The certificate counter \"CertificateNumber.txt\" is damaged: the number of the last certificate can not be "
        "read.",
        "No certificate was issued, so that no number is given twice.", "Folder: " + folder,
        "Put back a copy of the file from a backup, then print the certificate again; or contact:"};
    const QStringList exhausted = {"The certificate numbers are used up.",
                                   "No certificate was issued. Please contact:"};
    struct Case {
        const char* stored;
        bool encoded;  // through the codec, or the bytes as they stand (a file the codec cannot read)
        CertificateNumberFailure failure;
    };
    const Case cases[] = {
        {"abc\r\n", true, CertificateNumberFailure::Damaged},
        {"", true, CertificateNumberFailure::Damaged},
        {"-0000005\r\n", true, CertificateNumberFailure::Damaged},
        {"54.5\r\n", true, CertificateNumberFailure::Damaged},
        {"99999999999\r\n", true, CertificateNumberFailure::Damaged},
        {"0000054\r\n", false, CertificateNumberFailure::Damaged},
        {"\x01\x02garbage", false, CertificateNumberFailure::Damaged},
        {"2147483647\r\n", true, CertificateNumberFailure::Exhausted},
    };
    for (const Case& c : cases) {
        prompter.clear();
        QByteArray before;
        if (c.encoded) {
            store(c.stored);
        } else {
            QFile raw(path());
            ASSERT_TRUE(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
            raw.write(c.stored);
        }
        {
            QFile raw(path());
            ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
            before = raw.readAll();
        }
        const IssuedCertificateNumber n = IssueCertificateNumber(*s);
        EXPECT_EQ(n.failure, c.failure) << c.stored;
        EXPECT_TRUE(n.number.isEmpty()) << c.stored;
        QFile raw(path());
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_EQ(raw.readAll(), before) << c.stored;
        ASSERT_EQ(prompter.count(), 1) << c.stored;
        EXPECT_EQ(prompter.last().title, kCertificateNumberTitle);
        EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Critical);
        const QStringList& expected = c.failure == CertificateNumberFailure::Damaged ? damaged : exhausted;
        EXPECT_EQ(prompter.last().lines.mid(0, expected.size()), expected) << c.stored;
        EXPECT_GT(prompter.last().lines.size(), expected.size()) << "the support lines follow";
        EXPECT_EQ(s->status.ErrorFlag, 0) << c.stored;
    }
}

TEST_F(CertificateCounter, ACounterThatCannotBeStoredIssuesNothingAndKeepsTheStoredNumber) {
    store("0000054\r\n");
    codec.failEncode = true;
    IssuedCertificateNumber n = IssueCertificateNumber(*s);
    EXPECT_EQ(n.failure, CertificateNumberFailure::Codec);
    EXPECT_TRUE(n.number.isEmpty());
    EXPECT_EQ(stored(), "0000054\r\n");
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(prompter.last().title, shell::kUnrecoverableErrorTitle);

    // A codec that cannot read the stored file: the counter counts as damaged.
    codec.failEncode = false;
    codec.failDecode = true;
    s->status.ErrorFlag = 0;
    n = IssueCertificateNumber(*s);
    EXPECT_EQ(n.failure, CertificateNumberFailure::Damaged);
    EXPECT_EQ(prompter.last().title, kCertificateNumberTitle);
    EXPECT_EQ(stored(), "0000054\r\n");
    EXPECT_EQ(s->status.ErrorFlag, 0);

    // No codec at all.
    s->services.codec = nullptr;
    n = IssueCertificateNumber(*s);
    EXPECT_EQ(n.failure, CertificateNumberFailure::Codec);
    EXPECT_EQ(prompter.last().title, shell::kUnrecoverableErrorTitle);
}

TEST(CertificateNumberText, SevenDigitsAtLeast) {
    EXPECT_EQ(CertificateNumberText(1), "0000001");
    EXPECT_EQ(CertificateNumberText(32768), "0032768");
    EXPECT_EQ(CertificateNumberText(12345678), "12345678");
    EXPECT_EQ(ParseCertificateNumber(QStringLiteral("0032767")), 32767);
    EXPECT_EQ(ParseCertificateNumber(QStringLiteral("2147483648")), std::nullopt);
}

}  // namespace
}  // namespace orv::adjustments
