#include "Core/TidyPlanner.h"

#include "Core/FileCategory.h"
#include "Core/FileFacts.h"
#include "Core/FileOps.h"
#include "Core/FileTags.h"
#include "Core/HiddenList.h"
#include "Core/NameRules.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unordered_map>
#include <vector>

#include <dirent.h>

namespace
{

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

// Every name in the folder but "." and ".."; absent when reading the folder fails.
std::optional<QList<QByteArray>> listNames(DIR* directory)
{
    QList<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        names.append(QByteArray(name));
    }
    if (errno != 0)
        return std::nullopt;
    return names;
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// What can be told from a name alone: not hidden by a leading dot, not an unfinished download.
bool movableName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.'))
        && !TidyPlanner::inProgress().contains(FileCategories::pathExtension(name).toLower());
}

// The names that unfinished downloads on the listing belong to: "report.pdf" for
// "report.pdf.part". Such a file stays while its download lies beside it.
QSet<QString> namesBeingDownloaded(const QList<std::pair<QByteArray, QString>>& entries)
{
    QSet<QString> names;
    for (const auto& entry : entries) {
        const QString& name = entry.second;
        const QString extension = FileCategories::pathExtension(name);
        if (!extension.isEmpty() && TidyPlanner::inProgress().contains(extension))
            names.insert(name.chopped(extension.size() + 1));
    }
    return names;
}

// The fold names of the rules, sanitised once per plan.
struct RuleFolds {
    QList<std::optional<QString>> custom;
    std::optional<QString> sweep;
    bool tagsNeeded = false;

    explicit RuleFolds(const TidyRules& rules)
    {
        for (const CustomRule& rule : rules.custom) {
            custom.append(rule.enabled ? NameRules::sanitised(rule.fold) : std::nullopt);
            tagsNeeded = tagsNeeded || (rule.needsTags() && custom.back());
        }
        if (rules.sweep.enabled)
            sweep = NameRules::sanitised(rules.sweep.fold);
        tagsNeeded = tagsNeeded || (sweep && rules.sweep.needsTags());
    }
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

std::optional<QString> chooseFold(const TidyRules& rules, const RuleFolds& folds, const QString& name,
    const FileFacts& facts, LazyTags& tags, const QDateTime& now)
{
    static const QStringList noTags;
    for (qsizetype i = 0; i < rules.custom.size(); ++i) {
        const CustomRule& rule = rules.custom[i];
        if (folds.custom[i] && rule.matches(name, rule.needsTags() ? tags.get() : noTags))
            return folds.custom[i];
    }
    if (folds.sweep) {
        const QList<std::optional<QDateTime>> touches { facts.modified, facts.added, facts.accessed };
        if (rules.sweep.applies(rules.sweep.needsTags() ? tags.get() : noTags, touches, now))
            return folds.sweep;
    }
    if (const auto category = FileCategories::category(name); category && rules.enabled.contains(*category))
        return FileCategories::title(*category);
    return std::nullopt;
}

// The names given out per fold in one plan, keyed by the fold's clash form and seeded with
// what each fold folder already holds, so that names clash as the user sees them: by clash form.
class ReservedNames
{
public:
    explicit ReservedNames(QString foldsRoot)
        : m_root(std::move(foldsRoot))
    {
    }

    // The path of the first free candidate for `name` in `fold`, now reserved.
    QString take(const QString& fold, const QString& name)
    {
        Fold& state = foldNamed(fold);
        QSet<QString>& reserved = *state.reserved;
        for (int n = 1;; ++n) {
            QString path = joined(state.folder, NameRules::candidate(name, n, true));
            if (!state.listed && FileOps::info(QUrl::fromLocalFile(path)))
                continue;
            const qsizetype before = reserved.size();
            reserved.insert(NameRules::clashForm(QStringView(path).mid(state.folder.size() + 1).toString()));
            if (reserved.size() != before)
                return path;
        }
    }

private:
    struct Fold {
        QString folder;
        QSet<QString>* reserved = nullptr; // shared by the folds of one clash form
        bool listed = false; // false when the folder exists but could not be listed
    };

    Fold& foldNamed(const QString& fold)
    {
        if (const auto found = m_folds.find(fold); found != m_folds.end())
            return *found;
        Fold state { joined(m_root, fold), &m_reserved[NameRules::clashForm(fold)] };
        state.listed = seed(state.folder, *state.reserved);
        return *m_folds.insert(fold, std::move(state));
    }

    // Adds the clash forms of the folder's entries; false when it exists but cannot be
    // listed, so that each candidate is then looked up on its own.
    static bool seed(const QString& folder, QSet<QString>& reserved)
    {
        const QByteArray path = QFile::encodeName(folder);
        const Directory directory(::opendir(path.constData()));
        if (!directory)
            return errno == ENOENT || errno == ENOTDIR;
        const auto names = listNames(directory.get());
        if (!names)
            return false;
        for (const QByteArray& raw : *names)
            if (const auto name = FileOps::decodedName(raw.constData()))
                reserved.insert(NameRules::clashForm(*name));
        return true;
    }

    QString m_root;
    std::unordered_map<QString, QSet<QString>> m_reserved;
    QHash<QString, Fold> m_folds;
};

struct Candidate {
    QString name;
    QString fold;
};

} // namespace

const QSet<QString>& TidyPlanner::inProgress()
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
    const Directory directory(desktopPath.isEmpty() ? nullptr : ::opendir(desktopPath.constData()));
    if (!directory)
        return std::unexpected(BrimcoveError::desktopUnavailable());
    const auto rawNames = listNames(directory.get());
    if (!rawNames)
        return std::unexpected(BrimcoveError::desktopUnavailable());
    const int desktopFd = ::dirfd(directory.get());
    const QSet<QByteArray> hidden = HiddenList::read(desktopFd);

    // Names that do not survive decoding cannot be rebuilt into paths: they are left out.
    QList<std::pair<QByteArray, QString>> entries;
    entries.reserve(rawNames->size());
    for (const QByteArray& raw : *rawNames)
        if (auto name = FileOps::decodedName(raw.constData()))
            entries.append({ raw, std::move(*name) });
    const QSet<QString> downloading = namesBeingDownloaded(entries);

    // The cheap tests run first; the outcome is the same as choosing the fold first, since
    // choosing reads nothing but the name, the tags and the dates.
    const RuleFolds folds(rules);
    const QByteArray desktopPrefix = desktopPath.endsWith('/') ? desktopPath : desktopPath + '/';
    QList<Candidate> candidates;
    for (const auto& [raw, name] : entries) {
        if (!movableName(name) || hidden.contains(raw) || downloading.contains(name))
            continue;
        const auto facts = FileFacts::read(desktopFd, raw.constData());
        if (!facts || !facts->isRegularFile())
            continue;
        if (addedAfter && !isNew(facts->added, facts->created, *addedAfter))
            continue;
        LazyTags tags(folds.tagsNeeded ? desktopPrefix + raw : QByteArray());
        if (auto fold = chooseFold(rules, folds, name, *facts, tags, now))
            candidates.append({ name, std::move(*fold) });
    }

    const NameRules::FinderOrder order;
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(static_cast<size_t>(candidates.size()));
    for (qsizetype i = 0; i < candidates.size(); ++i)
        keys.emplace_back(order.sortKey(candidates[i].name), i);
    std::stable_sort(
        keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });

    const QString foldsRoot = FileOps::localPath(paths.foldsRoot());
    ReservedNames reserved(foldsRoot);
    QList<PlannedMove> moves;
    moves.reserve(candidates.size());
    for (const auto& key : keys) {
        const Candidate& candidate = candidates[key.second];
        QUrl source = QUrl::fromLocalFile(joined(desktop, candidate.name));
        if (isStable && !isStable(source))
            continue;
        moves.append(
            { std::move(source), QUrl::fromLocalFile(reserved.take(candidate.fold, candidate.name)), candidate.fold });
    }
    return moves;
}

bool TidyPlanner::isMovable(const QUrl& url)
{
    if (!FileOps::isLocal(url))
        return false;
    const QString path = FileOps::localPath(url);
    const QString name = QFileInfo(path).fileName();
    if (path.endsWith(QLatin1Char('/')) || !movableName(name))
        return false;
    for (const QString& extension : inProgress())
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
