/*
 * Fills the about box from the support contact settings, with the maker's second line, the second
 * mail address and both web addresses fixed in code.
 */
#include "shell/screens/about_box.h"

#include "shell/support_contact.h"

namespace orv::shell::screens {

AboutText ReadAboutText(platform::SettingsStore* store) {
    const SupportContact contact = ReadSupportContact(store);
    AboutText t;
    t.makerLine1 = contact.company;
    t.makerLine2 = QStringLiteral("Stamp centering and grading from pictures");
    t.email1 = contact.email;
    t.email2 = QStringLiteral("info@orvalis.example");
    // The "Tel: " prefix is added even when the telephone setting is empty.
    t.telephone = QStringLiteral("Tel: ") + contact.telephone;
    t.web1 = QStringLiteral("https://www.orvalis.example");
    t.web2 = QStringLiteral("https://support.orvalis.example");
    return t;
}

}  // namespace orv::shell::screens
