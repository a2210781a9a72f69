/*
 * Opens the lock file and tries to lock it in the constructor; the open descriptor then carries
 * the lock until the destructor closes it.
 */
#include "Platform/InstanceLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString& runtimeFolder, const QString& dataFolder)
{
    QString folder = runtimeFolder;
    if (folder.isEmpty()) {
        // Made with its parents, as the journal's folder is.
        if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder))
            return;
        folder = dataFolder;
    }
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/global.vantro.brimcove.lock"));
    // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would keep
    // it held after this copy exits.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat status {
    };
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_state = State::held;
        return;
    }
    // errno is read before close(), which may change it.
    m_state = errno == EWOULDBLOCK ? State::heldElsewhere : State::unavailable;
    ::close(m_fd);
    m_fd = -1;
}

InstanceLock::~InstanceLock()
{
    // Closing releases the lock; the file itself stays for the next copy.
    if (m_fd >= 0)
        ::close(m_fd);
}
