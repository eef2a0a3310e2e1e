#include "adjustments/certificate_number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include "platform/data_codec.h"
#include "platform/prompter.h"
#include "platform/stored_file.h"
#include "shell/data_files.h"
#include "shell/session.h"
#include "shell/support_contact.h"

namespace orv::adjustments {

namespace {

IssuedCertificateNumber Refuse(Session& s, CertificateNumberFailure failure, const QStringList& first) {
    if (s.services.prompter) {
        QStringList lines = first;
        lines << shell::ReadSupportContact(s.services.settings).lines();
        s.services.prompter->critical(kCertificateNumberTitle, lines);
    }
    return {{}, failure};
}

// A counter that cannot be read must not be guessed at or started again: either could issue a number twice. The
// user is told which file it is, what stands in its place when that is no file, where, and how to go on; the rest of
// the program is not touched.
IssuedCertificateNumber RefuseDamaged(Session& s) {
    const QString path = s.paths.file(kCertificateNumberFileName);
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const platform::StoredFile found = platform::ReadStoredFile(path);
    if (found.somethingElseInPlace())
        return Refuse(s, CertificateNumberFailure::Damaged, CounterNotAFileLines(folder, found.reason()));
    return Refuse(s, CertificateNumberFailure::Damaged, DamagedCounterLines(folder));
}

std::optional<QString> FirstLine(Session& s) {
    const auto plain = shell::DecodeDataFile(s, kCertificateNumberFileName);
    if (!plain) return std::nullopt;
    return shell::SplitDataLines(*plain).value(0);
}

}  // namespace

QStringList DamagedCounterLines(const QString& folder) {
    return {QStringLiteral("The certificate counter \"") + kCertificateNumberFileName +
                QStringLiteral("\" is damaged: the number of the last certificate can not be read."),
            QStringLiteral("No certificate was issued, so that no number is given twice."),
            QStringLiteral("Folder: ") + folder,
            QStringLiteral("Put back a copy of the file from a backup, then print the certificate again; or contact:")};
}

QStringList CounterNotAFileLines(const QString& folder, const QString& inPlace) {
    return {QStringLiteral("The certificate counter \"") + kCertificateNumberFileName +
                QStringLiteral("\" can not be read: ") + inPlace + QLatin1Char('.'),
            QStringLiteral("No certificate was issued, so that no number is given twice."),
            QStringLiteral("Folder: ") + folder,
            QStringLiteral("Move it out of that folder and put back a copy of \"") + kCertificateNumberFileName +
                QStringLiteral("\" from a backup, then print the certificate again; or contact:")};
}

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
    const QString path = s.paths.file(kCertificateNumberFileName);
    // A link that leads nowhere (to a counter on a drive that is not there) is a counter that cannot be read, not
    // none: starting the numbers again would give them twice.
    if (QFile::exists(path) || QFileInfo(path).isSymLink()) {
        if (!s.services.codec) {
            shell::DecodeDataFile(s, kCertificateNumberFileName);  // says there is no codec
            return {{}, CertificateNumberFailure::Codec};
        }
        const auto plain = s.services.codec->decodeFile(path);
        const auto last = plain ? ParseCertificateNumber(shell::SplitDataLines(*plain).value(0)) : std::nullopt;
        if (!last) return RefuseDamaged(s);
        if (*last == std::numeric_limits<int32_t>::max())
            return Refuse(s, CertificateNumberFailure::Exhausted,
                          {QStringLiteral("The certificate numbers are used up."),
                           QStringLiteral("No certificate was issued. Please contact:")});
        next = *last + 1;
    }
    if (!shell::EncodeDataLines(s, {CertificateNumberText(next)}, kCertificateNumberFileName))
        return {{}, CertificateNumberFailure::Codec};
    const auto readBack = FirstLine(s);
    if (!readBack) return {{}, CertificateNumberFailure::Codec};
    return {*readBack, CertificateNumberFailure::None};
}

}  // namespace orv::adjustments
