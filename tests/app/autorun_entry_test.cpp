/*
 * Checks app::AutorunEntry, whose first argument picks the action as these calls use it: 1 asks
 * whether an active entry exists, 2 writes one that starts the given program with "/h", 3 removes
 * it and succeeds even when none is there, and an unknown number such as 7 fails.
 */
#include "app/autorun_entry.h"

#include <gtest/gtest.h>

#include "platform/autostart.h"
#include "support/temp_config_home.h"

namespace {

TEST(AutorunEntry, WriteQueryDelete) {
    TempConfigHome home;
    EXPECT_FALSE(app::AutorunEntry(1, QStringLiteral("/usr/bin/pellamor")));
    EXPECT_TRUE(app::AutorunEntry(2, QStringLiteral("/usr/bin/pellamor")));
    EXPECT_TRUE(app::AutorunEntry(1, {}));
    const QByteArray entry = readAllBytes(platform::autostart::entryPath());
    EXPECT_TRUE(entry.contains("\nExec=/usr/bin/pellamor /h\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nName=Pellamor\n"));
    EXPECT_TRUE(app::AutorunEntry(3, {}));
    EXPECT_FALSE(app::AutorunEntry(1, {}));
    EXPECT_TRUE(app::AutorunEntry(3, {}));  // already gone
    EXPECT_FALSE(app::AutorunEntry(7, {}));
}

TEST(AutorunEntry, EntryTheDesktopWasToldToSkipCountsAsOff) {
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        // A new TempConfigHome on each pass, so the entry written for the first line is not there
        // when the second line starts.
        TempConfigHome home;
        writeAllBytes(
            platform::autostart::entryPath(),
            QByteArray("[Desktop Entry]\nType=Application\nExec=pellamor /h\n") + line + "\n");
        EXPECT_FALSE(app::AutorunEntry(1, {})) << line;
        app::AutorunEntry(2, QStringLiteral("/usr/bin/pellamor"));
        EXPECT_TRUE(app::AutorunEntry(1, {})) << line;
    }
}

}  // namespace
