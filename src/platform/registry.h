#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace platform {

// A registry value: a string (REG_SZ) or a 32-bit number (REG_DWORD).
using RegistryValue = std::variant<QString, quint32>;

// The current user's registry (HKEY_CURRENT_USER), kept in one text file in the format
// of the Windows registry editor's export, so a user can read and edit it:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Korvath\Common]
//   "ForeColor"=dword:0000ffff
//   "Path"="C:\\KRV98"
//
// Key paths are given relative to HKEY_CURRENT_USER ("Software\Korvath\Common"; leading,
// trailing and doubled "\" are ignored) and matched case-insensitively, like value names.
// In the file the root may also be spelled HKCU; keys under other roots are kept but never
// matched. When a key appears twice, the first one is read and written. The file is read
// afresh on every call; a write changes only the line of that value and saves atomically,
// in the encoding and line-end style the file was read in. A file that is not valid UTF-8
// is read as Windows-1250; when a write or delete would leave it with no byte that is
// invalid in UTF-8, the whole file is saved as UTF-8 instead, or the next read would take
// it for UTF-8 and every other accented value would change. Lines the reader does not
// understand (other value types, comments, garbage) are kept as they are, and a file that
// could not be fully parsed is copied to FILE.bak before every rewrite.
class Registry {
  public:
    explicit Registry(QString filePath);

    // $XDG_CONFIG_HOME/Korvath/registry.reg (default ~/.config/Korvath/registry.reg).
    static QString defaultFilePath();

    const QString& filePath() const { return path_; }

    // True when the key or one of its subkeys is in the file.
    bool keyExists(const QString& key) const;

    // The value, or nothing when the file, key or value is missing or of another type.
    std::optional<RegistryValue> read(const QString& key, const QString& name) const;

    // Create the file (and its folder) and key when needed. Line breaks in a string become
    // spaces, as the file has no way to hold them. A character an ANSI (Windows-1250) file
    // cannot hold turns the whole file into UTF-8, so nothing is lost. False when saving
    // failed or the key path or name holds a line break; the file is then left as it was.
    bool writeString(const QString& key, const QString& name, const QString& value);
    bool writeDword(const QString& key, const QString& name, quint32 value);

    // Removes every copy of the value in the key. True when the value is gone afterwards
    // (also when it was never there); false when saving failed.
    bool deleteValue(const QString& key, const QString& name);

  private:
    QString path_;
};

}  // namespace platform
