/*
 * Raises real signals in the test process and checks that the relay hands them on from the event
 * loop. Installing replaces the signals' dispositions for the whole process, and destroying the
 * relay puts them back, so each test keeps its relay only as long as it needs it.
 */
#include "Platform/SignalRelay.h"
#include "Support/EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace
{

TEST(SignalRelayTest, EachStopSignalArrivesInTheMainLoopAndNotBefore)
{
    auto relay = SignalRelay::install(SignalRelay::stopSignals());
    ASSERT_TRUE(relay.has_value()) << relay.error().text.toStdString();
    QList<int> received;
    QObject::connect(relay->get(), &SignalRelay::received, [&](int n) { received.append(n); });

    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        received.clear();
        ASSERT_EQ(::raise(signalNumber), 0);
        // raise() returns after the handler has run, so an empty list here shows that the handler
        // itself emitted nothing.
        EXPECT_TRUE(received.isEmpty()) << "delivered inside the handler";
        runUntil([&] { return !received.isEmpty(); });
        EXPECT_EQ(received, QList<int> { signalNumber });
    }
}

TEST(SignalRelayTest, SignalsRaisedTogetherAllArriveInOrder)
{
    auto relay = SignalRelay::install({ SIGTERM, SIGHUP });
    ASSERT_TRUE(relay.has_value());
    QList<int> received;
    QObject::connect(relay->get(), &SignalRelay::received, [&](int n) { received.append(n); });

    ::raise(SIGHUP);
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    // Three arrivals for two kinds of signal: the repeated SIGHUP is not merged with the first.
    runUntil([&] { return received.size() == 3; });
    EXPECT_EQ(received, (QList<int> { SIGHUP, SIGTERM, SIGHUP }));
}

TEST(SignalRelayTest, OneRelayAtATimeAndTheOldDispositionComesBack)
{
    struct sigaction before = {};
    ::sigaction(SIGHUP, nullptr, &before);
    {
        // The block ends the first relay, which must restore the disposition read before it.
        auto first = SignalRelay::install({ SIGHUP });
        ASSERT_TRUE(first.has_value());
        const auto second = SignalRelay::install({ SIGHUP });
        ASSERT_FALSE(second.has_value());
        EXPECT_EQ(second.error().code, EBUSY);
    }
    struct sigaction after = {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);

    // Gone and put back: a new relay may be installed.
    EXPECT_TRUE(SignalRelay::install({ SIGHUP }).has_value());
}

TEST(SignalRelayTest, AnInvalidSignalFailsAndLeavesTheOthersAsTheyWere)
{
    struct sigaction before = {};
    ::sigaction(SIGTERM, nullptr, &before);
    // SIGKILL can't be caught. SIGTERM stands before it in the list, so a failure at the second
    // signal must also undo the first.
    const auto relay = SignalRelay::install({ SIGTERM, SIGKILL });
    ASSERT_FALSE(relay.has_value());
    EXPECT_EQ(relay.error().code, EINVAL);
    struct sigaction after = {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // The failed attempt must not count as the one installed relay, or this would be refused as
    // busy.
    EXPECT_TRUE(SignalRelay::install({ SIGTERM }).has_value());
}

} // namespace
