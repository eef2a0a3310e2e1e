/*
 * Provides the FileChooser through Qt file dialogs, keeping the parent in a QPointer so that a
 * deleted parent reads as null.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/file_chooser.h"

namespace orv::shell::ui {

// Open, save and folder dialogs as QFileDialog.
class WidgetFileChooser : public platform::FileChooser {
public:
    explicit WidgetFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
    // Can be called later to attach a parent once the window exists; the dialogs that follow open
    // over it.
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<QString> openFile(const platform::FileDialogRequest& request) override;
    std::optional<QString> saveFile(const platform::FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace orv::shell::ui
