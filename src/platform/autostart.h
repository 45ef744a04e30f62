#pragma once

#include <QString>
#include <QStringList>

// Starting the program with the desktop session, through an XDG autostart entry.
namespace platform::autostart {

// $XDG_CONFIG_HOME/autostart/Pellamor.desktop
QString entryPath();

// True when the entry exists and the desktop has not been told to skip it
// (Hidden=true or X-GNOME-Autostart-enabled=false).
bool isEnabled();

// Writes an enabled entry whose Exec line runs `program` with `arguments`.
bool enable(const QString& program, const QStringList& arguments);

// Removes the entry. True when it is gone afterwards.
bool disable();

// One argument of a desktop entry's Exec key, quoted and escaped as the
// desktop entry format asks (including the escaping of the value string itself).
QString execArgument(const QString& argument);

}  // namespace platform::autostart
