// The status item's menu: every command of the delegate, run once the menu has closed.
#include "Main/AppDelegate.h"

#include "App/SettingsStore.h"

#include <QCursor>

namespace
{

// Menus take a single "&" as the mark of a shortcut letter, so a layout named "R&D" would lose its
// ampersand; doubled to "R&&D" it shows as typed.
QString menuTitle(QString title)
{
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void AppDelegate::togglePanel()
{
    if (!m_model || !m_statusItem)
        return;
    // A click while the menu is up only closes it, without refreshing the model or building
    // another menu.
    if (m_menu && m_menu->isVisible()) {
        m_menu->close();
        return;
    }
    // Refreshing must come before building, since makeMenu() reads the model once to decide which
    // entries exist and which are enabled.
    m_model->refresh();
    m_menu = makeMenu();
    const QRect icon = m_statusItem->trayIcon().geometry();
    // Some desktops report no position for a tray icon; the menu then opens at the mouse pointer.
    m_menu->popup(icon.isValid() ? icon.bottomLeft() : QCursor::pos());
}

QMenu* AppDelegate::makeMenu()
{
    auto* menu = new QMenu;
    // The menu frees itself on closing, so each opening gets a new one with current entries.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<AppDelegate> self(this);
    // Each command runs on the next pass of the main loop, when the menu is gone.
    const auto add = [&](QMenu* to, const QString& title, std::function<void(AppDelegate&)> command) {
        QAction* action = to->addAction(menuTitle(title));
        // The queued call belongs to the delegate and carries its own copy of the command, so it
        // still runs after the menu and its actions are deleted. If the delegate goes first, the
        // call is dropped.
        connect(action, &QAction::triggered, this, [self, command = std::move(command)] {
            QMetaObject::invokeMethod(
                self,
                [self, command] {
                    if (self)
                        command(*self);
                },
                Qt::QueuedConnection);
        });
        return action;
    };

    add(menu, QStringLiteral("Tidy Desktop…"), &AppDelegate::showTidyPreview);
    // Stays visible but disabled while the model has no batch to undo.
    add(menu, QStringLiteral("Undo Last Move"), &AppDelegate::undoLastMove)
        ->setEnabled(m_model->undoableBatchID().has_value());
    menu->addSeparator();
    add(menu, QStringLiteral("New Fold"), &AppDelegate::newFold);
    add(menu, QStringLiteral("New Portal…"), &AppDelegate::newPortal);
    add(menu, QStringLiteral("Save Layout…"), &AppDelegate::saveLayout)->setEnabled(!m_model->folds().isEmpty());
    const SettingsStore::SavedLayouts& saved = m_model->settings().savedLayouts();
    if (!saved.isEmpty()) {
        QMenu* restore = menu->addMenu(QStringLiteral("Restore Layout"));
        // Each entry keeps its own copy of the layout's name, because it runs after this loop and
        // its iterator are gone.
        for (auto layout = saved.cbegin(); layout != saved.cend(); ++layout)
            add(restore, layout.key(), [name = layout.key()](AppDelegate& shell) { shell.restoreLayout(name); });
    }
    menu->addSeparator();
    add(menu, QStringLiteral("Settings…"), &AppDelegate::showSettings);
    if (m_updates) {
        // One entry or the other appears: with a version on offer the menu installs it, otherwise
        // it offers to look for one.
        if (const auto& offered = m_updates->available())
            add(menu, QStringLiteral("Install ") + offered->version + QStringLiteral(" and Relaunch"),
                &AppDelegate::installUpdate);
        else
            add(menu, QStringLiteral("Check for Updates…"), &AppDelegate::checkForUpdates);
    }
    menu->addSeparator();
    add(menu, QStringLiteral("Quit Brimcove"), [](AppDelegate& shell) { shell.m_setup.terminate(); });
    return menu;
}
