#include "platform/settings_store.h"

#include <QFile>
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

QJsonObject LoadObject(const QString& path, bool* readable) {
    QFile f(path);
    *readable = true;
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) {
        *readable = false;
        return {};
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // A damaged store reads as empty; the next write replaces it.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return {};
    return doc.object();
}

}  // namespace

std::optional<QString> FileSettingsStore::read(const QString& key, const QString& name) {
    bool readable = true;
    const QJsonObject root = LoadObject(path_, &readable);
    const QString k = MatchingKey(root, key);
    if (!k.isNull()) {
        const QJsonObject values = root.value(k).toObject();
        const QString n = MatchingKey(values, name);
        if (!n.isNull()) return values.value(n).toString();
    }
    if (const auto init = initialValue(key, name)) {
        if (readable) write(key, name, *init);
        return init;
    }
    return std::nullopt;
}

bool FileSettingsStore::write(const QString& key, const QString& name, const QString& value) {
    bool readable = true;
    QJsonObject root = LoadObject(path_, &readable);
    if (!readable) return false;
    QString k = MatchingKey(root, key);
    if (k.isNull()) k = key;
    QJsonObject values = root.value(k).toObject();
    QString n = MatchingKey(values, name);
    if (n.isNull()) n = name;
    values.insert(n, value);
    root.insert(k, values);
    return static_cast<bool>(WriteFileSafely(path_, QJsonDocument(root).toJson(QJsonDocument::Indented)));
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
