#pragma once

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
// every change. The file is read at every access, so two instances of the program see each other's changes.
// A file that is there but holds no settings (damaged, or a hand edit gone wrong) reads as empty and is never
// written over: the next write renames it to "<name>-damaged.json" (or "-damaged-2" and on, when that is taken)
// and starts a new file.
class FileSettingsStore : public SettingsStore {
public:
    explicit FileSettingsStore(QString path) : path_(std::move(path)) {}
    std::optional<QString> read(const QString& key, const QString& name) override;
    bool write(const QString& key, const QString& name, const QString& value) override;
    const QString& path() const { return path_; }
    // When the file is damaged, sets it aside now and gives the full path of the copy; empty otherwise, also when
    // it cannot be renamed (it then stays as it is, and writes fail).
    QString setAsideIfDamaged();

private:
    // Renames the file to the first free "-damaged" name; that name's full path, or empty when it cannot.
    QString setAside();

    QString path_;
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
