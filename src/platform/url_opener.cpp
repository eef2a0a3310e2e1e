/*
 * Opens a URL through QDesktopServices and returns whether the desktop accepted it.
 */
#include "platform/url_opener.h"

#include <QDesktopServices>

namespace orv::platform {

bool DesktopUrlOpener::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace orv::platform
