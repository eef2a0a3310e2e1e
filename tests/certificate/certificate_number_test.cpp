// The certificate counter: the next number, stored encoded and read back; a damaged or exhausted counter and a
// codec that fails issue nothing and leave the stored number as it was.
#include "adjustments/certificate_number.h"

#include <gtest/gtest.h>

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

TEST_F(CertificateCounter, ADamagedOrExhaustedCounterIssuesNothing) {
    struct Case {
        const char* stored;
        CertificateNumberFailure failure;
        const char* firstLine;
    };
    const Case cases[] = {
        {"abc\r\n", CertificateNumberFailure::Damaged, "The last certificate number stored can not be read."},
        {"", CertificateNumberFailure::Damaged, "The last certificate number stored can not be read."},
        {"-0000005\r\n", CertificateNumberFailure::Damaged, "The last certificate number stored can not be read."},
        {"54.5\r\n", CertificateNumberFailure::Damaged, "The last certificate number stored can not be read."},
        {"99999999999\r\n", CertificateNumberFailure::Damaged, "The last certificate number stored can not be read."},
        {"2147483647\r\n", CertificateNumberFailure::Exhausted, "The certificate numbers are used up."},
    };
    for (const Case& c : cases) {
        prompter.clear();
        store(c.stored);
        const IssuedCertificateNumber n = IssueCertificateNumber(*s);
        EXPECT_EQ(n.failure, c.failure) << c.stored;
        EXPECT_TRUE(n.number.isEmpty()) << c.stored;
        EXPECT_EQ(stored(), QByteArray(c.stored)) << c.stored;
        ASSERT_EQ(prompter.count(), 1) << c.stored;
        EXPECT_EQ(prompter.last().title, kCertificateNumberTitle);
        EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Critical);
        EXPECT_EQ(prompter.last().lines.value(0), QString::fromLatin1(c.firstLine));
        EXPECT_EQ(prompter.last().lines.value(1), "No certificate was issued. Please contact:");
        EXPECT_EQ(s->status.ErrorFlag, 0) << c.stored;
    }
}

TEST_F(CertificateCounter, ACodecFailureIssuesNothingAndKeepsTheStoredNumber) {
    store("0000054\r\n");
    codec.failEncode = true;
    IssuedCertificateNumber n = IssueCertificateNumber(*s);
    EXPECT_EQ(n.failure, CertificateNumberFailure::Codec);
    EXPECT_TRUE(n.number.isEmpty());
    EXPECT_EQ(stored(), "0000054\r\n");
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_EQ(prompter.last().title, shell::kUnrecoverableErrorTitle);

    codec.failEncode = false;
    codec.failDecode = true;
    s->status.ErrorFlag = 0;
    n = IssueCertificateNumber(*s);
    EXPECT_EQ(n.failure, CertificateNumberFailure::Codec);
    EXPECT_EQ(stored(), "0000054\r\n");

    // A stored file that is no stored file at all.
    codec.failDecode = false;
    QFile raw(path());
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write("0000054\r\n");
    raw.close();
    n = IssueCertificateNumber(*s);
    EXPECT_EQ(n.failure, CertificateNumberFailure::Codec);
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
