/*
 * Runs open, save and folder dialogs parented to the stored window, or to the active window when
 * there is none. Each dialog starts in the requested folder if that folder exists, otherwise in
 * the home folder. The chosen path comes back with native separators, and a cancelled dialog gives
 * no value.
 */
#include "shell/ui/widget_file_chooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace orv::shell::ui {

namespace {

// A dialog given no folder it can show starts in the home folder, never in the process's working folder.
QString StartFolder(const QString& initialFolder) {
    return !initialFolder.isEmpty() && QDir(initialFolder).exists() ? initialFolder : QDir::homePath();
}

std::optional<QString> Run(QWidget* parent, const platform::FileDialogRequest& r, QFileDialog::AcceptMode mode) {
    QFileDialog dlg(parent, r.title);
    dlg.setAcceptMode(mode);
    // Only an open dialog that requires an existing file limits the choice to existing files;
    // otherwise any typed name is accepted.
    dlg.setFileMode(mode == QFileDialog::AcceptOpen && r.mustExist ? QFileDialog::ExistingFile
                                                                    : QFileDialog::AnyFile);
    dlg.setDirectory(StartFolder(r.initialFolder));
    const QStringList filters = platform::ToQtNameFilters(r.filter);
    // An empty filter list leaves the dialog's default filter in place.
    if (!filters.isEmpty()) dlg.setNameFilters(filters);
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
    // Overwrite confirmation stays on unless a save request turns it off.
    if (mode == QFileDialog::AcceptSave && !r.confirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    // Returns the first selected file; on Windows "C:/a/b.txt" becomes "C:\a\b.txt".
    return QDir::toNativeSeparators(dlg.selectedFiles().constFirst());
}

}  // namespace

std::optional<QString> WidgetFileChooser::openFile(const platform::FileDialogRequest& request) {
    return Run(parent_ ? parent_.data() : QApplication::activeWindow(), request, QFileDialog::AcceptOpen);
}

std::optional<QString> WidgetFileChooser::saveFile(const platform::FileDialogRequest& request) {
    return Run(parent_ ? parent_.data() : QApplication::activeWindow(), request, QFileDialog::AcceptSave);
}

std::optional<QString> WidgetFileChooser::chooseFolder(const QString& title, const QString& initialFolder) {
    const QString folder = QFileDialog::getExistingDirectory(
        parent_ ? parent_.data() : QApplication::activeWindow(), title, StartFolder(initialFolder));
    // An empty folder means the dialog was cancelled.
    if (folder.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(folder);
}

}  // namespace orv::shell::ui
