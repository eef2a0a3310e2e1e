#pragma once

// Message boxes of the picture sources, through the session's prompter. Without a prompter nothing is shown and
// every question is answered No, so nothing is lost.

#include <QString>
#include <QStringList>

#include "platform/prompter.h"
#include "shell/image_sources.h"

namespace orv::shell {

inline void Tell(SourceContext& ctx, const QString& title, const QStringList& lines, platform::PromptIcon icon) {
    if (auto* p = ctx.session.services.prompter) p->show(title, lines, icon, platform::PromptButtons::OK);
}

// A Yes/No question without an icon.
inline platform::PromptAnswer Ask(SourceContext& ctx, const QString& title, const QStringList& lines) {
    auto* p = ctx.session.services.prompter;
    return p ? p->show(title, lines, platform::PromptIcon::None, platform::PromptButtons::YesNo)
             : platform::PromptAnswer::No;
}

}  // namespace orv::shell
