/*
 * Implements the program's number rules: whole-number rounding with halves to even, checked
 * conversions and divisions, pattern, time and general text, and C-locale parsing. Failures go
 * through Fail, except in ParseNumber and LeadingValue, which report bad text as nothing or 0.
 * FormatPattern builds on ToDecimalText, which fixes the value to 15 significant digits before any
 * rounding, so its rounding works on decimal digits rather than on the binary value.
 */
#include "foundation/numbers.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/run_status.h"

namespace orv::numbers {

namespace {

// Rounds halves to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. The rounding mode is switched
// only when it differs and is put back afterwards, so the caller's floating-point state is
// unchanged.
double WholeHalfEven(double v) {
    if (!std::isfinite(v)) Fail("number is not finite");
    // nearbyint honours the current rounding mode, which is round-to-nearest-even unless someone changed it.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    if (saved != FE_TONEAREST) std::fesetround(saved);
    return r;
}

// The value's decimal form with 15 significant digits: digits "d1..d15" and the power of ten of d1.
struct DecimalText {
    std::string digits;  // exactly 15 digits, d1 != '0' unless the value is zero
    int exponent = 0;    // value = d1.d2d3... * 10^exponent
};

DecimalText ToDecimalText(double magnitude) {
    // to_chars, unlike printf, never follows the user's locale.
    char buf[64];
    // Precision 14 in scientific form gives one digit before the point and 14 after, 15 in all.
    // For example, 1234.5 becomes "1.23450000000000e+03", giving digits "123450000000000" and
    // exponent 3.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    DecimalText t;
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') t.digits.push_back(s[i]);
    // stoi reads the signed exponent text: "+03" as 3, "-05" as -5.
    t.exponent = std::stoi(s.substr(e + 1));
    return t;
}

}  // namespace

int16_t ToInt16(double v) {
    const double r = WholeHalfEven(v);
    // The range test is on the rounded value: 32767.5 rounds to 32768 and fails, while -32768.5
    // rounds to -32768 and passes.
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
        Fail("overflow: value out of 16-bit range");
    return static_cast<int16_t>(r);
}

int32_t ToInt32(double v) {
    const double r = WholeHalfEven(v);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        Fail("overflow: value out of 32-bit range");
    return static_cast<int32_t>(r);
}

double RoundTo(double v, int decimals) {
    if (!std::isfinite(v)) Fail("number is not finite");
    const double scale = std::pow(10.0, decimals);
    const double scaled = v * scale;
    // When scaling overflows, for very large values or many decimals, the value is returned
    // unrounded instead of failing. For example, 0.125 with 2 decimals scales to 12.5, rounds to
    // 12 and gives 0.12.
    if (!std::isfinite(scaled)) return v;
    return WholeHalfEven(scaled) / scale;
}

int32_t CheckedDiv(int32_t a, int32_t b) {
    if (b == 0) Fail("division by zero");
    // The lowest int32 divided by -1 has no int32 result, so that case fails too.
    if (a == std::numeric_limits<int32_t>::min() && b == -1) Fail("overflow in division");
    return a / b;
}

double CheckedDivide(double a, double b) {
    if (b == 0.0) Fail("division by zero");
    const double r = a / b;
    // Catches overflow such as 1e308 / 1e-10.
    if (!std::isfinite(r)) Fail("division result is not finite");
    return r;
}

QString FormatPattern(double v, const QString& pattern) {
    if (!std::isfinite(v)) Fail("number is not finite");
    const int point = pattern.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1);
    // Every '0' before the point forces one integer digit, wherever it stands: "00.00" forces two.
    const int minInt = static_cast<int>(intPattern.count(QLatin1Char('0')));
    int decimals = 0, minFrac = 0;
    // Both placeholders count towards the decimals, and minFrac is the position of the last '0'.
    // So "0.#0" rounds to 2 decimals and keeps both, while "#.##" rounds to 2 and keeps none when
    // they are zero.
    for (QChar c : fracPattern) {
        if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            ++decimals;
            if (c == QLatin1Char('0')) minFrac = decimals;
        }
    }

    // Integer and fraction digits of |v| from its 15-significant-digit text, then rounded half away from zero.
    std::string intDigits, fracDigits;
    if (v != 0.0) {
        const DecimalText t = ToDecimalText(std::fabs(v));
        const int intCount = t.exponent + 1;  // digits before the point (may be <= 0)
        if (intCount > 0) {
            // A value with more than 15 digits before the point gets zeros past the 15th
            // significant digit.
            for (int i = 0; i < intCount; ++i) intDigits.push_back(i < 15 ? t.digits[i] : '0');
            for (int i = intCount; i < 15; ++i) fracDigits.push_back(t.digits[i]);
        } else {
            // Below 1, the fraction starts with the zeros the exponent implies. For 0.00123 the
            // exponent is -3 and intCount is -2, so two zeros followed by "123..." give
            // "00123...".
            fracDigits.assign(static_cast<size_t>(-intCount), '0');
            fracDigits += t.digits;
        }
    }
    if (intDigits.empty()) intDigits = "0";
    // Only the first dropped digit decides, and it is taken from the magnitude, so halves go away
    // from zero. For example, 2.345 with "#.##" keeps "34" and the '5' rounds it to 2.35; -2.345
    // gives -2.35.
    const bool roundUp = static_cast<int>(fracDigits.size()) > decimals && fracDigits[decimals] >= '5';
    fracDigits.resize(static_cast<size_t>(decimals), '0');
    // The carry runs through the joined digits. For example, 9.96 with "#.#" keeps "99", which
    // becomes "100" and is split back into "10" and "0".
    if (roundUp) {
        std::string all = intDigits + fracDigits;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[i] == '9') all[i--] = '0';
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[i];
        intDigits = all.substr(0, all.size() - static_cast<size_t>(decimals));
        fracDigits = all.substr(all.size() - static_cast<size_t>(decimals));
    }

    // A value that rounds to zero gets no minus sign: -0.004 with "0.00" gives "0.00".
    const bool allZero = intDigits.find_first_not_of('0') == std::string::npos &&
                         fracDigits.find_first_not_of('0') == std::string::npos;
    // Strip leading zeros of the integer part down to the pattern's forced digits.
    size_t firstNonZero = intDigits.find_first_not_of('0');
    // A zero integer part shows no digit unless the pattern forces one: 0.5 gives ".5" with "#.##"
    // and "0.5" with "0.##".
    std::string intShown = firstNonZero == std::string::npos ? std::string() : intDigits.substr(firstNonZero);
    while (static_cast<int>(intShown.size()) < minInt) intShown.insert(intShown.begin(), '0');
    // Fraction digits beyond the last forced '0' are dropped when zero.
    while (static_cast<int>(fracDigits.size()) > minFrac && !fracDigits.empty() && fracDigits.back() == '0')
        fracDigits.pop_back();

    std::string out;
    if (v < 0 && !allZero) out.push_back('-');
    out += intShown;
    // The point is written whenever the pattern has one, even with no fraction digits left: 10
    // with "#.##" gives "10.".
    if (point >= 0) {
        out.push_back('.');
        out += fracDigits;
    }
    return QString::fromStdString(out);
}

QString FormatTime(int hours, int minutes, int seconds, const QString& separator) {
    // Numbers are padded to two digits but never cut: 123 stays "123".
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(hours) + separator + two(minutes) + separator + two(seconds);
}

QString GeneralText(double v) {
    if (!std::isfinite(v)) Fail("number is not finite");
    // Both 0.0 and -0.0 give "0".
    if (v == 0.0) return QStringLiteral("0");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    const auto e = s.find('e');
    if (e == std::string::npos) return QString::fromStdString(s);
    // "1e-05" -> "1E-05", "1.5e+16" -> "1.5E+16"
    std::string mantissa = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    // The exponent keeps at least two digits and loses leading zeros beyond that, so "1e-05" stays
    // "1E-05" and "1e+100" gives "1E+100".
    const char sign = exp[0];
    std::string expDigits = exp.substr(1);
    while (expDigits.size() > 2 && expDigits[0] == '0') expDigits.erase(expDigits.begin());
    while (expDigits.size() < 2) expDigits.insert(expDigits.begin(), '0');
    return QString::fromStdString(mantissa + "E" + sign + expDigits);
}

QString PaddedText(double v) {
    const QString t = GeneralText(v);
    // -0.0 is not below zero, so it gets the blank: " 0".
    return v < 0 ? t : QStringLiteral(" ") + t;
}

std::optional<double> ParseNumber(const QString& text) {
    // Characters outside Latin-1 become '?', which then fails the checks below.
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty()) return std::nullopt;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    bool negative = false;
    // The sign is handled here because from_chars accepts a leading '-' only, not '+'.
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    // A digit or point must follow the sign, so "inf", "nan" and a second sign are refused.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // The whole text must be consumed, so "1,5" or "12cm" gives nothing; out-of-range text such as
    // "1e999" fails through ec.
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

double ParseNumberOrFail(const QString& text) {
    const auto v = ParseNumber(text);
    if (!v) Fail("not a number: " + text.toStdString());
    return *v;
}

// Reads blanks and tabs, an optional sign, then digits with at most one point and no exponent. For
// example, "  12.5cm" gives 12.5, "1.2.3" gives 1.2, and "-.x" has no digit and gives 0.
double LeadingValue(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    int i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    int j = i;
    if (j < bytes.size() && (bytes[j] == '+' || bytes[j] == '-')) ++j;
    bool seenPoint = false, seenDigit = false;
    while (j < bytes.size()) {
        const char c = bytes[j];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        ++j;
    }
    if (!seenDigit) return 0.0;
    const auto v = ParseNumber(QString::fromLatin1(bytes.mid(i, j - i)));
    return v.value_or(0.0);
}

}  // namespace orv::numbers
