#pragma once

class QMenuBar;

namespace speech {
struct CommonPreferences;
}

namespace dialogs {

// Menus in large Arial, in the menu colours of the shared preferences: the menu bar and
// every menu it opens.
void applyMenuStyle(QMenuBar& bar, const speech::CommonPreferences& preferences);

}  // namespace dialogs
