/*
 * Carries signals from the handler to the main loop through a pipe. install() makes the pipe,
 * publishes its write end and sets the handlers; relaySignal() writes one byte per signal, and the
 * socket notifier wakes drain(), which emits received() for each byte. The write end is shared by
 * the whole process, so it also marks whether a relay is installed.
 */
#include "Platform/SignalRelay.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The write end of the pipe, read by the handler; -1 while no relay is installed.
std::atomic<int> writeEnd { -1 };
// A lock inside the atomic could deadlock when a signal interrupts its holder.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void relaySignal(int signalNumber)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe drops the byte: the signals already queued will end the session anyway.
    [[maybe_unused]] const auto written = ::write(writeEnd.load(), &byte, 1);
    errno = savedErrno;
}

// Goes by the length of `previous`, which is shorter than `signalNumbers` when install() fails
// midway: if the third signal fails, only the first two are put back.
void restore(const QList<int>& signalNumbers, const QList<struct sigaction>& previous)
{
    for (qsizetype i = 0; i < previous.size(); ++i)
        ::sigaction(signalNumbers[i], &previous[i], nullptr);
}

} // namespace

std::expected<std::unique_ptr<SignalRelay>, PlatformError> SignalRelay::install(
    const QList<int>& signalNumbers, QObject* parent)
{
    if (writeEnd.load() != -1)
        return std::unexpected(
            PlatformError::fromErrno(EBUSY, QStringLiteral("The signal handler is already installed")));
    int ends[2];
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and drain() gets an error
    // instead of waiting once the pipe is empty.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::unexpected(PlatformError::fromErrno(errno, QStringLiteral("The signal pipe could not be created")));
    // Published before the first handler is set, so a signal arriving at once has a pipe to go to.
    writeEnd.store(ends[1]);

    struct sigaction action = {};
    action.sa_handler = relaySignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    QList<struct sigaction> previous;
    for (const int signalNumber : signalNumbers) {
        struct sigaction old = {};
        if (::sigaction(signalNumber, &action, &old) != 0) {
            // Kept because the clean-up calls below may overwrite errno.
            const int error = errno;
            restore(signalNumbers, previous);
            writeEnd.store(-1);
            ::close(ends[0]);
            ::close(ends[1]);
            return std::unexpected(PlatformError::fromErrno(
                error, QStringLiteral("The handler for signal %1 could not be installed").arg(signalNumber)));
        }
        previous.append(old);
    }
    return std::unique_ptr<SignalRelay>(new SignalRelay(ends[0], signalNumbers, std::move(previous), parent));
}

SignalRelay::SignalRelay(int readEnd, QList<int> signalNumbers, QList<struct sigaction> previous, QObject* parent)
    : QObject(parent)
    , m_readEnd(readEnd)
    , m_signals(std::move(signalNumbers))
    , m_previous(std::move(previous))
    , m_notifier(new QSocketNotifier(readEnd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalRelay::drain);
}

SignalRelay::~SignalRelay()
{
    // The old dispositions return first, so that no new signal enters the handler once the write
    // end is closed.
    restore(m_signals, m_previous);
    const int writer = writeEnd.exchange(-1);
    ::close(writer);
    ::close(m_readEnd);
}

void SignalRelay::drain()
{
    unsigned char bytes[64];
    ssize_t count;
    // Reads up to 64 signals at a time until the pipe is empty, when read() returns -1.
    while ((count = ::read(m_readEnd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT received(bytes[i]);
    }
}
