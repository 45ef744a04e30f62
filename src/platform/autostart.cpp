/*
 * Manages one desktop autostart entry: enable writes it atomically with an Exec line built by
 * execArgument, isEnabled reads it back through hasEntry, and disable deletes it. Exec quoting
 * works in three layers: it doubles %, quotes with backslash escapes when a reserved character is
 * present, then doubles every backslash for the value string.
 */
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/atomic_file.h"
#include "platform/shell_folders.h"

namespace platform::autostart {

namespace {

const QLatin1String kReservedCharacters(" \t\n\"'\\><~|&;$*?#()`");

QString escapeValueString(const QString& value) {
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return escaped;
}

bool needsQuoting(const QString& argument) {
    if (argument.isEmpty()) {
        // An empty argument must still appear in the Exec line, so it is quoted as "".
        return true;
    }
    for (QChar c : argument) {
        if (kReservedCharacters.contains(c)) {
            return true;
        }
    }
    return false;
}

// True when the entry's [Desktop Entry] group holds `key`=`value` (keys and values
// compared exactly, as desktop entries are case-sensitive).
bool hasEntry(const QStringList& lines, const QString& key, const QString& value) {
    bool inMainGroup = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Only lines after a [Desktop Entry] header count; any other group header ends that
            // group, and lines before any header never count.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines without '=' and lines that start with it; key and value are
        // compared after trimming spaces.
        if (inMainGroup && equals > 0 && line.left(equals).trimmed() == key &&
            line.mid(equals + 1).trimmed() == value) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString entryPath() {
    return shell::localAppDataFolder() + QStringLiteral("/autostart/Pellamor.desktop");
}

// Example: a\b contains a reserved backslash, so it becomes "a\\b" in quotes and then "a\\\\b"
// after the value-string escape; 50% has no reserved character and stays unquoted as 50%%.
QString execArgument(const QString& argument) {
    QString quoted = argument;
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (needsQuoting(argument)) {
        QString inner;
        for (QChar c : quoted) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\')) {
                inner += QLatin1Char('\\');
            }
            inner += c;
        }
        quoted = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return escapeValueString(quoted);
}

bool isEnabled() {
    QFile file(entryPath());
    // A missing or unreadable entry counts as disabled.
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return !hasEntry(lines, QStringLiteral("Hidden"), QStringLiteral("true")) &&
           !hasEntry(lines, QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("false"));
}

bool enable(const QString& program, const QStringList& arguments) {
    QStringList exec{execArgument(program)};
    for (const QString& argument : arguments) {
        exec << execArgument(argument);
    }
    const QString entry = QStringLiteral(
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Pellamor\n"
                              "Comment=Mluvící komunikátor pro zprávy a hovory\n"
                              "Exec=%1\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n")
                              .arg(exec.join(QLatin1Char(' ')));
    const QString path = entryPath();
    // The autostart folder may not exist yet, and writeFileAtomically does not create folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFileAtomically(path, entry.toUtf8());
}

bool disable() {
    QFile file(entryPath());
    // A missing entry counts as removed.
    return !file.exists() || file.remove();
}

}  // namespace platform::autostart
