#include "platform/termination_signals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <csignal>

namespace {

// Each signal reaches the event loop as a Qt signal instead of ending the process; the
// handler itself does nothing but note it.
TEST(TerminationSignalsTest, EachSignalArrivesInTheEventLoop) {
    platform::TerminationSignals termination;
    ASSERT_TRUE(termination.installed());
    QSignalSpy received(&termination, &platform::TerminationSignals::received);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        received.clear();
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_TRUE(received.isEmpty());  // nothing runs inside the handler
        ASSERT_TRUE(received.wait(1000));
        EXPECT_EQ(received.takeFirst().at(0).toInt(), number);
    }
}

// Only one object owns the handlers; a second one stands aside instead of stealing them.
TEST(TerminationSignalsTest, OnlyOneInstanceTakesTheSignals) {
    platform::TerminationSignals first;
    platform::TerminationSignals second;
    EXPECT_TRUE(first.installed());
    EXPECT_FALSE(second.installed());
    QSignalSpy received(&first, &platform::TerminationSignals::received);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(received.wait(1000));
}

}  // namespace
