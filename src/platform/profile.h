#pragma once

#include <QString>
#include <QStringList>

// Private-profile (INI) files with the Windows semantics the settings store relies on:
// section and key names are matched case-insensitively (both trimmed of spaces and tabs),
// the first matching section and the first matching key in it win, values are trimmed and
// lose surrounding quotes on read. Lines starting with ";" are comments; a "[" line without
// "]" is ignored. LF, CR LF and lone CR all end lines.
// Every call reads the file afresh; every write saves atomically and keeps every other
// byte of the file as it was, adding lines in the file's line-end style. A file that is not
// valid UTF-8 is read as Windows-1250 and written back in the encoding it was read in,
// unless a new value needs characters Windows-1250 lacks: then the whole file becomes
// UTF-8. New files are UTF-8. Files over 64 MiB are refused (reads give the default,
// writes fail).
namespace platform::profile {

// The buffer size the settings store reads with, in characters.
constexpr int kBufferSize = 1024;

// The value of `key` in `section` of the file, or `defaultValue` when the file, section
// or key is missing. Like the Windows profile API, at most bufferSize - 1 characters
// come back (the default is cut the same way).
QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue, int bufferSize = kBufferSize);

// The value read as an integer: an optional sign and the leading digits (wrapping like a
// 32-bit register), as the Windows profile API reads them; `defaultValue` when the key is
// missing, empty, or does not start with a digit after the sign (where that API gives 0:
// a damaged value must not switch a setting off).
qint32 readInt(const QString& path, const QString& section, const QString& key,
               qint32 defaultValue);

// The entries ("key=value" as written, trimmed; not comments or lines without "=") of the
// first matching section, as they would fill a buffer of `bufferSize` characters: each
// entry ends with a NUL and the list with one more, so entries that do not fit are cut.
// Empty when the file or section is missing.
QStringList readSection(const QString& path, const QString& section, int bufferSize = kBufferSize);

// Writes `key`=`value` into the first matching section, creating the file, the section
// (at the end of the file) and the key (after the section's last non-blank line) as needed.
// An existing key's line is replaced by the key as spelled in the file, "=" and the value.
// The file's folder is not created. Nothing is written when the file would not change.
// Line breaks in the value become spaces, so a value can never add keys of its own.
// False when the file could not be saved or the section or key name is unusable
// (empty, or holding a line break, a section holding "]", or a key holding "=" or
// starting with "[" or ";"); the file is then left untouched.
bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value);

// Removes the first matching key line of the first matching section. True when the
// key is gone afterwards (also when it was never there); false when saving failed.
bool deleteKey(const QString& path, const QString& section, const QString& key);

}  // namespace platform::profile
