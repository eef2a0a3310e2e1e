#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The finder's point files: text files in the point-file folder, one record per CRLF line, whole numbers separated
// by commas without blanks, each written anew.
namespace orv::finder {

// Writes the records (creating or emptying the file). A file that cannot be written is a StepFailure.
void WriteRecords(const QString& path, const QStringList& lines);
// A record of whole numbers: "12,38,45".
QString Record(std::initializer_list<int> values);
// The lines of a file, without their line ends; no entry after the last line end. A missing file is a StepFailure;
// something else in its place (a FIFO, a device, a folder), read through ReadWorkFile, a FileReadFailure.
QStringList ReadRecords(const QString& path);
// The fields of a record, split at every comma.
inline QStringList FieldsOf(const QString& line) {
    return line.split(QLatin1Char(','));
}
// A field as a 16-bit whole number: blanks around it ignored, halves to even; not a number or out of range fails.
int16_t Field16(const QString& field);
// A field as a double; not a number fails.
double FieldValue(const QString& field);
// The record's fields, failing when it has fewer than `count`.
QStringList FieldsAtLeast(const QString& line, int count);

}  // namespace orv::finder
