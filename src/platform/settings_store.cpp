#include "platform/settings_store.h"

#include <sys/stat.h>

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <ctime>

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

QJsonObject ParseObject(const StoredFile& file, FileState* state) {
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

// A file system stamps a change with the time of its clock's last tick (a few milliseconds on a local disk, up to
// two seconds on some), so a change made within the same tick as the one the store last saw leaves the file's
// identity as it was. Once the file's times lie this far behind the moment it was looked at, any later change
// stamps a later time.
constexpr qint64 kTimeTickNs = 2'000'000'000;

qint64 Nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether the identity of the file at `path`, looked at now, tells every later change: its times lie a clock tick
// behind the present (a missing file is told by its coming).
bool IdentityTellsLaterChanges(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return true;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 latest = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
    return latest < Nanoseconds(now) - kTimeTickNs;
}

size_t ContentHash(const QByteArray& bytes) {
    return qHash(bytes, 0);
}

}  // namespace

void FileSettingsStore::remember(const QByteArray& identity, const QByteArray& content) {
    identity_ = identity;
    contentHash_ = ContentHash(content);
    settled_ = IdentityTellsLaterChanges(path_);
}

void FileSettingsStore::refresh() {
    const QByteArray identity = FileIdentity(path_);
    // Unreadable is looked at again each time: the file may have become readable.
    if (identity == identity_ && state_ != FileState::Unreadable && settled_) return;
    const StoredFile file = ReadStoredFile(path_);
    // The same identity while it could still hide a change: the content tells whether the file is still what was
    // parsed (or written), without parsing it again.
    if (identity == identity_ && state_ != FileState::Unreadable && file.read() &&
        ContentHash(file.bytes) == contentHash_) {
        remember(identity, file.bytes);
        return;
    }
    root_ = ParseObject(file, &state_);
    remember(identity, file.bytes);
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
    // A value stored already is not written again: the file holds it, and rewriting a large file costs its size.
    if (state_ == FileState::Object && !n.isNull() && values.value(n) == QJsonValue(value)) return true;
    if (n.isNull()) n = name;
    values.insert(n, value);
    root.insert(k, values);
    const QByteArray content = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (!WriteFileSafely(path_, content)) return false;
    // What was written is what the file holds now: kept without parsing it again.
    root_ = root;
    state_ = FileState::Object;
    remember(FileIdentity(path_), content);
    ++writes_;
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
        remember(FileIdentity(path_), {});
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
