#pragma once

#include <QDir>
#include <QString>

// ORV_SOURCE_DIR: the source tree, given to every test executable by tests/CMakeLists.txt.
namespace orv::testing {

// The folder of the real stamp photographs: the environment variable ORV_STAMP_PHOTOS when set, otherwise
// shared/testdata/stamps beside the source tree. The photographs are only read from there, never copied into the
// repository; a test skips when its photograph is missing.
inline QString StampPhotosFolder() {
    const QString chosen = qEnvironmentVariable("ORV_STAMP_PHOTOS");
    return QDir::cleanPath(chosen.isEmpty() ? QStringLiteral(ORV_SOURCE_DIR "/../shared/testdata/stamps") : chosen);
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
