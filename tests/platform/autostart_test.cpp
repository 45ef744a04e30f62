/*
 * Checks how execArgument turns a program path into the Exec line of an autostart entry.
 */
#include "platform/autostart.h"

#include <gtest/gtest.h>

namespace {

TEST(Autostart, ProgramPathsAreQuotedForTheExecLine) {
    struct Case {
        const char* path;
        const char* exec;
    };
    // A space or a dollar sign causes quoting, the dollar escaped with two backslashes; a percent
    // sign is doubled; non-ASCII letters pass unchanged.
    const Case cases[] = {
        {"/usr/bin/pellamor", "/usr/bin/pellamor"},
        {"/opt/my apps/pellamor", "\"/opt/my apps/pellamor\""},
        {"/opt/100%/pellamor", "/opt/100%%/pellamor"},
        {"/opt/a$b/pellamor", "\"/opt/a\\\\$b/pellamor\""},
        {"/opt/Čeština/pellamor", "/opt/Čeština/pellamor"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::autostart::execArgument(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.exec))
            << c.path;
    }
}

}  // namespace
