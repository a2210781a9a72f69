#pragma once

#include "Base/PlatformError.h"

#include <QList>
#include <QObject>

#include <csignal>
#include <expected>
#include <memory>

class QSocketNotifier;

// Turns stop signals into a Qt signal on the main loop. The handler itself only writes the
// signal number into a pipe (all it may safely do); whatever the signal should cause, such
// as restoring the desktop, runs later in the main loop where any code is allowed.
// One relay can be installed per process at a time.
class SignalRelay : public QObject
{
    Q_OBJECT

public:
    // The signals that end a desktop session's programs: SIGTERM, SIGINT and SIGHUP.
    static QList<int> stopSignals() { return { SIGTERM, SIGINT, SIGHUP }; }

    // Installs the handler for `signalNumbers`; fails when another relay is installed or a
    // system call fails, leaving every disposition as it was.
    static std::expected<std::unique_ptr<SignalRelay>, PlatformError> install(
        const QList<int>& signalNumbers, QObject* parent = nullptr);

    // Puts back the dispositions found at install and closes the pipe.
    ~SignalRelay() override;

Q_SIGNALS:
    // Emitted in the main loop once per delivered signal.
    void received(int signalNumber);

private:
    SignalRelay(int readEnd, QList<int> signalNumbers, QList<struct sigaction> previous, QObject* parent);
    void drain();

    int m_readEnd;
    QList<int> m_signals;
    QList<struct sigaction> m_previous;
    QSocketNotifier* m_notifier;
};
