#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/prompter.h"

namespace orv::shell::ui {

// Message boxes as QMessageBox, modal over the given window (or the active window when none is set).
class WidgetPrompter : public platform::Prompter {
public:
    explicit WidgetPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

protected:
    platform::PromptAnswer present(const platform::PromptBox& box) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace orv::shell::ui
