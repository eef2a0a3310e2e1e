#pragma once

#include <QImage>
#include <QString>

#include "shell/image_sources_state.h"

namespace orv {
struct Session;
}

namespace orv::shell {

// A picture saved under a name the user chose (the File menu's and the tool box's saves): the "Save Image" dialog
// with the default image folder and the question before an existing file is replaced, then the write. A name ending
// in ".jpg" or ".jpeg" (any letter case) gets JPEG data, any other name BMP data. The file carries `dpi` (the
// resolution of the file the picture came from) when it is known, else none. Cancel writes nothing and says nothing; a write that fails is reported in the box
// "Image Not Saved". Returns the path written, or an empty text.
QString SaveImageWithDialog(Session& session, const QImage& picture, const QString& filter, Dpi dpi);

inline const QString kImageNotSavedTitle = QStringLiteral("Image Not Saved");

}  // namespace orv::shell
