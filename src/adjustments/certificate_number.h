#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace orv {
struct Session;
}

// The certificate counter "CertificateNumber.txt": one line, the number of the last certificate issued as seven
// digits with leading zeros, kept encoded through the codec.
namespace orv::adjustments {

inline const QString kCertificateNumberFileName = QStringLiteral("CertificateNumber.txt");

// n in decimal, zeros in front up to seven characters ("0000055"); a longer number keeps all its digits.
QString CertificateNumberText(int32_t n);

// The stored line as a number: decimal digits only (blanks around them allowed), at most 2147483647.
std::optional<int32_t> ParseCertificateNumber(const QString& line);

enum class CertificateNumberFailure {
    None,
    Codec,      // there is no codec, or the counter could not be stored: the codec's box was shown, ErrorFlag set
    Damaged,    // the stored file does not decode, holds no certificate number, or is no file: the box naming it was
                // shown
    Exhausted,  // the stored number is the last one there is: a box was shown
};

struct IssuedCertificateNumber {
    QString number;  // as read back from the stored file; empty on failure
    CertificateNumberFailure failure = CertificateNumberFailure::None;
};

// Issues the next certificate number: "0000001" when there is no counter yet, else the stored number plus one. The
// new number is stored (atomically, so a crash never issues a number twice) and read back. On any failure nothing
// is issued.
IssuedCertificateNumber IssueCertificateNumber(Session& session);

inline const QString kCertificateNumberTitle = QStringLiteral("Certificate Number");
// The box for a damaged counter in `folder`, before the support lines: which file, that nothing was issued, where
// it is and what to do.
QStringList DamagedCounterLines(const QString& folder);
// The same where something other than a file stands in the counter's place (a folder, a FIFO, a device, a link to
// one): `inPlace` says what ("a pipe (FIFO) is in its place"), and what to do is to move it away and put the counter
// back.
QStringList CounterNotAFileLines(const QString& folder, const QString& inPlace);

}  // namespace orv::adjustments
