#include "Tidy/TidyPlanner.h"

#include "Base/DirectoryNames.h"
#include "Base/FileDescriptor.h"
#include "Base/FileOps.h"
#include "Base/FileUrl.h"
#include "Base/TextHash.h"
#include "Folds/HiddenList.h"
#include "Folds/NameRules.h"
#include "Tidy/DesktopArrivals.h"
#include "Tidy/FileCategory.h"
#include "Tidy/FileFacts.h"
#include "Tidy/FileTags.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The text after the last "." of a name, as FileCategories::pathExtension takes it.
QStringView extensionOf(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

bool isUnfinishedDownload(QStringView extension, Qt::CaseSensitivity sensitivity)
{
    if (extension.isEmpty())
        return false;
    const bool ascii = std::all_of(extension.begin(), extension.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (sensitivity == Qt::CaseInsensitive && !ascii)
        return TidyPlanner::unfinishedDownloadExtensions().contains(extension.toString().toLower());
    // For ASCII, ignoring case is lower-casing; comparing in place spares a string per name.
    static const QStringList words = TidyPlanner::unfinishedDownloadExtensions().values();
    return std::any_of(words.begin(), words.end(), [&](const QString& word) {
        return word.size() == extension.size() && extension.compare(word, sensitivity) == 0;
    });
}

struct Entry {
    QByteArray raw;
    QString name;
};

// The folds of one plan, each named once: the custom rules' folds, the sweep's, then the
// categories' in their order. Rules whose fold sanitises to nothing have none.
class PlanFolds
{
public:
    explicit PlanFolds(const TidyRules& rules)
    {
        for (const CustomRule& rule : rules.custom) {
            const auto fold = rule.enabled ? NameRules::sanitised(rule.fold) : std::nullopt;
            m_names.append(fold.value_or(QString()));
            m_needles.append(fold ? rule.needle() : std::nullopt);
            m_tagsNeeded = m_tagsNeeded || (rule.needsTags() && fold);
        }
        if (rules.sweep.enabled)
            m_sweep = NameRules::sanitised(rules.sweep.fold);
        m_names.append(m_sweep.value_or(QString()));
        m_tagsNeeded = m_tagsNeeded || (m_sweep && rules.sweep.needsTags());
        for (FileCategory category : FileCategories::allCases()) {
            m_names.append(FileCategories::title(category));
            m_enabled.append(rules.enabled.contains(category));
        }
    }

    // The needle of each custom rule that can claim files.
    const QList<std::optional<QString>>& needles() const { return m_needles; }
    bool hasSweep() const { return m_sweep.has_value(); }
    bool tagsNeeded() const { return m_tagsNeeded; }
    bool enabled(FileCategory category) const { return m_enabled[static_cast<qsizetype>(category)]; }

    qsizetype size() const { return m_names.size(); }
    const QString& name(qsizetype fold) const { return m_names[fold]; }
    qsizetype sweep() const { return m_needles.size(); }
    qsizetype of(FileCategory category) const { return sweep() + 1 + static_cast<qsizetype>(category); }

    // Names each fold as the folder of the same clash form already in the folds root does
    // ("images" for the category "Images"), so that no case variant is made beside it.
    void adoptExisting(const QString& foldsRoot)
    {
        const QByteArray path = QFile::encodeName(foldsRoot);
        const FileDescriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const int directory = folder.get();
        if (directory < 0)
            return;
        const auto names = DirectoryNames::raw(directory);
        if (!names)
            return;
        QHash<QString, QString> existing;
        for (const QByteArray& raw : *names) {
            struct stat status {
            };
            const auto name = FileOps::decodedName(raw.constData());
            if (!name || name->startsWith(QLatin1Char('.'))
                || ::fstatat(directory, raw.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode))
                continue;
            const QString form = NameRules::clashForm(*name);
            // Of several variants, the first in order; a folder of the exact name keeps it below.
            if (const auto known = existing.constFind(form); known == existing.cend() || *name < *known)
                existing.insert(form, *name);
        }
        for (QString& name : m_names) {
            if (name.isEmpty())
                continue;
            const auto found = existing.constFind(NameRules::clashForm(name));
            if (found != existing.cend() && !QFileInfo::exists(foldsRoot + QLatin1Char('/') + name))
                name = *found;
        }
    }

private:
    QList<QString> m_names;
    QList<std::optional<QString>> m_needles;
    std::optional<QString> m_sweep;
    QList<bool> m_enabled; // by category, in their order
    bool m_tagsNeeded = false;
};

// Tags read at most once per file, and only when a rule asks for them.
class LazyTags
{
public:
    explicit LazyTags(QByteArray path)
        : m_path(std::move(path))
    {
    }
    const QStringList& get()
    {
        if (!m_tags)
            m_tags = FileTags::read(m_path);
        return *m_tags;
    }

private:
    QByteArray m_path;
    std::optional<QStringList> m_tags;
};

// The fold a file goes to, first match winning; absent when nothing claims it.
std::optional<qsizetype> chooseFold(const TidyRules& rules, const PlanFolds& folds, NameForms& name,
    const FileFacts& facts, LazyTags& tags, FileCategories::Memo& categories, const QDateTime& now)
{
    static const QStringList noTags;
    for (qsizetype i = 0; i < rules.custom.size(); ++i) {
        const CustomRule& rule = rules.custom[i];
        if (const auto& needle = folds.needles()[i];
            needle && rule.matches(*needle, name, rule.needsTags() ? tags.get() : noTags))
            return i;
    }
    if (folds.hasSweep()) {
        const QList<std::optional<QDateTime>> touches { facts.modified, facts.added, facts.accessed };
        if (rules.sweep.applies(rules.sweep.needsTags() ? tags.get() : noTags, touches, now))
            return folds.sweep();
    }
    if (const auto category = categories.category(name.name()); category && folds.enabled(*category))
        return folds.of(*category);
    return std::nullopt;
}

// A clash form as a set member, hashed like TextHash: qHash costs more per short name.
struct ClashKey {
    QString text;
    bool operator==(const ClashKey&) const = default;
};

size_t qHash(const ClashKey& key, size_t seed = 0) noexcept
{
    return TextHash {}(key.text) ^ seed;
}

// The names given out per fold in one plan, keyed by the fold's clash form and seeded with
// what each fold folder already holds, so that names clash as the user sees them: by clash form.
class ReservedNames
{
public:
    // `expected` holds how many names each fold is to receive.
    ReservedNames(QString foldsRoot, const PlanFolds& folds, std::vector<qsizetype> expected)
        : m_root(std::move(foldsRoot))
        , m_folds(folds)
        , m_expected(std::move(expected))
        , m_states(static_cast<size_t>(folds.size()))
    {
    }

    // The path of the first free candidate for the name in the fold, now reserved.
    QString take(qsizetype fold, NameForms& name)
    {
        Fold& state = foldAt(fold);
        Names& reserved = *state.reserved;
        for (int n = 1;; ++n) {
            const QString candidate = n == 1 ? name.name() : NameRules::candidate(name.name(), n, true);
            QString path = state.prefix + candidate;
            if (!state.listed && FileOps::info(QUrl::fromLocalFile(path)))
                continue;
            const qsizetype before = reserved.size();
            reserved.insert({ n == 1 ? name.clashForm() : NameRules::clashForm(candidate) });
            if (reserved.size() != before)
                return path;
        }
    }

private:
    using Names = QSet<ClashKey>;

    struct Fold {
        QString prefix; // the fold folder's path and a "/"
        Names* reserved = nullptr; // shared by the folds of one clash form
        bool listed = false; // false when the folder exists but could not be listed
    };

    Fold& foldAt(qsizetype fold)
    {
        auto& state = m_states[static_cast<size_t>(fold)];
        if (!state) {
            const QString& name = m_folds.name(fold);
            const QString folder = joined(m_root, name);
            state = Fold { joined(folder, QString()), &m_reserved[NameRules::clashForm(name)] };
            state->listed = seed(folder, *state->reserved);
            state->reserved->reserve(state->reserved->size() + m_expected[static_cast<size_t>(fold)]);
        }
        return *state;
    }

    // Adds the clash forms of the folder's entries; false when it exists but cannot be
    // listed, so that each candidate is then looked up on its own.
    static bool seed(const QString& folder, Names& reserved)
    {
        const auto names = DirectoryNames::raw(QFile::encodeName(folder));
        if (!names)
            return names.error() == ENOENT || names.error() == ENOTDIR;
        for (const QByteArray& raw : *names)
            if (const auto name = FileOps::decodedName(raw.constData()))
                reserved.insert({ NameRules::clashForm(*name) });
        return true;
    }

    QString m_root;
    const PlanFolds& m_folds;
    std::vector<qsizetype> m_expected;
    std::vector<std::optional<Fold>> m_states;
    std::unordered_map<QString, Names, TextHash, TextEqual> m_reserved;
};

struct Candidate {
    NameForms name;
    qsizetype fold;
};

} // namespace

bool TidyPlanner::isMovableName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.'))
        && !isUnfinishedDownload(extensionOf(name), Qt::CaseInsensitive);
}

void TidyPlanner::addBeingDownloaded(const QString& name, QSet<QString>& names)
{
    const QStringView extension = extensionOf(name);
    if (isUnfinishedDownload(extension, Qt::CaseSensitive))
        names.insert(name.chopped(extension.size() + 1));
}

const QSet<QString>& TidyPlanner::unfinishedDownloadExtensions()
{
    static const QSet<QString> extensions { QStringLiteral("download"), QStringLiteral("crdownload"),
        QStringLiteral("part"), QStringLiteral("partial"), QStringLiteral("tmp"), QStringLiteral("opdownload") };
    return extensions;
}

std::expected<QList<PlannedMove>, BrimcoveError> TidyPlanner::plan(const TidyRules& rules,
    const std::optional<QDateTime>& addedAfter, const QDateTime& now, const StabilityTest& isStable) const
{
    if (auto checked = paths.checkFoldsRoot(); !checked)
        return std::unexpected(checked.error());
    if (rules.movesNothing())
        return QList<PlannedMove> {};

    const QString desktop = FileOps::localPath(paths.desktop);
    const QByteArray desktopPath = QFile::encodeName(desktop);
    // Held open for the whole plan: every file's facts are read relative to it.
    const FileDescriptor openDesktop(
        desktopPath.isEmpty() ? -1 : ::open(desktopPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int desktopFd = openDesktop.get();
    if (desktopFd < 0)
        return std::unexpected(BrimcoveError::desktopUnavailable());
    const auto rawNames = DirectoryNames::raw(desktopFd);
    if (!rawNames)
        return std::unexpected(BrimcoveError::desktopUnavailable());
    const QSet<QByteArray> hidden = HiddenList::read(desktopFd);

    // Names that do not survive decoding cannot be rebuilt into paths: they are left out.
    QList<Entry> entries;
    entries.reserve(rawNames->size());
    for (const QByteArray& raw : *rawNames)
        if (auto name = FileOps::decodedName(raw.constData()))
            entries.append({ raw, std::move(*name) });
    QSet<QString> downloading;
    for (const Entry& entry : std::as_const(entries))
        addBeingDownloaded(entry.name, downloading);

    // The cheap tests run first; the outcome is the same as choosing the fold first, since
    // choosing reads nothing but the name, the tags and the dates.
    PlanFolds folds(rules);
    folds.adoptExisting(FileOps::localPath(paths.foldsRoot()));
    FileCategories::Memo categories;
    const QByteArray desktopPrefix = desktopPath.endsWith('/') ? desktopPath : desktopPath + '/';
    // A rename, a tag or a change of permissions of an old file does not make it new.
    DesktopArrivals arrivals(FileOps::localPath(paths.support) + QStringLiteral("/desktop-arrivals.json"));
    QList<Candidate> candidates;
    candidates.reserve(entries.size());
    for (const Entry& entry : entries) {
        if (!TidyPlanner::isMovableName(entry.name) || hidden.contains(entry.raw) || downloading.contains(entry.name))
            continue;
        auto facts = FileFacts::read(desktopFd, entry.raw.constData());
        if (!facts || !facts->isRegularFile())
            continue;
        facts->added = arrivals.added(facts->device, facts->inode, facts->added);
        if (addedAfter && !isNew(facts->added, facts->created, *addedAfter))
            continue;
        LazyTags tags(folds.tagsNeeded() ? desktopPrefix + entry.raw : QByteArray());
        NameForms name(entry.name);
        if (const auto fold = chooseFold(rules, folds, name, *facts, tags, categories, now))
            candidates.append({ std::move(name), *fold });
    }

    arrivals.save();

    // Only the names that move are put in order: sort keys are the dearest step per name, so
    // they come from the thread's store, which keeps them from one plan to the next.
    NameRules::NameSortKeys finder;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(candidates.size()));
    for (const Candidate& candidate : candidates)
        keys.push_back(finder.key(candidate.name.name()));
    std::vector<qsizetype> sorted(keys.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
    });

    const QString desktopFolder = joined(desktop, QString());
    std::vector<qsizetype> expected(static_cast<size_t>(folds.size()));
    for (const Candidate& candidate : candidates)
        ++expected[static_cast<size_t>(candidate.fold)];
    ReservedNames reserved(FileOps::localPath(paths.foldsRoot()), folds, std::move(expected));
    QList<PlannedMove> moves;
    moves.reserve(candidates.size());
    for (const qsizetype index : sorted) {
        Candidate& candidate = candidates[index];
        QUrl source = FileUrl::of(desktopFolder + candidate.name.name());
        if (isStable && !isStable(source))
            continue;
        moves.append({ std::move(source), FileUrl::of(reserved.take(candidate.fold, candidate.name)),
            folds.name(candidate.fold) });
    }
    return moves;
}

bool TidyPlanner::isMovable(const QUrl& url)
{
    if (!FileOps::isLocal(url))
        return false;
    const QString path = FileOps::localPath(url);
    const QString name = QFileInfo(path).fileName();
    if (path.endsWith(QLatin1Char('/')) || !TidyPlanner::isMovableName(name))
        return false;
    for (const QString& extension : unfinishedDownloadExtensions())
        if (FileOps::info(QUrl::fromLocalFile(path + QLatin1Char('.') + extension)))
            return false;
    const auto facts = FileFacts::of(url);
    if (!facts || !facts->isRegularFile())
        return false;
    return !HiddenList::read(QFile::encodeName(QFileInfo(path).path())).contains(QFile::encodeName(name));
}

bool TidyPlanner::isNew(
    const std::optional<QDateTime>& added, const std::optional<QDateTime>& created, const QDateTime& after)
{
    const std::optional<QDateTime>& date = added ? added : created;
    return date && *date > after;
}
