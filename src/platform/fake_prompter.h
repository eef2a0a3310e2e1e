#pragma once

#include <QList>
#include <deque>

#include "platform/prompter.h"

namespace orv::platform {

// Records every box and answers from a script. With the script empty it gives each box's natural default: OK for
// OK and OK/Cancel boxes, Yes for Yes/No boxes and Yes/No/Cancel boxes.
class FakePrompter : public Prompter {
public:
    // The next boxes get these answers, in order.
    void script(std::initializer_list<PromptAnswer> answers) { answers_.insert(answers_.end(), answers); }
    void script(PromptAnswer answer) { answers_.push_back(answer); }

    const QList<PromptBox>& boxes() const { return boxes_; }
    int count() const { return static_cast<int>(boxes_.size()); }
    bool empty() const { return boxes_.isEmpty(); }
    // The last box shown; a default box (empty title) when none was shown.
    PromptBox last() const { return boxes_.isEmpty() ? PromptBox{} : boxes_.back(); }
    // Titles of every box in order, e.g. to compare a whole sequence.
    QStringList titles() const;
    void clear() {
        boxes_.clear();
        answers_.clear();
    }
    int unusedAnswers() const { return static_cast<int>(answers_.size()); }

protected:
    PromptAnswer present(const PromptBox& box) override;

private:
    QList<PromptBox> boxes_;
    std::deque<PromptAnswer> answers_;
};

}  // namespace orv::platform
