/*
 * Builds the time-stamped names and the folder for the pictures saved automatically at the finish,
 * writes them as 24-bit BMP files, and shows the boxes about failed saves or a missing preferences
 * folder. SaveRunPictures takes its folder from AutoSaveFolder, writes each picture through
 * SaveOne and collects every outcome in one SaveResult. ReportSaveFailure and
 * ReportSaveFolderMissing then read that result. The missing-folder box remembers in the grading
 * state the folder it last reported.
 */
#include "grading/picture_saving.h"

#include <QDir>

#include "platform/bmp_file.h"
#include "platform/prompter.h"
#include "shell/services.h"
#include "shell/session.h"

namespace orv::grading {

QString PictureTimeStamp(const QString& imageName, const QDateTime& when) {
    const QString name = imageName.trimmed();
    // Only the text before the first dot is kept: "a.b.jpg" gives "a", a name without a dot is
    // kept whole, and ".jpg" gives an empty base.
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    const QDate d = when.date();
    const QTime t = when.time();
    // The date parts come from QString::number and so have no leading zeros, while "HH mm ss"
    // always pads each time part to two digits.
    return base + QLatin1Char('-') + QString::number(d.month()) + QLatin1Char('-') + QString::number(d.day()) +
           QLatin1Char('-') + QString::number(d.year()) + QStringLiteral(" (") +
           t.toString(QStringLiteral("HH mm ss")) + QLatin1Char(')');
}

QString AutoSaveFolder(const Session& session) {
    if (const QString chosen = shell::UsableDefaultImageFolder(session); !chosen.isEmpty())
        return QDir::cleanPath(chosen);
    const QString userData = session.paths.userDataFolder();
    QDir().mkpath(userData);
    return QDir::cleanPath(userData);
}

namespace {

// The resolution the saved picture carries: the one the picture itself knows, else none.
void SaveOne(const QImage& picture, const QString& path, SaveResult& result) {
    QString error;
    // A picture that reports no positive dots per metre gets 0, so no resolution is written for
    // that axis.
    const int32_t ppmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 0;
    const int32_t ppmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 0;
    if (platform::WriteBmp24(picture, path, ppmX, ppmY, &error))
        result.written << path;
    else
        result.failed << path + QStringLiteral(" : ") + error;
}

}  // namespace

SaveResult SaveRunPictures(Session& session, const QString& stamp) {
    SaveResult result;
    const auto& prefs = session.shell.prefs;
    // With neither preference set, no folder is looked up or created and the empty result counts
    // as ok().
    if (!prefs.AutoSaveSourceImage && !prefs.AutoSaveMarkUpImage) return result;
    const QDir folder(AutoSaveFolder(session));
    // AutoSaveFolder falls back to "UserData" without saying so, so the preference is checked here
    // as well and recorded for ReportSaveFolderMissing.
    if (!prefs.DefaultImageFolder.isEmpty() && shell::UsableDefaultImageFolder(session).isEmpty())
        result.missingFolder = prefs.DefaultImageFolder;
    if (prefs.AutoSaveSourceImage)
        SaveOne(session.workspace.picTemp.picture(), folder.filePath(QStringLiteral("Source-") + stamp + ".bmp"),
                result);
    if (prefs.AutoSaveMarkUpImage)
        SaveOne(session.workspace.picImage.surface(), folder.filePath(QStringLiteral("MarkUp-") + stamp + ".bmp"),
                result);
    return result;
}

void ReportSaveFailure(Session& session, const SaveResult& result) {
    // Nothing is shown when every write succeeded or when no prompter is attached.
    if (result.ok() || !session.services.prompter) return;
    QStringList lines{QStringLiteral("The graded picture could not be saved automatically:")};
    lines << result.failed;
    lines << QStringLiteral("The grading itself is kept; check the folder in Preferences.");
    session.services.prompter->exclamation(kSaveFailedTitle, lines);
}

QStringList SaveFolderMissingLines(const QString& missingFolder, const QString& savedFolder) {
    return {QStringLiteral("The Default Image Directory \"") + QDir::toNativeSeparators(missingFolder) +
                QStringLiteral("\" of the Preferences was not found."),
            QStringLiteral("Graded pictures are saved in \"") + QDir::toNativeSeparators(savedFolder) +
                QStringLiteral("\" instead."),
            QStringLiteral("Choose another folder in Edit > Preferences, or make this one available again.")};
}

void ReportSaveFolderMissing(Session& session, const SaveResult& result) {
    // The folder is told only once while it stays the last one reported; a different missing
    // folder replaces it, so it will be told again.
    if (result.missingFolder.isEmpty() || result.missingFolder == session.grading.toldMissingImageFolder) return;
    // The folder is stored before the prompter check, so it counts as told even when no box can be
    // shown.
    session.grading.toldMissingImageFolder = result.missingFolder;
    if (session.services.prompter)
        session.services.prompter->information(
            kSaveFolderMissingTitle,
            SaveFolderMissingLines(result.missingFolder, QDir::cleanPath(session.paths.userDataFolder())));
}

}  // namespace orv::grading
