#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/safe_file.h"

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

// The file as the store finds it: missing (nothing stored yet), a settings object, damaged (there, but not a
// settings object: a hand edit gone wrong, a cut-short write of another program) or not readable at all.
enum class StoreFile { Missing, Object, Damaged, Unreadable };

QJsonObject LoadObject(const QString& path, StoreFile* state) {
    QFile f(path);
    *state = StoreFile::Missing;
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) {
        *state = StoreFile::Unreadable;
        return {};
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        *state = StoreFile::Damaged;
        return {};
    }
    *state = StoreFile::Object;
    return doc.object();
}

// The first free name beside `path` for a damaged file set aside: "<name>-damaged.json", then "-damaged-2" and on.
QString FreeDamagedCopyName(const QString& path) {
    const QFileInfo file(path);
    const QString stem = file.completeBaseName() + QStringLiteral("-damaged");
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    QString name = stem + suffix;
    for (int n = 2; file.dir().exists(name); ++n) name = stem + QLatin1Char('-') + QString::number(n) + suffix;
    return file.dir().filePath(name);
}

}  // namespace

std::optional<QString> FileSettingsStore::read(const QString& key, const QString& name) {
    StoreFile state = StoreFile::Missing;
    const QJsonObject root = LoadObject(path_, &state);
    const QString k = MatchingKey(root, key);
    if (!k.isNull()) {
        const QJsonObject values = root.value(k).toObject();
        const QString n = MatchingKey(values, name);
        if (!n.isNull()) return values.value(n).toString();
    }
    if (const auto init = initialValue(key, name)) {
        if (state != StoreFile::Unreadable) write(key, name, *init);
        return init;
    }
    return std::nullopt;
}

bool FileSettingsStore::write(const QString& key, const QString& name, const QString& value) {
    StoreFile state = StoreFile::Missing;
    QJsonObject root = LoadObject(path_, &state);
    if (state == StoreFile::Unreadable) return false;
    // A damaged file reads as empty, but its text may be the user's own: it is set aside whole, never written over,
    // and the new file starts from nothing.
    if (state == StoreFile::Damaged && setAside().isEmpty()) return false;
    QString k = MatchingKey(root, key);
    if (k.isNull()) k = key;
    QJsonObject values = root.value(k).toObject();
    QString n = MatchingKey(values, name);
    if (n.isNull()) n = name;
    values.insert(n, value);
    root.insert(k, values);
    return static_cast<bool>(WriteFileSafely(path_, QJsonDocument(root).toJson(QJsonDocument::Indented)));
}

QString FileSettingsStore::setAsideIfDamaged() {
    StoreFile state = StoreFile::Missing;
    LoadObject(path_, &state);
    return state == StoreFile::Damaged ? setAside() : QString();
}

QString FileSettingsStore::setAside() {
    const QString copy = FreeDamagedCopyName(path_);
    return QFile::rename(path_, copy) ? copy : QString();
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
