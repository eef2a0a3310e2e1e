/*
 * Gives the name of each prompt icon, button set and answer as text, for test messages and logs.
 */
#include "platform/prompter.h"

namespace orv::platform {

QString ToString(PromptIcon icon) {
    // Each switch lists every enumerator without a default, so the compiler can warn when one is
    // added.
    switch (icon) {
        case PromptIcon::None: return QStringLiteral("None");
        case PromptIcon::Information: return QStringLiteral("Information");
        case PromptIcon::Critical: return QStringLiteral("Critical");
        case PromptIcon::Question: return QStringLiteral("Question");
        case PromptIcon::Exclamation: return QStringLiteral("Exclamation");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it yields an empty
    // string.
    return {};
}

QString ToString(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::OK: return QStringLiteral("OK");
        case PromptButtons::OKCancel: return QStringLiteral("OKCancel");
        case PromptButtons::YesNo: return QStringLiteral("YesNo");
        case PromptButtons::YesNoCancel: return QStringLiteral("YesNoCancel");
    }
    return {};
}

QString ToString(PromptAnswer answer) {
    switch (answer) {
        case PromptAnswer::OK: return QStringLiteral("OK");
        case PromptAnswer::Cancel: return QStringLiteral("Cancel");
        case PromptAnswer::Yes: return QStringLiteral("Yes");
        case PromptAnswer::No: return QStringLiteral("No");
    }
    return {};
}

}  // namespace orv::platform
