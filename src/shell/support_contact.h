#pragma once

#include <QString>
#include <QStringList>

namespace orv::platform {
class SettingsStore;
}

namespace orv::shell {

// The maker's contact data that error boxes and the about box show. Each item is a setting of the deployment,
// kept in the settings store under kSupportKey; a missing setting gives the placeholder value.
struct SupportContact {
    QString company;
    QString street;
    QString townAndTelephone;  // town with postal code, then the telephone number
    QString email;             // support e-mail address
    QString telephone;

    // The lines appended after "Please contact:": company, street, town with telephone, "Email: " and the address.
    QStringList lines() const;
    // The one support line of a coded error box: e-mail address and telephone number.
    QString supportLine() const;
};

inline const QString kSupportKey = QStringLiteral("Software\\Orvalis3\\Support\\");

// Reads the contact data. A missing setting gives its placeholder, which is stored so that the entry can be found
// and filled in; an empty one gives the placeholder. A null store gives all placeholders.
SupportContact ReadSupportContact(platform::SettingsStore* store);

// The placeholders: plainly not real contact data.
SupportContact PlaceholderSupportContact();

}  // namespace orv::shell
