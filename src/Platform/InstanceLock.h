#pragma once

#include <QString>

// A lock that a running copy of Brimcove holds, so that a copy started in another session
// (another bus, or none) finds the first. It lies in the user's runtime folder; a login without
// one (a console or ssh login) uses the data folder instead, beside the undo journal. Released
// on exit.
class InstanceLock
{
public:
    enum class State {
        held, // this copy holds it
        heldElsewhere, // another copy of this user does: this one has to exit
        unavailable, // no folder, or no lock file could be made there: nothing is known
    };

    // Tries "global.vantro.brimcove.lock" once, without waiting: in `runtimeFolder` (normally
    // $XDG_RUNTIME_DIR), or, when that is empty, in `dataFolder` (Brimcove's data folder, made
    // here when missing).
    InstanceLock(const QString& runtimeFolder, const QString& dataFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }

private:
    int m_fd = -1;
    State m_state = State::unavailable;
};
