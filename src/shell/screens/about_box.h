#pragma once

#include <QString>
#include <QUrl>

#include "shell/services.h"

namespace orv::platform {
class SettingsStore;
}

namespace orv::shell::screens {

// The subject that every support mail link carries.
inline const QString kSupportSubject = QStringLiteral("Orvalis Questions/Support");

// "mailto:" + the address + "?subject=Orvalis Questions/Support", encoded; the address is a setting of the
// deployment and stays one address, whatever it holds.
inline QUrl SupportMailUrl(const QString& address) {
    return MailToAddress(address, kSupportSubject);
}

// What the about box shows: settings of the deployment, with plainly made-up values where none is set.
struct AboutText {
    QString title = QStringLiteral("Orvalis         v3.0.9");
    QString makerLine1;
    QString makerLine2;
    QString email1;
    QString email2;
    QString telephone;
    QString web1;
    QString web2;
};

// The about box's texts; the support address and telephone come from the support contact settings.
AboutText ReadAboutText(platform::SettingsStore* store);

}  // namespace orv::shell::screens
