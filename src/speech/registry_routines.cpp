/*
 * Each routine first joins key and subkey into one registry path, then reads or writes through
 * platform::Registry. PopSelectedFile reads a value and then empties it with the same two
 * routines.
 */
#include "speech/registry_routines.h"

namespace speech {

namespace {

// "A\B" with "C" gives "A\B\C"; "A\B\" with "C" gives "A\B\C" without a doubled separator; an
// empty subkey leaves the key unchanged.
QString keyPath(const QString& key, const QString& subkey) {
    if (subkey.isEmpty()) {
        return key;
    }
    return key.endsWith(QLatin1Char('\\')) ? key + subkey : key + QLatin1Char('\\') + subkey;
}

}  // namespace

QVariant RegReadValue(const platform::Registry& registry, const QString& key, const QString& subkey,
                      const QString& name, const QVariant& defaultValue) {
    const auto value = registry.read(keyPath(key, subkey), name);
    if (!value) {
        return defaultValue;
    }
    // The value is whichever type the registry variant holds, and each type becomes a QVariant of
    // that same type.
    return std::visit([](const auto& v) { return QVariant::fromValue(v); }, *value);
}

void RegWriteValue(platform::Registry& registry, const QString& key, const QString& subkey,
                   const QString& name, const QString& value) {
    registry.writeString(keyPath(key, subkey), name, value);
}

QString PopSelectedFile(platform::Registry& registry, const QString& commonKey) {
    const QString name = QStringLiteral("SelectedFile");
    const QString file = RegReadValue(registry, commonKey, {}, name, QString()).toString();
    // The value is overwritten with an empty string, not deleted, so a second call finds it empty
    // and returns an empty string.
    RegWriteValue(registry, commonKey, {}, name, QString());
    return file;
}

}  // namespace speech
