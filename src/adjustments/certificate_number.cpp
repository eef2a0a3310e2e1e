#include "adjustments/certificate_number.h"

#include <QFile>
#include <limits>

#include "platform/prompter.h"
#include "shell/data_files.h"
#include "shell/session.h"
#include "shell/support_contact.h"

namespace orv::adjustments {

namespace {

IssuedCertificateNumber Refuse(Session& s, CertificateNumberFailure failure, const QString& first) {
    if (s.services.prompter) {
        QStringList lines{first, QStringLiteral("No certificate was issued. Please contact:")};
        lines << shell::ReadSupportContact(s.services.settings).lines();
        s.services.prompter->critical(kCertificateNumberTitle, lines);
    }
    return {{}, failure};
}

std::optional<QString> FirstLine(Session& s) {
    const auto plain = shell::DecodeDataFile(s, kCertificateNumberFileName);
    if (!plain) return std::nullopt;
    return shell::SplitDataLines(*plain).value(0);
}

}  // namespace

QString CertificateNumberText(int32_t n) {
    return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
}

std::optional<int32_t> ParseCertificateNumber(const QString& line) {
    const QString digits = line.trimmed();
    if (digits.isEmpty()) return std::nullopt;
    int64_t value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

IssuedCertificateNumber IssueCertificateNumber(Session& s) {
    int32_t next = 1;
    if (QFile::exists(s.paths.file(kCertificateNumberFileName))) {
        const auto stored = FirstLine(s);
        if (!stored) return {{}, CertificateNumberFailure::Codec};
        const auto last = ParseCertificateNumber(*stored);
        if (!last)
            return Refuse(s, CertificateNumberFailure::Damaged,
                          QStringLiteral("The last certificate number stored can not be read."));
        if (*last == std::numeric_limits<int32_t>::max())
            return Refuse(s, CertificateNumberFailure::Exhausted,
                          QStringLiteral("The certificate numbers are used up."));
        next = *last + 1;
    }
    if (!shell::EncodeDataLines(s, {CertificateNumberText(next)}, kCertificateNumberFileName))
        return {{}, CertificateNumberFailure::Codec};
    const auto readBack = FirstLine(s);
    if (!readBack) return {{}, CertificateNumberFailure::Codec};
    return {*readBack, CertificateNumberFailure::None};
}

}  // namespace orv::adjustments
