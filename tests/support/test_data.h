#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <iostream>

// ORV_SOURCE_DIR: the source tree, given to every test executable by tests/CMakeLists.txt.
namespace orv::testing {

// The folder of the real stamp photographs: the environment variable ORV_STAMP_PHOTOS when set, otherwise
// shared/testdata/stamps beside the source tree. The photographs are only read from there, never copied into the
// repository; a test skips when its photograph is missing. Tests find them through StampPhoto and StampPhotoNames.
inline QString StampPhotosFolder() {
    const QString chosen = qEnvironmentVariable("ORV_STAMP_PHOTOS");
    return QDir::cleanPath(chosen.isEmpty() ? QStringLiteral(ORV_SOURCE_DIR "/../shared/testdata/stamps") : chosen);
}

// A clone without the photographs skips their tests: the test program's output says so once, with the folder
// where they were looked for and how to point at another.
inline void SayOnceWhereStampPhotosWereLookedFor() {
    static bool said = false;
    if (said) return;
    said = true;
    const bool chosen = !qEnvironmentVariableIsEmpty("ORV_STAMP_PHOTOS");
    std::cout << "note: the real stamp photographs are not in " << StampPhotosFolder().toStdString()
              << (chosen ? " (named by ORV_STAMP_PHOTOS)" : "")
              << "; the tests that read them are skipped. Set ORV_STAMP_PHOTOS to the folder that holds them."
              << std::endl;
}

// The path of the real photograph `name`, or the empty text when it is missing (its test skips).
inline QString StampPhoto(const QString& name) {
    const QString path = QDir(StampPhotosFolder()).filePath(name);
    if (QFileInfo(path).isFile()) return path;
    SayOnceWhereStampPhotosWereLookedFor();
    return {};
}

// The names of all real photographs (JPEG and BMP files) in their folder; none when it holds none.
inline QStringList StampPhotoNames() {
    const QStringList names = QDir(StampPhotosFolder()).entryList({"*.jpg", "*.bmp"}, QDir::Files, QDir::Name);
    if (names.isEmpty()) SayOnceWhereStampPhotosWereLookedFor();
    return names;
}

// The sanitizer build, where the largest pictures take too long: their cases run in the normal build only.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// A file of the test data kept in the repository, by its path below tests/ ("real_photos/reference.json").
inline QString TestDataFile(const QString& relativePath) {
    return QDir(QStringLiteral(ORV_SOURCE_DIR "/tests")).filePath(relativePath);
}

}  // namespace orv::testing
