#include "platform/settings_store.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/safe_file.h"
#include "platform/stored_file.h"

namespace orv::platform {

namespace {

// Finds an entry of a JSON object whose name matches without regard to case.
QString MatchingKey(const QJsonObject& o, const QString& wanted) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().compare(wanted, Qt::CaseInsensitive) == 0) return it.key();
    return {};
}

}  // namespace

QString SettingsStore::Normalised(const QString& key, const QString& name) {
    return key.toLower() + QLatin1Char('\x01') + name.toLower();
}

void SettingsStore::setInitialValue(const QString& key, const QString& name, const QString& value) {
    initial_.insert(Normalised(key, name), value);
}

std::optional<QString> SettingsStore::initialValue(const QString& key, const QString& name) const {
    const auto it = initial_.constFind(Normalised(key, name));
    if (it == initial_.constEnd()) return std::nullopt;
    return *it;
}

namespace {

using FileState = FileSettingsStore::FileState;

QJsonObject LoadObject(const QString& path, FileState* state) {
    const StoredFile file = ReadStoredFile(path);
    switch (file.state) {
        case StoredFileState::Missing:
            *state = FileState::Missing;
            return {};
        case StoredFileState::Unreadable:
            *state = FileState::Unreadable;
            return {};
        case StoredFileState::Folder:
        case StoredFileState::NotAFile:
        case StoredFileState::TooLarge:
            *state = FileState::Damaged;
            return {};
        case StoredFileState::Read:
            break;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        *state = FileState::Damaged;
        return {};
    }
    *state = FileState::Object;
    return doc.object();
}

}  // namespace

void FileSettingsStore::refresh() {
    const QByteArray identity = FileIdentity(path_);
    // Unreadable is looked at again each time: the file may have become readable.
    if (identity == identity_ && state_ != FileState::Unreadable) return;
    root_ = LoadObject(path_, &state_);
    identity_ = identity;
    ++parses_;
}

std::optional<QString> FileSettingsStore::read(const QString& key, const QString& name) {
    refresh();
    const QString k = MatchingKey(root_, key);
    if (!k.isNull()) {
        const QJsonObject values = root_.value(k).toObject();
        const QString n = MatchingKey(values, name);
        if (!n.isNull()) return values.value(n).toString();
    }
    if (const auto init = initialValue(key, name)) {
        if (state_ != FileState::Unreadable) write(key, name, *init);
        return init;
    }
    return std::nullopt;
}

bool FileSettingsStore::write(const QString& key, const QString& name, const QString& value) {
    refresh();
    if (state_ == FileState::Unreadable) return false;
    // A damaged file reads as empty, but its text may be the user's own: it is set aside whole, never written over,
    // and the new file starts from nothing.
    if (state_ == FileState::Damaged && setAside().isEmpty()) return false;
    QJsonObject root = root_;
    QString k = MatchingKey(root, key);
    if (k.isNull()) k = key;
    QJsonObject values = root.value(k).toObject();
    QString n = MatchingKey(values, name);
    if (n.isNull()) n = name;
    values.insert(n, value);
    root.insert(k, values);
    if (!WriteFileSafely(path_, QJsonDocument(root).toJson(QJsonDocument::Indented))) return false;
    // What was written is what the file holds now: kept without parsing it again.
    root_ = root;
    state_ = FileState::Object;
    identity_ = FileIdentity(path_);
    return true;
}

QString FileSettingsStore::setAsideIfDamaged() {
    refresh();
    return state_ == FileState::Damaged ? setAside() : QString();
}

QString FileSettingsStore::setAside() {
    const QString copy = SetDamagedFileAside(path_);
    if (!copy.isEmpty()) {
        root_ = {};
        state_ = FileState::Missing;
        identity_ = FileIdentity(path_);
    }
    return copy;
}

std::optional<QString> MemorySettingsStore::read(const QString& key, const QString& name) {
    const auto it = values_.constFind(Normalised(key, name));
    if (it != values_.constEnd()) return *it;
    if (const auto init = initialValue(key, name)) {
        values_.insert(Normalised(key, name), *init);
        return init;
    }
    return std::nullopt;
}

bool MemorySettingsStore::write(const QString& key, const QString& name, const QString& value) {
    if (failWrites) return false;
    ++writes_;
    values_.insert(Normalised(key, name), value);
    return true;
}

}  // namespace orv::platform
