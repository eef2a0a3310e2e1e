/*
 * Builds the maker's contact data for error and about boxes: it starts from placeholders and
 * replaces each field with a non-blank value read from the settings store under kSupportKey. A
 * setting that is absent gets its placeholder written back to the store.
 */
#include "shell/support_contact.h"

#include "platform/settings_store.h"

namespace orv::shell {

SupportContact PlaceholderSupportContact() {
    SupportContact c;
    c.company = QStringLiteral("Halvern Stamp Software");
    c.street = QStringLiteral("(street address not configured)");
    c.townAndTelephone = QStringLiteral("(town and postal code not configured)  Tel: (not configured)");
    c.email = QStringLiteral("support@example.invalid");
    c.telephone = QStringLiteral("(not configured)");
    return c;
}

QStringList SupportContact::lines() const {
    return {company, street, townAndTelephone, QStringLiteral("Email: ") + email};
}

QString SupportContact::supportLine() const {
    return QStringLiteral("Email: %1  Tel: %2").arg(email, telephone);
}

SupportContact ReadSupportContact(platform::SettingsStore* store) {
    SupportContact c = PlaceholderSupportContact();
    if (!store) return c;
    const auto take = [&](const char* name, QString& field) {
        const QString valueName = QString::fromLatin1(name);
        const auto v = store->read(kSupportKey, valueName);
        // A value of only spaces trims to empty but is present, so neither branch runs: the field
        // keeps its placeholder and nothing is rewritten. Only an absent setting is written back.
        if (v && !v->trimmed().isEmpty())
            field = *v;
        else if (!v)
            store->write(kSupportKey, valueName, field);  // so that the deployment finds the entry to fill in
    };
    take("Company", c.company);
    take("Street", c.street);
    take("TownAndTelephone", c.townAndTelephone);
    take("Email", c.email);
    take("Telephone", c.telephone);
    return c;
}

}  // namespace orv::shell
