#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orv {
struct Session;
}

namespace orv::grading {

// The time stamp of the automatically saved pictures: the part of the name before its first ".", then
// "-month-day-year (hh mm ss)" without leading zeros in the date. " my.stamp.jpg " trimmed on 2022-03-07 09:05:01
// gives "my-3-7-2022 (09 05 01)".
QString PictureTimeStamp(const QString& imageName, const QDateTime& when);

// The folder the finish saves into: the preferences' folder when it is set and exists, otherwise "UserData" of the
// program folder (created when missing). A folder stored without a final separator still gets the files inside it.
QString AutoSaveFolder(const Session& session);

struct SaveResult {
    QStringList written;  // full paths
    QStringList failed;   // full paths that could not be written, with the reason after " : "
    // The Default Image Directory of the preferences when it is set but names no folder, so that the pictures went
    // to "UserData" instead; empty otherwise.
    QString missingFolder;
    bool ok() const { return failed.isEmpty(); }
};

// The finish's automatic saving for the time stamp: "Source-" + stamp + ".bmp" from picTemp when the preferences
// ask for it, then "MarkUp-" + stamp + ".bmp" from picImage. A picture that cannot be written is listed in
// `failed`; the other one is still tried. Existing files are replaced.
SaveResult SaveRunPictures(Session& session, const QString& stamp);

// The box that reports failed saves; the graded result stays on screen.
void ReportSaveFailure(Session& session, const SaveResult& result);

// The box that says, the first time in a session for that folder, that the Default Image Directory was not found
// and the pictures were saved in "UserData" instead (a folder renamed or a disk not mounted would otherwise fill
// "UserData" unnoticed).
void ReportSaveFolderMissing(Session& session, const SaveResult& result);
QStringList SaveFolderMissingLines(const QString& missingFolder, const QString& savedFolder);

inline const QString kSaveFailedTitle = QStringLiteral("Picture Not Saved");
inline const QString kSaveFolderMissingTitle = QStringLiteral("Default Image Directory Not Found");

}  // namespace orv::grading
