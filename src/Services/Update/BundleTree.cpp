/*
 * Lists, copies and deletes folder trees by way of open folder descriptors and names relative to
 * them. BundleTree::walk() runs a Walker, which recurses through names() and asks leadsInside()
 * about each link. copy() hands its two top folders to copyInto(), which takes file and folder
 * permissions from unpackedMode(). remove() repeats emptyFolder() until a pass achieves nothing.
 * Listing and copying stop at the first problem and describe it, whereas removal passes over what
 * it cannot delete and reports nothing.
 */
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
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Read, write and execute for owner, group and others, without setuid, setgid and sticky.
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
    // Opened anew through "." because closedir() also closes the descriptor given to fdopendir(),
    // and the caller still needs its own. The new one has its own read position too, so each
    // listing starts at the beginning.
    const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        // Kept at once, since close() may change errno.
        const int error = errno;
        ::close(fd);
        return std::unexpected(error);
    }
    // The names are collected before any is used, so emptyFolder() can delete and move entries
    // without disturbing a running readdir().
    std::vector<QByteArray> result;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            result.emplace_back(entry->d_name);
    ::closedir(dir);
    return result;
}

// The state of one walk. `skip` is a reference and `root` a borrowed descriptor, so both must
// outlive the walker.
struct Walker {
    const std::function<bool(const QByteArray&)>& skip;
    // When false, files are listed without being opened and their sha256 stays empty.
    bool hash;
    int root; // the bundle folder, which every link must stay inside
    std::vector<BundleTree::Entry> entries;
    Sha256::Reader hasher {};

    std::expected<void, QString> walk(int directory, const QByteArray& prefix)
    {
        auto children = names(directory);
        if (!children)
            return std::unexpected(systemProblem(prefix, children.error()));
        for (const QByteArray& name : *children) {
            // Paths are relative to the bundle: "Contents" at the top, "Contents/Linux" below it.
            const QByteArray path = prefix.isEmpty() ? name : prefix + '/' + name;
            // Invalid bytes become replacement characters and do not survive the round trip: the
            // single byte FF comes back as EF BF BD.
            if (QString::fromUtf8(path).toUtf8() != path)
                return std::unexpected(problem(path, "has a name that is not UTF-8"));
            // Asked before the entry is examined, so a skipped folder drops out with all it holds
            // and its kind is not checked.
            if (skip && skip(path))
                continue;
            struct stat status {
            };
            if (::fstatat(directory, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                return std::unexpected(systemProblem(path, errno));
            BundleTree::Entry entry { path, BundleTree::Entry::Type::file, status.st_mode & permissionBits, 0, {}, {} };
            // The entry keeps just the nine ordinary bits, so these would vanish unnoticed if they
            // were not refused.
            if ((status.st_mode & (S_ISUID | S_ISGID | S_ISVTX)) != 0)
                return std::unexpected(problem(path, "carries special permission bits"));
            if (S_ISDIR(status.st_mode)) {
                entry.type = BundleTree::Entry::Type::directory;
                entries.push_back(entry);
                // O_NOFOLLOW makes this fail if a link has replaced the folder since the look
                // above.
                const FileDescriptor child(
                    ::openat(directory, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (child.get() < 0)
                    return std::unexpected(systemProblem(path, errno));
                if (auto inner = walk(child.get(), path); !inner)
                    return inner;
            } else if (S_ISREG(status.st_mode)) {
                entry.size = status.st_size;
                if (hash) {
                    // O_NONBLOCK keeps the open from hanging should a FIFO have taken the file's
                    // place; the fstat on the open descriptor then refuses it.
                    const FileDescriptor file(
                        ::openat(directory, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
                    struct stat opened {
                    };
                    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
                        return std::unexpected(problem(path, "could not be read"));
                    auto digest = hasher.ofDescriptor(file.get());
                    if (!digest)
                        return std::unexpected(systemProblem(path, digest.error()));
                    // Taken from the descriptor that was hashed, not from the earlier look at the
                    // name.
                    entry.size = opened.st_size;
                    entry.sha256 = *digest;
                }
                entries.push_back(entry);
            } else if (S_ISLNK(status.st_mode)) {
                // Two bytes more than the reported length, so that a filled buffer reveals a link
                // that has grown and may be cut off: for a length of 5 the buffer has 7, and n
                // must stay below 7.
                std::vector<char> target(size_t(status.st_size) + 2);
                const ssize_t n = ::readlinkat(directory, name.constData(), target.data(), target.size());
                if (n < 0 || size_t(n) >= target.size())
                    return std::unexpected(problem(path, "is a link that could not be read"));
                entry.type = BundleTree::Entry::Type::link;
                // A link's own permission bits have no meaning on Linux, so they are kept out of
                // the entry.
                entry.mode = 0;
                entry.target = QByteArray(target.data(), int(n));
                // Judged by following the path from the root, not by the target's text, since the
                // target may pass through further links.
                if (!BundleTree::leadsInside(root, path))
                    return std::unexpected(problem(path, "is a link that leads out of the bundle"));
                entries.push_back(entry);
            } else {
                return std::unexpected(problem(path, "is neither a folder, a file nor a link"));
            }
        }
        return {};
    }
};

// Copies what `from` holds into the existing folder `to`, without overwriting: a name already
// taken there ends the copy with an error. `prefix` serves the messages alone.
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
        if (S_ISDIR(status.st_mode)) {
            // Open to the owner alone while it is being filled; the final mode follows once the
            // content stands.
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
            // Set by fchmod because the umask would cut a mode given to mkdirat, but leaves this
            // one as it is.
            if (::fchmod(target.get(), BundleTree::unpackedMode(BundleTree::Entry::Type::directory, status.st_mode))
                != 0)
                return std::unexpected(systemProblem(path, errno));
        } else if (S_ISREG(status.st_mode)) {
            const FileDescriptor source(
                ::openat(from, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            const FileDescriptor target(
                ::openat(to, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (source.get() < 0 || target.get() < 0)
                return std::unexpected(systemProblem(path, errno));
            for (;;) {
                // One call may copy less than asked, so the loop runs until 0 marks the end of the
                // file. With null offsets both descriptors move on by themselves. A file of 3 GiB
                // takes at least three calls of up to 1 GiB and a last one that answers 0.
                const ssize_t n = ::copy_file_range(source.get(), nullptr, target.get(), nullptr, 1 << 30, 0);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return std::unexpected(systemProblem(path, errno));
                if (n == 0)
                    break;
            }
            if (::fchmod(target.get(), BundleTree::unpackedMode(BundleTree::Entry::Type::file, status.st_mode)) != 0)
                return std::unexpected(systemProblem(path, errno));
        } else if (S_ISLNK(status.st_mode)) {
            std::vector<char> target(size_t(status.st_size) + 2);
            const ssize_t n = ::readlinkat(from, name.constData(), target.data(), target.size());
            if (n < 0 || size_t(n) >= target.size())
                return std::unexpected(problem(path, "is a link that could not be read"));
            // readlinkat writes no terminator, and symlinkat needs one; n is below the buffer's
            // size, so there is room.
            target[size_t(n)] = '\0';
            // The target's text is repeated unchanged, so a relative link that stays in the tree
            // leads to its counterpart in the copy.
            if (::symlinkat(target.data(), to, name.constData()) != 0)
                return std::unexpected(systemProblem(path, errno));
        } else {
            return std::unexpected(problem(path, "is neither a folder, a file nor a link"));
        }
    }
    return {};
}

// The folders one pass of `remove` holds open at most.
constexpr int heldFolders = 32;

// Removes what lies below `folder`, `depth` folders below `root`; a folder deeper than
// `heldFolders` is moved up to the root under a new name instead, for a later pass. Answers
// whether anything was removed or moved.
bool emptyFolder(int root, int folder, int depth, int& moved)
{
    auto children = names(folder);
    if (!children)
        return false;
    bool progress = false;
    for (const QByteArray& name : *children) {
        struct stat status {
        };
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(status.st_mode)) {
            // The call stands left of `||` so that it runs even after an earlier success; the
            // other way round, the first success would stop further removals.
            progress = ::unlinkat(folder, name.constData(), 0) == 0 || progress;
            continue;
        }
        // Tried first because an empty folder goes without being opened, even one that may not be
        // read.
        if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0) {
            progress = true;
            continue;
        }
        // This bounds the recursion and the descriptors held open. A subfolder found at depth 32
        // becomes, say, ".deep-1" in the root, where a later pass enters it at depth 1.
        if (depth >= heldFolders) {
            QByteArray up;
            // The counter runs on across passes, and names already taken are passed over.
            do
                up = ".deep-" + QByteArray::number(++moved);
            while (::fstatat(root, up.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0);
            progress = ::renameat(folder, name.constData(), root, up.constData()) == 0 || progress;
            continue;
        }
        const FileDescriptor child(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (child.get() < 0)
            continue;
        progress = emptyFolder(root, child.get(), depth + 1, moved) || progress;
        // Fails while something is left inside; a later pass tries again as long as there is
        // progress anywhere.
        progress = ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 || progress;
    }
    return progress;
}

} // namespace

std::expected<std::vector<BundleTree::Entry>, QString> BundleTree::walk(
    const QString& bundle, const std::function<bool(const QByteArray&)>& skip, bool hash)
{
    const QByteArray root = QFile::encodeName(bundle);
    const FileDescriptor directory(::open(root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (directory.get() < 0)
        return std::unexpected(systemProblem(root, errno));
    // The walker borrows the descriptor twice, as the folder to list and as the root for the link
    // checks.
    Walker walker { skip, hash, directory.get(), {} };
    if (auto walked = walker.walk(directory.get(), {}); !walked)
        return std::unexpected(walked.error());
    // readdir() promises no order, so sorting gives equal trees equal lists. The comparison goes
    // by bytes: "a-b" falls between the folder "a" and its child "a/b", as "-" sorts before "/".
    std::sort(
        walker.entries.begin(), walker.entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return std::move(walker.entries);
}

unsigned BundleTree::unpackedMode(Entry::Type type, unsigned mode)
{
    // Write permission for group and others is dropped: 0775 gives 0755 and 0664 gives 0644. A
    // folder also gets full owner rights, without which it could not be filled or emptied: 0555
    // gives 0755.
    const unsigned kept = mode & 0755;
    return type == Entry::Type::directory ? kept | S_IRWXU : kept;
}

// Resolves the path step by step as the system would. Take a link "a/l" to "../../x": "a" is
// reached, the link's steps "..", ".." and "x" are pushed, the first ".." leaves "a", and the
// second finds nothing to leave, so the answer is false. With "../x" the lookup of "x" happens at
// the root, and the answer is true.
bool BundleTree::leadsInside(int root, const QByteArray& path)
{
    // The steps still to take, the last one first, and the folders reached so far below the root.
    std::vector<QByteArray> pending;
    // Pushed backwards so that the first step is popped first; a link's steps thus come before
    // those that followed the link.
    const auto push = [&pending](const QByteArray& text) {
        const QList<QByteArray> steps = text.split('/');
        for (auto step = steps.crbegin(); step != steps.crend(); ++step)
            pending.push_back(*step);
    };
    push(path);
    std::vector<QByteArray> reached;
    int links = 0;
    while (!pending.empty()) {
        const QByteArray step = std::move(pending.back());
        pending.pop_back();
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            // Leaving the root counts as outside even if later steps would lead back in.
            if (reached.empty())
                return false;
            reached.pop_back();
            continue;
        }
        // `reached` holds no links, so only the last part of `at` can be one, and fstatat
        // describes that link itself.
        QByteArray at;
        for (const QByteArray& folder : reached)
            at += folder + '/';
        at += step;
        struct stat status {
        };
        if (::fstatat(root, at.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT || errno == ENOTDIR; // nothing there: the way leads nowhere outside
        if (!S_ISLNK(status.st_mode)) {
            // A file is added as well; a further step below it then fails with ENOTDIR.
            reached.push_back(step);
            continue;
        }
        // As the system does, give up on a chain of links that never ends.
        if (++links > 40)
            return false;
        std::vector<char> target(size_t(status.st_size) + 2);
        const ssize_t n = ::readlinkat(root, at.constData(), target.data(), target.size());
        // An absolute target is refused wherever it points, as it starts from the system's root
        // and not from the bundle's.
        if (n <= 0 || size_t(n) >= target.size() || target[0] == '/')
            return false;
        // `reached` stays as it is, because a relative target starts from the folder that holds
        // the link.
        push(QByteArray(target.data(), qsizetype(n)));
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
    // Fails when the destination exists, so the copy does not mix with older content.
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
    struct stat status {
    };
    if (::lstat(encoded.constData(), &status) != 0)
        return;
    // A link is removed itself, and what it points to stays.
    if (!S_ISDIR(status.st_mode)) {
        ::unlink(encoded.constData());
        return;
    }
    const FileDescriptor root(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0)
        return;
    // Each pass removes what it reaches and moves the folders below its depth up to the root;
    // passes go on while they achieve something.
    int moved = 0;
    // The folder is both the root and the start, at depth 0. The loop ends after a pass that
    // removed and moved nothing, because the folder is empty or the rest cannot be deleted; in the
    // latter case the rmdir fails and the folder stays.
    for (bool progress = true; progress;)
        progress = emptyFolder(root.get(), root.get(), 0, moved);
    ::rmdir(encoded.constData());
}
