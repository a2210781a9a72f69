#pragma once

#include <QString>

// A lock that a running copy of Brimcove holds in the user's runtime folder, so that a copy
// started in another session (another bus, or none) finds the first. Released on exit.
class InstanceLock
{
public:
    enum class State {
        held, // this copy holds it
        heldElsewhere, // another copy of this user does: this one has to exit
        unavailable, // no runtime folder, or no lock file could be made there: nothing is known
    };

    // Tries "global.vantro.brimcove.lock" in `runtimeFolder` (normally $XDG_RUNTIME_DIR) once,
    // without waiting.
    explicit InstanceLock(const QString& runtimeFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }

private:
    int m_fd = -1;
    State m_state = State::unavailable;
};
