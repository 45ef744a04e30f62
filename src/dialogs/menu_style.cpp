/*
 * Builds one style sheet from the menu colours in the preferences and sets it on the menu bar.
 */
#include "dialogs/menu_style.h"

#include <QMenuBar>

#include "speech/common_preferences.h"
#include "speech/ui_colours.h"

namespace dialogs {

void applyMenuStyle(QMenuBar& bar, const speech::CommonPreferences& preferences) {
    const QString fore = speech::colourOf(preferences.MenuForeColor).name();
    const QString back = speech::colourOf(preferences.MenuBackColor).name();
    // Selected items swap the two colours: %1 is the foreground and %2 the background, so a
    // highlighted item shows the background colour on the foreground colour.
    bar.setStyleSheet(
        QStringLiteral("QMenuBar, QMenu { font-family: Arial; font-size: 20pt; color: %1; "
                       "background: %2; }"
                       "QMenuBar::item:selected, QMenu::item:selected { color: %2; "
                       "background: %1; }"
                       "QMenu::item:disabled { color: gray; }")
            .arg(fore, back));
}

}  // namespace dialogs
