#include "calls/call_keys.h"

#include <gtest/gtest.h>

#include "calls/call_route.h"

namespace {

using calls::CallKeysState;

// Whether PageUp and PageDown are taken, by the call state. The same answer decides the
// key pressed anywhere and the grab made before it is pressed, so a row that is wrong here
// either steals the key from another application or lets a call go on.
struct KeysCase {
    const char* name;
    CallKeysState state;
    bool pageUp;
    bool pageDown;
};

const KeysCase kKeysCases[] = {
    {"idle", {false, false, 0, 0}, false, false},
    {"a call rings", {true, false, 0, 1}, true, true},
    {"a call rings, the client lists none", {true, false, 0, 0}, true, false},
    {"the answered call goes on", {true, true, 5, 0}, true, true},
    {"after the answer the remote side ended", {true, true, 7, 0}, true, true},
    {"own call rings at the partner", {false, true, 4, 0}, false, true},
    {"own call goes on", {false, true, 5, 0}, false, true},
    {"own call finished", {false, true, 7, 0}, false, false},
    {"own call's status unreadable", {false, true, 0, 0}, false, false},
    {"no own call, the client has one", {false, false, 0, 1}, false, true},
    // A client that cannot list its calls must not take PageDown from everyone for good.
    {"no own call, the client's calls unreadable", {false, false, 0, -1}, false, false},
    {"a call rings, the client's calls unreadable", {true, false, 0, -1}, true, true},
    // With an own call the client's other calls do not count.
    {"own call finished, the client has another", {false, true, 7, 2}, false, false},
};

TEST(CallKeys, TakenByCallState) {
    for (const KeysCase& c : kKeysCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calls::pageUpTaken(c.state), c.pageUp);
        EXPECT_EQ(calls::pageDownTaken(c.state), c.pageDown);
    }
}

TEST(CallRoute, AddressOnlyFromVersionSeven) {
    const struct {
        const char* version;
        bool address;
    } cases[] = {
        {"7.40.0.103", true},  {"8", true},           {"9.1", true},
        {"6.21.0.104", false}, {"5.10.0.116", false}, {"", false},
        {"v7", false},         {"10.0", false},       {" 7.0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calls::callsThroughAddress(QString::fromLatin1(c.version)), c.address)
            << c.version;
    }
    EXPECT_EQ(calls::callAddress(QStringLiteral("jana.novakova")),
              QStringLiteral("skype:jana.novakova?call"));
}

}  // namespace
