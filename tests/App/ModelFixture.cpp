/*
 * Builds the model under test on real files while replacing the desktop's services with fakes that
 * record calls and can be told to fail. SetUp() prepares the log and the settings domain;
 * makeModel() then wires the fakes, the injected file operations and the callbacks into
 * AppModel::make(). The closures capture the fixture or its fakes by this, so those must outlive
 * the model. Tests steer the outcome through plain members such as refusals, renameErrors and
 * trashRefusals and read back the counters and lists.
 */
#include "ModelFixture.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

// Rebuilds current on every request and answers true only when all folders were taken. For folders
// A, B, C with B unwatchable, current becomes A, C and the answer is false; with succeeds off,
// current stays empty.
DesktopWatcherPort FakeWatcher::port()
{
    return {
        [this](const QList<QUrl>& folders) {
            requests.append(folders);
            current.clear();
            if (succeeds)
                for (const QUrl& folder : folders)
                    if (!unwatchable.contains(folder))
                        current.append(folder);
            return current == folders;
        },
        [this] { return current; },
    };
}

HotKeyPort FakeHotKeys::port()
{
    return { [this](std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t id, std::function<void()> action) {
                const HotKeyCombo combo { keyCode, modifiers };
                registrations.append({ combo, id });
                // Whatever the id held is dropped before the outcome is known, so after a refused
                // registration the id holds no combo and no action.
                held.remove(id);
                actions.remove(id);
                const std::int32_t status = statusByKeyCode.value(keyCode, 0);
                if (status == 0) {
                    held.insert(id, combo);
                    actions.insert(id, std::move(action));
                }
                return status;
            },
        unavailable };
}

LoginItemPort FakeLoginItem::port()
{
    // Counts attempts to switch on and off alike, failed ones too. A failure leaves enabled as it
    // was. The port's closures copy change, because it is a local of port().
    const auto change = [this](bool on) -> std::expected<void, PlatformError> {
        ++registrations;
        if (failure)
            return std::unexpected(PlatformError { EIO, *failure });
        enabled = on;
        return {};
    };
    return { [this] { return enabled; }, [change] { return change(true); }, [change] { return change(false); } };
}

SystemIconSetting FakeIconSetting::setting()
{
    return { [this] { return value; },
        [this](std::optional<bool> written) {
            ++writes;
            value = written;
        } };
}

// The four settings in this chain and the widget chain share one domain, so each needs its own
// key; with a common key one prior value would overwrite another.
IconVisibility ModelFixture::iconChain()
{
    return { icons.setting(), *domain, QStringLiteral("iconVisibility.priorValue"),
        { IconVisibility(stageIcons.setting(), *domain, QStringLiteral("stageManagerIconVisibility.priorValue")) } };
}

IconVisibility ModelFixture::widgetChain()
{
    return { widgets.setting(), *domain, QStringLiteral("widgetVisibility.priorValue"),
        { IconVisibility(
            stageWidgets.setting(), *domain, QStringLiteral("stageManagerWidgetVisibility.priorValue")) } };
}

void ModelFixture::SetUp()
{
    TempHome::SetUp();
    log = std::make_unique<LogSink>();
    // Counts each attempt to move a written file into place, also one that fails, and reports 0 or
    // the errno of the rename.
    domain = std::make_unique<PreferencesDomain>(configHome() + QStringLiteral("/brimcove/global.vantro.brimcove.json"),
        [this](const QString& temporary, const QString& target) {
            ++settingsWrites;
            return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0
                ? 0
                : errno;
        });
}

void ModelFixture::TearDown()
{
    // The model goes before the log, so anything logged while it is destroyed still has a sink.
    model.reset();
    log.reset();
}

AppModel& ModelFixture::makeModel(bool started)
{
    AppModel::Environment environment {
        domain.get(),
        clock.scheduler(),
        [this](const FileOps::Place& source, const FileOps::Place& destination) {
            const QString name = QFileInfo(source.path).fileName();
            // Recorded before the refusal check, so refused renames count too. An injected error
            // returns without touching the disk or calling afterRename, which runs after a real
            // attempt whether or not it worked.
            renameSources.append(name);
            if (renameErrors.contains(name))
                return renameErrors.value(name);
            const int result = FileOps::exclusiveRename(source, destination);
            if (afterRename)
                afterRename();
            return result;
        },
        [this](const QUrl& item) -> std::expected<void, PlatformError> {
            // By its bytes, as the desktop's trash takes it: a name need not be UTF-8.
            const QString name = item.fileName();
            if (trashRefusals.contains(name))
                return std::unexpected(PlatformError { EIO, trashRefusals.value(name) });
            QDir().mkpath(root() + QStringLiteral("/Trash"));
            const QByteArray to = QFile::encodeName(root()) + "/Trash/" + FileOps::encodedName(item);
            // The rename refuses an existing target, so a second item of the same name fails and
            // does not replace the first.
            if (FileOps::exclusiveRename(
                    FileOps::Place(AT_FDCWD, FileOps::encodedPath(item), name), FileOps::Place(AT_FDCWD, to, name))
                != 0)
                return std::unexpected(PlatformError { EIO, QStringLiteral("The trash is full.") });
            trashed.append(name);
            return {};
        },
        [this](const QUrl& folder) -> std::expected<FileDescriptor, PlatformError> {
            // Cleaning strips a trailing slash, so the URL of a folder finds its entry in refusals
            // in either spelling.
            const QString path = QDir::cleanPath(folder.toLocalFile());
            if (refusals.contains(path))
                return std::unexpected(PlatformError::fromErrno(refusals.value(path),
                    QStringLiteral("The folder “") + QFileInfo(path).fileName()
                        + QStringLiteral("” could not be read")));
            return FolderProbes::open(folder);
        },
        {},
        executable,
    };
    DesktopServices services {
        [this](DesktopWatcherPort::OnChange onChange) {
            ++watchersMade;
            if (makeWatcher)
                return makeWatcher(std::move(onChange));
            watcher.onChange = std::move(onChange);
            return watcher.port();
        },
        hotKeys.port(),
        [this](DesktopClickPort::OnDoubleClick onDoubleClick) {
            ++clicks.made;
            clicks.onDoubleClick = std::move(onDoubleClick);
            return DesktopClickPort { [this] { clicks.running = true; }, [this] { clicks.running = false; } };
        },
        [this](FrontmostAppPort::OnChange onChange) {
            frontmost.onChange = std::move(onChange);
            return FrontmostAppPort { [this] { return frontmost.current; } };
        },
        loginItem.port(),
        [this] {
            ++trustReads;
            return trusted;
        },
        [this] { return modalWindowUp; },
        [this](const QUrl& application) -> std::optional<QString> {
            const QString path = application.toLocalFile();
            if (!applicationIds.contains(path))
                return std::nullopt;
            return applicationIds.value(path);
        },
    };
    auto made = AppModel::make(std::move(environment), std::move(services), iconChain(), widgetChain());
    EXPECT_TRUE(made.has_value());
    model = std::move(*made);
    // Callbacks are set before start(), so what starting brings about is counted and its messages
    // are kept.
    model->onChange = [this] { ++changes; };
    model->showMessage = [this](const QString& title, const QString& detail) { messages.append({ title, detail }); };
    model->ask = [this](const QString& title, const QString& message, const QStringList& buttons,
                     std::function<void(int)> reply) {
        questions.append({ title, message, buttons, reply });
    };
    if (started)
        model->start();
    return *model;
}

const Fold* ModelFixture::fold(const QString& id) const
{
    for (const Fold& f : model->folds())
        if (f.id() == id)
            return &f;
    return nullptr;
}

// Keeps the model's own order, which tests compare.
QStringList ModelFixture::foldIds() const
{
    QStringList ids;
    for (const Fold& f : model->folds())
        ids.append(f.id());
    return ids;
}
