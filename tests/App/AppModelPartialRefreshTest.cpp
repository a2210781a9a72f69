/*
 * Compares refreshing only the folders that changed with refreshing everything. The random test
 * keeps two models over one directory tree: one hears about changes through the watcher, the other
 * is refreshed in full, and after each batch both must show the same state and have fired the same
 * signals in the same order. The second test looks at the saving itself, checking which folder
 * listings are kept and which are read again. Both work on real files and hand the watcher's
 * reports to the model themselves, so a report must name what was done on disk, except where
 * silence is the point.
 */
#include "ModelFixture.h"

#include "Folds/Portal.h"
#include "Folds/PortalList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>

namespace
{

// What a refresh leaves for the windows to show.
struct Shown {
    QList<Fold> folds;
    QMap<QString, QList<FoldItem>> items;
    QMap<QString, PortalState> portalStates;
    QSet<QString> misplaced;
    QMap<QString, QString> foldProblems;
    QStringList problems;
    bool operator==(const Shown&) const = default;

    static Shown of(const AppModel& model)
    {
        return { model.folds(), model.items(), model.portalStates(), model.misplacedPortals(), model.foldProblems(),
            model.problems() };
    }
};

// Writes one line per item with fold, name, kind and modification time down to the millisecond, so
// that a failed comparison shows which item differs.
std::string describe(const QMap<QString, QList<FoldItem>>& items)
{
    QStringList lines;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        for (const FoldItem& item : *it)
            lines.append(it.key() + QLatin1Char(' ') + item.name + QLatin1Char(' ') + item.kind + QLatin1Char(' ')
                + (item.modified ? item.modified->toString(Qt::ISODateWithMs) : QString()));
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Appends the name of every change signal of the refreshed state as it fires.
void recordAnnouncements(AppModel& model, QStringList& fired)
{
    // The signals without arguments. The one for items carries the affected folds and is connected
    // separately below.
    const std::pair<const char*, void (AppModel::*)()> signals[] = {
        { "folds", &AppModel::foldsChanged },
        { "portalStates", &AppModel::portalStatesChanged },
        { "misplacedPortals", &AppModel::misplacedPortalsChanged },
        { "foldProblems", &AppModel::foldProblemsChanged },
        { "problems", &AppModel::problemsChanged },
        { "desktopReadError", &AppModel::desktopReadErrorChanged },
        { "undoableBatchID", &AppModel::undoableBatchIDChanged },
        { "undoableCount", &AppModel::undoableCountChanged },
    };
    // The name is copied into the handler because the table is gone once this function returns.
    // The list is held by reference, so it has to exist whenever the model fires.
    for (const auto& [name, signal] : signals)
        QObject::connect(&model, signal, &model, [&fired, name] { fired.append(QLatin1String(name)); });
    QObject::connect(&model, &AppModel::itemsChanged, &model, [&fired](const QSet<QString>& foldIds) {
        QStringList ids(foldIds.cbegin(), foldIds.cend());
        // A set has no fixed order; sorting makes two announcements of the same folds read alike.
        ids.sort();
        fired.append(QStringLiteral("items ") + ids.join(u' '));
    });
}

class AppModelPartialRefreshTest : public ModelFixture
{
protected:
    void TearDown() override
    {
        // The second model is destroyed before the base class takes down the environment it was
        // built in.
        reference.reset();
        ModelFixture::TearDown();
    }

    // The path the watcher reports for `path`: under the real path of its folder.
    static QString reported(const QString& path)
    {
        // Only the folder is resolved, since the file itself may have been removed or renamed away
        // already and a missing path has no canonical form. The folder must still exist.
        const QFileInfo info(path);
        return QFileInfo(info.path()).canonicalFilePath() + QLatin1Char('/') + info.fileName();
    }

    // Replaces the whole portal list in the settings, with a new ID for each folder. The models
    // show it only after a refresh.
    void addPortals(const QStringList& folders)
    {
        PortalList list;
        for (const QString& folder : folders)
            list.portals.append({ QUuid::createUuid(), QFileInfo(folder).fileName(), url(folder) });
        model->settings().setPortals(list);
    }

    std::unique_ptr<AppModel> reference; // refreshed in full only
};

// Random churn across the Desktop, folds and portals, delivered in batches as the watcher groups
// them: each partial refresh shows and announces what a full refresh of the same disk does.
TEST_F(AppModelPartialRefreshTest, PartialRefreshesShowAndAnnounceWhatFullRefreshesDo)
{
    tree().build(QStringLiteral(R"(
        Desktop/loose.txt
        Desktop/Brimcove/Alpha/a.png
        Desktop/Brimcove/Beta/b.pdf
        Desktop/Brimcove/Gamma/
        Shelf/s.txt
        Attic/
    )"));
    const QString foldsRoot = desktop() + QStringLiteral("/Brimcove");
    makeModel();
    addPortals({ home() + QStringLiteral("/Shelf"), home() + QStringLiteral("/Attic") });
    model->refresh();
    // The first model, already refreshed with the portals, becomes the reference. The second one
    // is built afterwards from the same settings, so portal IDs agree and the watcher's callback
    // belongs to the model under test.
    reference = std::move(model);
    makeModel(); // the model under test, which the watcher reports to

    // The positions matter: 0 is the Desktop, 1 to 3 are the folds, 4 and 5 the portals. Folds
    // created later are appended, which leaves these places alone.
    QStringList folders { desktop(), foldPath(QStringLiteral("Alpha")), foldPath(QStringLiteral("Beta")),
        foldPath(QStringLiteral("Gamma")), home() + QStringLiteral("/Shelf"), home() + QStringLiteral("/Attic") };
    // Everything except the Desktop can be refused. This is a copy, so it keeps the original paths
    // even after a fold is renamed.
    const QStringList refusable = folders.mid(1);
    QStringList fired;
    QStringList firedByReference;
    recordAnnouncements(*model, fired);
    recordAnnouncements(*reference, firedByReference);

    // Runs on across batches and seeds, because the tree is not rebuilt between them and a
    // repeated name would clash with an existing entry.
    int created = 0;
    // Fixed seeds make the choices repeatable, so the seed and batch in a failure's trace lead
    // back to it.
    for (const unsigned seed : { 1u, 2u, 3u }) {
        std::mt19937 random(seed);
        // Gives 0 to size - 1. The size must not be 0, hence the check for an empty folder before
        // an entry is picked.
        const auto pick = [&](int size) { return int(random() % unsigned(size)); };
        const auto entriesOf = [](const QString& folder) {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        };
        for (int batch = 0; batch < 40; ++batch) {
            SCOPED_TRACE(QStringLiteral("seed %1 batch %2").arg(seed).arg(batch).toStdString());
            QStringList paths;
            bool rescan = false;
            // One to four changes per batch, so that a single report can mix several kinds in
            // several folders.
            for (int step = 1 + pick(4); step > 0; --step) {
                const QString folder = folders[pick(int(folders.size()))];
                const QStringList present = entriesOf(folder);
                const QString existing
                    = present.isEmpty() ? QString() : folder + QLatin1Char('/') + present[pick(int(present.size()))];
                static const char* const tails[] = { ".txt", ".png", ".pdf", "", ".tar.gz" };
                const QString fresh = folder + QStringLiteral("/n%1").arg(++created) + QLatin1String(tails[pick(5)]);
                switch (pick(9)) {
                case 0:
                case 1:
                    // Opening for writing creates an empty file, and the temporary object closes
                    // it at the end of the statement.
                    QFile(fresh).open(QIODevice::WriteOnly);
                    paths.append(reported(fresh));
                    break;
                case 2:
                    if (!existing.isEmpty() && QFileInfo(existing).isFile()) {
                        QFile::remove(existing);
                        paths.append(reported(existing));
                    }
                    break;
                case 3: { // renamed in place or moved to another folder
                    const QString target = folders[pick(int(folders.size()))] + QStringLiteral("/m%1").arg(++created)
                        + QLatin1String(tails[pick(5)]);
                    // The folder that holds all folds is left out, since moving it would
                    // invalidate the fold paths in the list. A rename that fails reports nothing.
                    if (!existing.isEmpty() && existing != foldsRoot && QFile::rename(existing, target))
                        paths.append({ reported(existing), reported(target) });
                    break;
                }
                case 4:
                    if (!existing.isEmpty() && QFileInfo(existing).isFile()) {
                        QFile file(existing);
                        file.open(QIODevice::ReadWrite);
                        // Whole seconds from 1,600,000,000 up to just below 2,600,000,000. Only
                        // the time changes, so a refresh has to notice more than names.
                        file.setFileTime(QDateTime::fromSecsSinceEpoch(1'600'000'000 + pick(1'000'000)),
                            QFileDevice::FileModificationTime);
                        paths.append(reported(existing));
                    }
                    break;
                case 5: // a folder item, or a hidden one
                    QDir().mkdir(folder + QStringLiteral("/d%1").arg(++created));
                    paths.append(reported(folder + QStringLiteral("/d%1").arg(created)));
                    QFile(folder + QStringLiteral("/.h%1").arg(created)).open(QIODevice::WriteOnly);
                    paths.append(reported(folder + QStringLiteral("/.h%1").arg(created)));
                    break;
                case 6: { // a new fold
                    const QString fold = foldsRoot + QStringLiteral("/Fold %1").arg(++created);
                    QDir().mkdir(fold);
                    paths.append(reported(fold));
                    // From now on, later steps also create, move and remove entries inside this
                    // fold.
                    folders.append(fold);
                    break;
                }
                case 7: { // a fold renamed: its own watch is lost, so the watcher asks for a rescan
                    // Picks 1 to 3, one of the original folds, never the Desktop or a portal.
                    const int index = 1 + pick(3);
                    const QString renamed = foldsRoot + QStringLiteral("/Renamed %1").arg(++created);
                    if (QDir().rename(folders[index], renamed)) {
                        paths.append({ reported(folders[index]), reported(renamed) });
                        // The new path takes the old one's place, so index 1 to 3 still means a
                        // fold and later steps do not use a folder that is gone.
                        folders[index] = renamed;
                        rescan = true;
                    }
                    break;
                }
                case 8: { // a folder refused or readable again, which no watch reports
                    const QString path = refusable[pick(int(refusable.size()))];
                    // Switches the refusal on or off. No path is added to the batch, so the
                    // partial refresh has to find out by itself.
                    if (refusals.contains(path))
                        refusals.remove(path);
                    else
                        refuse(path, pick(2) ? EACCES : EIO);
                    break;
                }
                }
            }
            // A batch always names something: one naming nothing listed refreshes neither model.
            if (paths.isEmpty()) {
                const QString fresh = desktop() + QStringLiteral("/n%1.txt").arg(++created);
                QFile(fresh).open(QIODevice::WriteOnly);
                paths.append(reported(fresh));
            }
            // Cleared just before the two refreshes, so that the lists hold the announcements of
            // this batch alone.
            fired.clear();
            firedByReference.clear();
            // The partial refresh runs within this call; the full one follows on the same disk,
            // with no change in between.
            watcher.onChange(paths, rescan);
            reference->refresh();
            const Shown shown = Shown::of(*model);
            const Shown expected = Shown::of(*reference);
            EXPECT_EQ(shown.folds, expected.folds);
            EXPECT_TRUE(shown.items == expected.items) << describe(shown.items) << "\n" << describe(expected.items);
            EXPECT_TRUE(shown.portalStates == expected.portalStates);
            EXPECT_EQ(shown.misplaced, expected.misplaced);
            EXPECT_EQ(shown.foldProblems, expected.foldProblems);
            EXPECT_EQ(shown.problems, expected.problems);
            // Stops at the first difference. What is announced depends on the state before, so
            // later batches would only repeat the same divergence.
            ASSERT_EQ(fired.join(u','), firedByReference.join(u','));
        }
    }
}

// A listing is kept only for a watched folder no batch named; an unwatched one is read every time.
TEST_F(AppModelPartialRefreshTest, OnlyNamedOrUnwatchedFoldersAreReadAgain)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Alpha/
        Desktop/Brimcove/Beta/
        Shelf/
    )"));
    makeModel();
    addPortals({ home() + QStringLiteral("/Shelf") });
    // Set before the refresh, so that the portal is already unwatchable when the model sets up its
    // watches.
    watcher.unwatchable = { url(home() + QStringLiteral("/Shelf")) };
    model->refresh();
    // Returns -1 when no fold or portal shows the folder, which keeps a missing one apart from an
    // empty one with 0 items.
    const auto count = [&](const QString& folder) {
        for (const Fold& fold : model->folds())
            if (fold.url == url(folder))
                return int(model->items().value(fold.id()).size());
        return -1;
    };
    const QString alpha = foldPath(QStringLiteral("Alpha"));
    const QString beta = foldPath(QStringLiteral("Beta"));
    const QString shelf = home() + QStringLiteral("/Shelf");
    // All three files are on disk before anything is reported, so the counts below show which
    // folders were read and not which have changed.
    for (const QString& folder : { alpha, beta, shelf })
        QFile(folder + QStringLiteral("/new.txt")).open(QIODevice::WriteOnly);

    watcher.onChange({ reported(alpha + QStringLiteral("/new.txt")) }, false);
    EXPECT_EQ(count(alpha), 1);
    EXPECT_EQ(count(beta), 0) << "kept: no change was reported in it";
    EXPECT_EQ(count(shelf), 1) << "not watched, so read every time";

    // A rescan names no path and still has every listing read again: the fold that stayed at 0 now
    // shows its file.
    watcher.onChange({}, true);
    EXPECT_EQ(count(beta), 1);
}

} // namespace
