#include "Services/Update/BundleTree.h"

#include "Base/FileDescriptor.h"
#include "Services/Update/Sha256.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr unsigned permissionBits = 0777;

QString problem(const QByteArray& path, const char* what)
{
    return QStringLiteral("“%1” %2.").arg(QString::fromUtf8(path), QString::fromUtf8(what));
}

QString systemProblem(const QByteArray& path, int error)
{
    return QStringLiteral("“%1”: %2.").arg(QString::fromUtf8(path), QString::fromLocal8Bit(std::strerror(error)));
}

std::expected<std::vector<QByteArray>, int> names(int directory)
{
    const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(error);
    }
    std::vector<QByteArray> result;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            result.emplace_back(entry->d_name);
    ::closedir(dir);
    return result;
}

struct Walker {
    const std::function<bool(const QByteArray&)>& skip;
    bool hash;
    std::vector<BundleTree::Entry> entries;

    std::expected<void, QString> walk(int directory, const QByteArray& prefix)
    {
        auto children = names(directory);
        if (!children)
            return std::unexpected(systemProblem(prefix, children.error()));
        for (const QByteArray& name : *children) {
            const QByteArray path = prefix.isEmpty() ? name : prefix + '/' + name;
            if (QString::fromUtf8(path).toUtf8() != path)
                return std::unexpected(problem(path, "has a name that is not UTF-8"));
            if (skip && skip(path))
                continue;
            struct stat status {
            };
            if (::fstatat(directory, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                return std::unexpected(systemProblem(path, errno));
            BundleTree::Entry entry { path, BundleTree::Entry::Type::file, status.st_mode & permissionBits, 0, {}, {} };
            if ((status.st_mode & (S_ISUID | S_ISGID | S_ISVTX)) != 0)
                return std::unexpected(problem(path, "carries special permission bits"));
            if (S_ISDIR(status.st_mode)) {
                entry.type = BundleTree::Entry::Type::directory;
                entries.push_back(entry);
                const FileDescriptor child(
                    ::openat(directory, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (child.get() < 0)
                    return std::unexpected(systemProblem(path, errno));
                if (auto inner = walk(child.get(), path); !inner)
                    return inner;
            } else if (S_ISREG(status.st_mode)) {
                entry.size = status.st_size;
                if (hash) {
                    const FileDescriptor file(
                        ::openat(directory, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
                    struct stat opened {
                    };
                    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
                        return std::unexpected(problem(path, "could not be read"));
                    auto digest = Sha256::ofDescriptor(file.get());
                    if (!digest)
                        return std::unexpected(systemProblem(path, digest.error()));
                    entry.size = opened.st_size;
                    entry.sha256 = *digest;
                }
                entries.push_back(entry);
            } else if (S_ISLNK(status.st_mode)) {
                std::vector<char> target(size_t(status.st_size) + 2);
                const ssize_t n = ::readlinkat(directory, name.constData(), target.data(), target.size());
                if (n < 0 || size_t(n) >= target.size())
                    return std::unexpected(problem(path, "is a link that could not be read"));
                entry.type = BundleTree::Entry::Type::link;
                entry.mode = 0;
                entry.target = QByteArray(target.data(), int(n));
                if (!BundleTree::linkStaysInside(path, entry.target))
                    return std::unexpected(problem(path, "is a link that leads out of the bundle"));
                entries.push_back(entry);
            } else {
                return std::unexpected(problem(path, "is neither a folder, a file nor a link"));
            }
        }
        return {};
    }
};

std::expected<void, QString> copyInto(int from, int to, const QByteArray& prefix)
{
    auto children = names(from);
    if (!children)
        return std::unexpected(systemProblem(prefix, children.error()));
    for (const QByteArray& name : *children) {
        const QByteArray path = prefix + '/' + name;
        struct stat status {
        };
        if (::fstatat(from, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return std::unexpected(systemProblem(path, errno));
        const mode_t mode = status.st_mode & permissionBits & ~mode_t(S_IWGRP | S_IWOTH);
        if (S_ISDIR(status.st_mode)) {
            if (::mkdirat(to, name.constData(), 0700) != 0)
                return std::unexpected(systemProblem(path, errno));
            const FileDescriptor source(
                ::openat(from, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            const FileDescriptor target(
                ::openat(to, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (source.get() < 0 || target.get() < 0)
                return std::unexpected(systemProblem(path, errno));
            if (auto inner = copyInto(source.get(), target.get(), path); !inner)
                return inner;
            // The owner keeps full access to folders, so the tree can be removed again.
            if (::fchmod(target.get(), mode | S_IRWXU) != 0)
                return std::unexpected(systemProblem(path, errno));
        } else if (S_ISREG(status.st_mode)) {
            const FileDescriptor source(
                ::openat(from, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            const FileDescriptor target(
                ::openat(to, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (source.get() < 0 || target.get() < 0)
                return std::unexpected(systemProblem(path, errno));
            for (;;) {
                const ssize_t n = ::copy_file_range(source.get(), nullptr, target.get(), nullptr, 1 << 30, 0);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return std::unexpected(systemProblem(path, errno));
                if (n == 0)
                    break;
            }
            if (::fchmod(target.get(), mode) != 0)
                return std::unexpected(systemProblem(path, errno));
        } else if (S_ISLNK(status.st_mode)) {
            std::vector<char> target(size_t(status.st_size) + 2);
            const ssize_t n = ::readlinkat(from, name.constData(), target.data(), target.size());
            if (n < 0 || size_t(n) >= target.size())
                return std::unexpected(problem(path, "is a link that could not be read"));
            target[size_t(n)] = '\0';
            if (::symlinkat(target.data(), to, name.constData()) != 0)
                return std::unexpected(systemProblem(path, errno));
        } else {
            return std::unexpected(problem(path, "is neither a folder, a file nor a link"));
        }
    }
    return {};
}

} // namespace

std::expected<std::vector<BundleTree::Entry>, QString> BundleTree::walk(
    const QString& bundle, const std::function<bool(const QByteArray&)>& skip, bool hash)
{
    const QByteArray root = QFile::encodeName(bundle);
    const FileDescriptor directory(::open(root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (directory.get() < 0)
        return std::unexpected(systemProblem(root, errno));
    Walker walker { skip, hash, {} };
    if (auto walked = walker.walk(directory.get(), {}); !walked)
        return std::unexpected(walked.error());
    std::sort(
        walker.entries.begin(), walker.entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return std::move(walker.entries);
}

bool BundleTree::linkStaysInside(const QByteArray& path, const QByteArray& target)
{
    if (target.isEmpty() || target.startsWith('/'))
        return false;
    // Depth of the folder that holds the link, then each step of the target from there.
    qsizetype depth = path.count('/');
    for (const QByteArray& step : target.split('/')) {
        if (step == "..") {
            if (--depth < 0)
                return false;
        } else if (!step.isEmpty() && step != ".") {
            ++depth;
        }
    }
    return true;
}

std::expected<void, QString> BundleTree::copy(const QString& source, const QString& destination)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    struct stat status {
    };
    if (::lstat(from.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::unexpected(problem(from, "is not a folder"));
    if (::mkdir(to.constData(), 0700) != 0)
        return std::unexpected(systemProblem(to, errno));
    const FileDescriptor sourceFd(::open(from.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const FileDescriptor targetFd(::open(to.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sourceFd.get() < 0 || targetFd.get() < 0)
        return std::unexpected(systemProblem(to, errno));
    if (auto copied = copyInto(sourceFd.get(), targetFd.get(), to); !copied)
        return copied;
    if (::fchmod(targetFd.get(), (status.st_mode & 0755) | S_IRWXU) != 0)
        return std::unexpected(systemProblem(to, errno));
    return {};
}

void BundleTree::remove(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    ::nftw(
        encoded.constData(),
        [](const char* entry, const struct stat*, int type, FTW*) {
            if (type == FTW_DP)
                ::rmdir(entry);
            else
                ::unlink(entry);
            return 0;
        },
        64, FTW_DEPTH | FTW_PHYS);
}
