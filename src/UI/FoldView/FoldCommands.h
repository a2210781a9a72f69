#pragma once

#include "FoldView/BrowserKeys.h"
#include "FoldView/FoldMenus.h"
#include "Folds/Fold.h"
#include "Services/LaunchQueue.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class AppModel;
class FoldBrowseState;
class QKeyEvent;

// What one fold panel does to its items from the keyboard, the menus and the item gestures:
// which items a command applies to, in which order, how the selection follows, and what the
// panel says when the desktop refuses to open something. The panel and the desktop enter as
// hooks, so the commands run without a window.
class FoldCommands
{
public:
    struct Hooks {
        std::function<void()> makeKey = [] {};
        std::function<void()> togglePreview = [] {};
        std::function<void()> showPreview = [] {};
        std::function<void()> beginFoldRename = [] {};
        std::function<void(const std::function<void(FoldLayout&)>& change)> updateLayout
            = [](const std::function<void(FoldLayout&)>&) {};
        std::function<void(const QString& message)> showFlash = [](const QString&) {};
        // Keyboard focus to the search field (caret at its end) or to the item area.
        std::function<void()> focusSearch = [] {};
        std::function<void()> focusGrid = [] {};
        // The desktop: the launch queue's open, the clipboard, the file manager.
        std::function<void(QList<QUrl> urls, LaunchQueue::Done done)> open = [](QList<QUrl>, LaunchQueue::Done) {};
        std::function<void(const QList<QUrl>& urls)> copy = [](const QList<QUrl>&) {};
        std::function<void(const QList<QUrl>& urls)> reveal = [](const QList<QUrl>&) {};
    };

    FoldCommands(AppModel& model, QString foldId, FoldBrowseState& state, Hooks hooks);

    // The fold while the model lists it.
    std::optional<Fold> fold() const;
    // The selected items on show, in display order: what keys and the fold menu act on.
    QList<QUrl> selected() const;

    void open(const QList<QUrl>& urls);
    void copy(const QList<QUrl>& urls);
    void trash(const QList<QUrl>& urls);
    void reveal(const QList<QUrl>& urls);
    void quickLook(const QUrl& url);
    void beginRename(const QUrl& url);
    // Escape in an item's rename field: the name stays.
    void cancelRename();

    // The item area's key table; true when the key was handled. Unhandled keys go on to the panel.
    bool keyPressed(const BrowserKeys::Press& press);
    // A key event of the item area, arrows included; `columns` is the area's column count.
    bool keyPressed(const QKeyEvent& event, int columns);
    void moveSelection(BrowserKeys::Direction direction, int columns, bool extending);
    // A key in the search field; true when it was consumed.
    bool searchFieldKey(int key);

    // The menus, built from the current values each time they open.
    QList<FoldMenus::Entry> foldMenu(bool showsBrowser) const;
    QList<FoldMenus::Entry> itemMenu(const QUrl& item) const;
    void run(const FoldMenus::Command& command);

private:
    void selectAlone(const QUrl& url);
    void previewSelection();

    AppModel& m_model;
    QString m_foldId;
    FoldBrowseState& m_state;
    Hooks m_hooks;
};
