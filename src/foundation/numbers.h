#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The program's number rules. Every number text is written and parsed in the C locale ("." decimal point, no
// thousands separator), whatever the user's locale.
namespace orv::numbers {

// Whole number with halves to the even neighbour (2.5 -> 2, 3.5 -> 4); throws StepFailure when the result lies
// outside the 16-bit or 32-bit range, or the value is not a number.
int16_t ToInt16(double v);
int32_t ToInt32(double v);

// Round to n decimals with halves to the even neighbour, on the binary value (Round(0.125, 2) = 0.12).
double RoundTo(double v, int decimals);

// Integer division and modulus that fail on a zero divisor instead of being undefined.
int32_t CheckedDiv(int32_t a, int32_t b);
double CheckedDivide(double a, double b);

// Format pattern such as "#.##", "#.###", "###.0", "0.#0", "00.00", "0": rounds the value's 15-significant-digit
// decimal text to the pattern's decimals, halves away from zero. '0' placeholders force a digit, '#' are optional;
// fraction digits are shown up to the last '0' placeholder and trailing zeros beyond it are dropped.
QString FormatPattern(double v, const QString& pattern);

// Time of day "hh mm ss" and similar: two-digit hours, minutes and seconds.
QString FormatTime(int hours, int minutes, int seconds, const QString& separator = QStringLiteral(" "));

// The general text of a number: shortest text with at most 15 significant digits, "." decimal point, no trailing
// zeros, leading zero kept (0.5 -> "0.5", 100*0.89 -> "89"). Very large or small values use "1E-05" / "1E+16".
QString GeneralText(double v);

// The padded form: the general text with one leading blank for a non-negative number (" 40", "-3").
QString PaddedText(double v);

// C-locale parsing. Empty, blank or foreign text (a comma decimal, trailing letters) gives nothing.
std::optional<double> ParseNumber(const QString& text);
// As ParseNumber, but a failure is a StepFailure.
double ParseNumberOrFail(const QString& text);

// Leading-number parse: reads the longest numeric prefix after blanks, 0 when none.
double LeadingValue(const QString& text);

}  // namespace orv::numbers
