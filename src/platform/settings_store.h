#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

namespace orv::platform {

// Per-user string values under a key, in the manner of a per-user registry.
// Keys and value names compare without regard to case, as the registry does; the empty value name is the key's
// default value.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Nothing when the key or the value does not exist.
    virtual std::optional<QString> read(const QString& key, const QString& name) = 0;
    // Creates the key when missing. False when the store cannot be written; nothing is changed then.
    virtual bool write(const QString& key, const QString& name, const QString& value) = 0;
    // A value that a missing entry starts as the first time it is read (it is stored then).
    void setInitialValue(const QString& key, const QString& name, const QString& value);

protected:
    // The initial value for a missing entry, if one was set.
    std::optional<QString> initialValue(const QString& key, const QString& name) const;
    static QString Normalised(const QString& key, const QString& name);

private:
    QMap<QString, QString> initial_;
};

// The values kept in one file of the program folder (JSON: key -> value name -> text), rewritten atomically on
// every change; a write of the value already stored writes nothing. The file is parsed once and kept: a read costs
// a look at the file's identity (size, times, inode), and only a file that another program replaced or edited since
// is parsed again; a write goes through to the file at once. A file's times can only tell a change made a clock
// tick of its file system after the store last looked; until its times are that old, a read also compares the
// file's content with what was parsed or written (reading, not parsing it).
// A file that is there but holds no settings (damaged, a hand edit gone wrong, or no plain file at all) reads as
// empty and is never written over: the next write renames it to "<name>-damaged.json" (or "-damaged-2" and on,
// when that is taken) and starts a new file.
class FileSettingsStore : public SettingsStore {
public:
    explicit FileSettingsStore(QString path) : path_(std::move(path)) {}
    std::optional<QString> read(const QString& key, const QString& name) override;
    bool write(const QString& key, const QString& name, const QString& value) override;
    const QString& path() const { return path_; }
    // When the file is damaged, sets it aside now and gives the full path of the copy; empty otherwise, also when
    // it cannot be renamed (it then stays as it is, and writes fail).
    QString setAsideIfDamaged();
    // How often the file has been parsed, and written.
    int parseCount() const { return parses_; }
    int writeCount() const { return writes_; }

    // The file as the store finds it: missing (nothing stored yet), a settings object, damaged (there, but not a
    // settings object) or not readable at all.
    enum class FileState { Missing, Object, Damaged, Unreadable };

private:
    // Parses the file unless what is kept is still the file's content.
    void refresh();
    // Notes the file's identity and content as what root_ now holds.
    void remember(const QByteArray& identity, const QByteArray& content);
    // Renames the file to the first free "-damaged" name; that name's full path, or empty when it cannot.
    QString setAside();

    QString path_;
    FileState state_ = FileState::Missing;
    QJsonObject root_;
    QByteArray identity_;  // of the file whose content root_ holds; empty before the first parse
    size_t contentHash_ = 0;  // of the bytes root_ was parsed from or written as
    bool settled_ = false;    // identity_ was taken when the file's times were old enough to tell any later change
    int parses_ = 0;
    int writes_ = 0;
};

// In memory, for tests. `failWrites` makes every write fail as an unwritable store does.
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<QString> read(const QString& key, const QString& name) override;
    bool write(const QString& key, const QString& name, const QString& value) override;
    bool failWrites = false;
    int writeCount() const { return writes_; }

private:
    QMap<QString, QString> values_;
    int writes_ = 0;
};

}  // namespace orv::platform
