/*
 * Asks for a save path with an overwrite check, then writes the picture as JPEG or 24-bit BMP. The
 * format follows the chosen suffix, not the filter. Returns the written path, or the empty text
 * when there is no chooser, the user cancels, or the write fails. A failed write is reported in a
 * critical box.
 */
#include "shell/picture_save.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/bmp_file.h"
#include "platform/file_chooser.h"
#include "platform/image_file.h"
#include "platform/prompter.h"
#include "shell/services.h"
#include "shell/session.h"

namespace orv::shell {

QString SaveImageWithDialog(Session& session, const QImage& picture, const QString& filter, Dpi dpi) {
    auto* chooser = session.services.fileChooser;
    if (!chooser) return {};
    platform::FileDialogRequest r;
    r.title = QStringLiteral("Save Image");
    r.initialFolder = DialogStartFolder(session);
    r.filter = filter;
    r.mustExist = false;
    r.confirmOverwrite = true;
    const auto path = chooser->saveFile(r);
    if (!path || path->isEmpty()) return {};

    // The suffix alone picks JPEG ("jpg" or "jpeg", any case). Every other suffix writes a BMP.
    const QString suffix = QFileInfo(*path).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    QString error;
    const bool written =
        jpeg ? platform::WriteJpeg(picture, *path, std::max(0, int(dpi.X)), std::max(0, int(dpi.Y)), &error)
             : platform::WriteBmp24(picture, *path, dpi.X > 0 ? platform::PixelsPerMetre(dpi.X) : 0,
                                    dpi.Y > 0 ? platform::PixelsPerMetre(dpi.Y) : 0, &error);
    if (written) return *path;
    if (auto* p = session.services.prompter)
        p->critical(kImageNotSavedTitle, {QStringLiteral("This Image can not be saved!"), *path, error});
    return {};
}

}  // namespace orv::shell
