/*
 * Packs a bundle folder into a zip and unpacks such a zip below an existing folder, both through
 * libarchive. Packing takes its entries from BundleTree::walk() and writes them one by one under
 * the folder's own name. Unpacking works relative to one descriptor of the destination: each path
 * is checked as text, its parents are opened step by step without following links, and then the
 * entry is created. Links are collected on the way and judged after the last entry. A failed
 * unpack leaves what it had already created, so the caller has to discard the destination.
 */
#include "Services/Update/ZipArchive.h"

#include "Base/FileDescriptor.h"
#include "Services/Update/BundleTree.h"

#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;
using Entry = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

QString archiveProblem(archive* a)
{
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("The archive could not be processed.");
}

QString entryProblem(const QByteArray& path, const char* what)
{
    return QStringLiteral("The archive entry “%1” %2.").arg(QString::fromUtf8(path), QString::fromUtf8(what));
}

// Opens (creating when missing) each folder of `steps` below `root`, never following a link.
// Every folder made is counted in `made`.
std::expected<FileDescriptor, int> openFolders(int root, const std::vector<QByteArray>& steps, qint64& made)
{
    // A duplicate, so that replacing `current` in the loop leaves the caller's descriptor open.
    FileDescriptor current(::dup(root));
    for (const QByteArray& step : steps) {
        if (::mkdirat(current.get(), step.constData(), 0755) == 0)
            ++made;
        else if (errno != EEXIST)
            return std::unexpected(errno);
        // EEXIST above may mean a file or a link of that name; O_DIRECTORY and O_NOFOLLOW make
        // this open refuse both.
        FileDescriptor next(::openat(current.get(), step.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
            return std::unexpected(errno);
        current = std::move(next);
    }
    return current;
}

std::expected<void, QString> packEntry(archive* writer, const QString& absolute, const QByteArray& name)
{
    const QByteArray path = QFile::encodeName(absolute);
    struct stat status {
    };
    // lstat describes a link itself and not what it points to.
    if (::lstat(path.constData(), &status) != 0)
        return std::unexpected(QStringLiteral("“%1” could not be read.").arg(absolute));
    Entry entry(archive_entry_new(), archive_entry_free);
    archive_entry_copy_stat(entry.get(), &status);
    archive_entry_set_pathname(entry.get(), name.constData());
    // The copied status names the packing user; the archive lists owner and group 0 instead.
    archive_entry_set_uid(entry.get(), 0);
    archive_entry_set_gid(entry.get(), 0);
    QByteArray contents;
    if (S_ISLNK(status.st_mode)) {
        // One byte is for the terminator and one shows whether the target was cut. For a size of 5
        // the buffer has 7 bytes: reading 5 or 6 leaves room for the terminator, while 7 may be a
        // truncated target and is refused.
        std::vector<char> target(size_t(status.st_size) + 2);
        const ssize_t n = ::readlink(path.constData(), target.data(), target.size());
        if (n < 0 || size_t(n) >= target.size())
            return std::unexpected(QStringLiteral("“%1” could not be read.").arg(absolute));
        target[size_t(n)] = '\0';
        archive_entry_set_symlink(entry.get(), target.data());
        // The status gave the length of the target as the size, but no data follows a link's
        // header.
        archive_entry_set_size(entry.get(), 0);
    } else if (S_ISREG(status.st_mode)) {
        QFile file(absolute);
        if (!file.open(QIODevice::ReadOnly))
            return std::unexpected(QStringLiteral("“%1” could not be read.").arg(absolute));
        // Read whole before the header is written, so the declared size matches the data even if
        // the file changed after lstat.
        contents = file.readAll();
        archive_entry_set_size(entry.get(), contents.size());
    } else if (!S_ISDIR(status.st_mode)) {
        return std::unexpected(QStringLiteral("“%1” is neither a folder, a file nor a link.").arg(absolute));
    }
    if (archive_write_header(writer, entry.get()) != ARCHIVE_OK)
        return std::unexpected(archiveProblem(writer));
    if (!contents.isEmpty() && archive_write_data(writer, contents.constData(), size_t(contents.size())) < 0)
        return std::unexpected(archiveProblem(writer));
    return {};
}

} // namespace

std::expected<void, QString> ZipArchive::pack(const QString& folder, const QString& archivePath, bool compress)
{
    const QFileInfo root(folder);
    // Nothing is skipped, so the signature files are packed too. No hashes are needed, as just the
    // path and type are used.
    const auto entries = BundleTree::walk(folder, {}, false);
    if (!entries)
        return std::unexpected(entries.error());
    Writer writer(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(writer.get());
    // Must be set after the format is chosen and before the archive is opened.
    if (!compress)
        archive_write_set_format_option(writer.get(), "zip", "compression", "store");
    if (archive_write_open_filename(writer.get(), QFile::encodeName(archivePath).constData()) != ARCHIVE_OK)
        return std::unexpected(archiveProblem(writer.get()));
    // `folder` must come without a trailing "/", because fileName() is what follows the last one.
    const QByteArray top = QFile::encodeName(root.fileName());
    // The walk lists what lies below the folder, so the folder itself is added here.
    if (auto packed = packEntry(writer.get(), root.absoluteFilePath(), top + '/'); !packed)
        return packed;
    for (const BundleTree::Entry& entry : *entries) {
        // The closing "/" marks a folder in a zip: with the top folder "A", the folder "b/c" is
        // stored as "A/b/c/".
        const QByteArray name = top + '/' + entry.path + (entry.type == BundleTree::Entry::Type::directory ? "/" : "");
        if (auto packed = packEntry(writer.get(), folder + QLatin1Char('/') + QFile::decodeName(entry.path), name);
            !packed)
            return packed;
    }
    // Closing writes the zip's central directory. Left to the deleter, a failure here would go
    // unnoticed.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return std::unexpected(archiveProblem(writer.get()));
    return {};
}

std::expected<void, QString> ZipArchive::unpack(
    const QString& archivePath, const QString& destination, const Limits& limits)
{
    Reader reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 1 << 16) != ARCHIVE_OK)
        return std::unexpected(archiveProblem(reader.get()));
    // The destination must exist already and may not be a link itself. Entries are created
    // relative to this descriptor, so renaming the folder meanwhile does not redirect them.
    const FileDescriptor root(
        ::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0)
        return std::unexpected(QStringLiteral("The unpacking folder could not be opened."));

    // Counts headers read plus parent folders that had to be made, so deep paths cannot get round
    // the limit.
    qint64 entries = 0;
    qint64 bytes = 0;
    std::vector<char> buffer(1 << 16);
    // Judged once every entry is in place, by where they really lead.
    std::vector<QByteArray> links;
    const auto tooMany = [&limits] {
        return std::unexpected(QStringLiteral("The archive holds more than %1 entries.").arg(limits.entries));
    };
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // Warnings from libarchive end the unpacking as well, not just errors.
        if (status != ARCHIVE_OK)
            return std::unexpected(archiveProblem(reader.get()));
        if (++entries > limits.entries)
            return tooMany();
        const char* name = archive_entry_pathname(entry);
        const QByteArray path = name ? QByteArray(name) : QByteArray();
        if (path.isEmpty() || path.startsWith('/'))
            return std::unexpected(entryProblem(path, "has no relative path"));
        if (path.size() >= PATH_MAX)
            return std::unexpected(entryProblem(path.left(80) + "…", "has a path longer than the system allows"));
        std::vector<QByteArray> steps;
        for (const QByteArray& step : path.split('/')) {
            // Refused wherever it stands, even in "a/../b", which would stay inside. Empty and "."
            // steps are dropped instead, so "a//./b" becomes "a/b".
            if (step == "..")
                return std::unexpected(entryProblem(path, "climbs out of the archive"));
            if (!step.isEmpty() && step != ".")
                steps.push_back(step);
        }
        // Reached by names such as "./", which leave no step over.
        if (steps.empty())
            return std::unexpected(entryProblem(path, "has no name"));
        if (qsizetype(steps.size()) > maxDepth)
            return std::unexpected(entryProblem(path.left(80) + "…", "lies too many folders deep"));
        // Checked apart from the switch below, because a hard link is not a file type of its own.
        if (archive_entry_hardlink(entry))
            return std::unexpected(entryProblem(path, "is a hard link"));
        const QByteArray last = steps.back();
        steps.pop_back();
        // `entries` goes in as the counter: a first entry "a/b/c" counts 1 for its header and 2
        // for "a" and "a/b". The limit is therefore tested again afterwards.
        auto folder = openFolders(root.get(), steps, entries);
        if (!folder)
            return std::unexpected(entryProblem(path, "lies below something that is not a folder"));
        if (entries > limits.entries)
            return tooMany();
        const unsigned perm = archive_entry_perm(entry);

        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR: {
            // An existing folder is fine, since an earlier entry may have needed it as a parent.
            // Its permission bits are then set below.
            if (::mkdirat(folder->get(), last.constData(), 0700) != 0 && errno != EEXIST)
                return std::unexpected(entryProblem(path, "could not be created"));
            const FileDescriptor made(
                ::openat(folder->get(), last.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // fchmod ignores the umask, so the bits come out as the signature lists them.
            if (made.get() < 0
                || ::fchmod(made.get(), BundleTree::unpackedMode(BundleTree::Entry::Type::directory, perm)) != 0)
                return std::unexpected(entryProblem(path, "could not be created as a folder"));
            break;
        }
        case AE_IFREG: {
            // O_EXCL makes a second entry of the same name fail instead of overwriting the first.
            // The file stays private to its owner until its contents are complete.
            const FileDescriptor file(
                ::openat(folder->get(), last.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (file.get() < 0)
                return std::unexpected(entryProblem(path, "could not be created"));
            for (;;) {
                const la_ssize_t n = archive_read_data(reader.get(), buffer.data(), buffer.size());
                if (n < 0)
                    return std::unexpected(archiveProblem(reader.get()));
                if (n == 0)
                    break;
                bytes += n;
                // Counts the bytes really unpacked, not the size the header claims, and tests them
                // before they are written.
                if (bytes > limits.bytes)
                    return std::unexpected(
                        QStringLiteral("The archive unpacks to more than %1 bytes.").arg(limits.bytes));
                // write() may take fewer bytes than offered, so the rest is offered again.
                for (la_ssize_t written = 0; written < n;) {
                    const ssize_t w = ::write(file.get(), buffer.data() + written, size_t(n - written));
                    if (w < 0 && errno == EINTR)
                        continue;
                    if (w < 0)
                        return std::unexpected(entryProblem(path, "could not be written"));
                    written += w;
                }
            }
            if (::fchmod(file.get(), BundleTree::unpackedMode(BundleTree::Entry::Type::file, perm)) != 0)
                return std::unexpected(entryProblem(path, "could not be written"));
            break;
        }
        case AE_IFLNK: {
            const char* target = archive_entry_symlink(entry);
            // Fails on an existing name too. The target is stored unchecked for now; until the
            // check at the end, openFolders() refuses to pass through the link.
            if (!target || !*target || ::symlinkat(target, folder->get(), last.constData()) != 0)
                return std::unexpected(entryProblem(path, "could not be created"));
            QByteArray inside;
            // Rebuilt from the cleaned steps, so the stored path has no empty or "." parts.
            for (const QByteArray& step : steps)
                inside += step + '/';
            links.push_back(inside + last);
            break;
        }
        default:
            return std::unexpected(entryProblem(path, "is neither a folder, a file nor a link"));
        }
    }
    // Order in the archive must not matter. Say "b" points to "a/up/.." and "a/up" points to "..":
    // "b" leads out, but judged before "a/up" existed it would seem to end inside.
    for (const QByteArray& link : links)
        if (!BundleTree::leadsInside(root.get(), link))
            return std::unexpected(entryProblem(link, "is a link that leads out of the archive"));
    return {};
}
