#pragma once

#include <QString>

namespace app {

// Works out where the settings file lives: <local app data>/Vesk/DOVRELL/dovrell.ini,
// creating the folders. On first run (no file yet) the default file
// <installPath>AppData/DOVRELL/dovrell.ini is copied there; a failed copy is ignored and
// the settings then load with their built-in defaults.
QString ResolveSettingsPath(const QString& installPath);

}  // namespace app
