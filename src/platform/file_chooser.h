#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orv::platform {

// One open or save dialog. The filter is written as the program writes it, description and patterns separated by
// "|" ("Graphic Files (*.bmp;*.jpg)|*.bmp;*.jpg"); several pairs may follow each other.
struct FileDialogRequest {
    QString title;
    QString initialFolder;  // empty or missing: the dialog's own start folder
    QString filter;
    QString fileName;  // preset file name, may be empty
    bool mustExist = true;           // open: the chosen file must exist
    bool confirmOverwrite = false;   // save: ask before replacing an existing file
};

// Open and save dialogs. Every answer is a full path; nothing when the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    // A folder; nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) = 0;
};

// "Graphic Files (*.bmp;*.jpg)|*.bmp;*.jpg" -> "Graphic Files (*.bmp *.jpg)", one entry per pair, as Qt's dialogs
// take them.
QStringList ToQtNameFilters(const QString& filter);

// Records every request and answers from a script; with the script empty it answers "cancelled".
class FakeFileChooser : public FileChooser {
public:
    enum class Kind { Open, Save, Folder };
    struct Call {
        Kind kind;
        FileDialogRequest request;  // for a folder: title and initialFolder only
    };

    // The next dialogs answer with these paths in order; an empty text stands for "cancelled".
    void script(const QStringList& answers) { answers_ << answers; }
    const QList<Call>& calls() const { return calls_; }
    Call last() const { return calls_.isEmpty() ? Call{Kind::Open, {}} : calls_.back(); }

    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) override;

private:
    std::optional<QString> answer(Kind kind, const FileDialogRequest& request);
    QList<Call> calls_;
    QStringList answers_;
};

}  // namespace orv::platform
