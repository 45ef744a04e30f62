#pragma once

#include <QString>
#include <QVariant>

#include "platform/registry.h"

namespace speech {

// Per-user registry values, as every part of the program reads and writes them.
// Key paths are relative to HKEY_CURRENT_USER; `subkey` is appended to `key` with a
// "\" between them when it is not empty.

// A string value as text, a DWORD value as a number (quint32), else `defaultValue`.
QVariant RegReadValue(const platform::Registry& registry, const QString& key, const QString& subkey,
                      const QString& name, const QVariant& defaultValue);

// Writes a string value, creating the key when needed. Errors are ignored.
void RegWriteValue(platform::Registry& registry, const QString& key, const QString& subkey,
                   const QString& name, const QString& value);

// The file another program of the family left in "SelectedFile" under `commonKey`;
// the value is emptied, so the file is taken only once.
QString PopSelectedFile(platform::Registry& registry, const QString& commonKey);

}  // namespace speech
