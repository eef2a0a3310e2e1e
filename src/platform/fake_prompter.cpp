/*
 * Test prompter that records each box shown and answers from a queue of scripted answers, falling
 * back to a default chosen by the box's buttons.
 */
#include "platform/fake_prompter.h"

namespace orv::platform {

QStringList FakePrompter::titles() const {
    QStringList out;
    for (const PromptBox& b : boxes_) out << b.title;
    return out;
}

PromptAnswer FakePrompter::present(const PromptBox& box) {
    // Recorded before answering, so boxes with scripted and default answers alike appear in
    // boxes().
    boxes_.push_back(box);
    if (!answers_.empty()) {
        const PromptAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    switch (box.buttons) {
        case PromptButtons::OK:
        case PromptButtons::OKCancel: return PromptAnswer::OK;
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
    }
    return PromptAnswer::OK;
}

}  // namespace orv::platform
