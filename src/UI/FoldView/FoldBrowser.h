#pragma once

#include "Services/FileManagerReveal.h"
#include "Services/LaunchQueue.h"
#include "UI/FoldView/FoldActions.h"
#include "UI/FoldView/FoldCommands.h"
#include "UI/FoldView/RenameField.h"

#include "Folds/FoldViewOptions.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class FoldBrowseState;
class FoldMenuButton;
class FoldView;
class ItemArea;
class SearchBar;
class QThreadPool;

// The item browser of a fold view: the search bar row above the item area, the rename field
// over an item's name, the item and fold menus, and the keys of both, all acting through the
// panel's item commands. It lives in the view's browser host and follows the model, the
// layout and the browse state.
class FoldBrowser : public QWidget
{
    Q_OBJECT

public:
    // `thumbnailThreads` is the pool the program's panels make their thumbnails on.
    FoldBrowser(FoldView& view, AppModel& model, FoldBrowseState& state, FoldActions actions, LaunchQueue& launches,
        FileManagerReveal reveal, QThreadPool& thumbnailThreads);
    ~FoldBrowser() override;

    FoldCommands& commands() { return m_commands; }
    SearchBar* searchBar() const { return m_searchBar; }
    ItemArea* itemArea() const { return m_area; }
    RenameField* renameField() const { return m_renameField; }
    FoldMenuButton* menuButton() const { return m_menuButton; }

    // Fills a menu with the fold menu's current entries.
    void fillFoldMenu(QMenu& menu);

    // How many times the items were arranged and handed to the item area so far.
    int listings() const { return m_listings; }

public Q_SLOTS:
    // Follows the fold, its layout and the search; arranges the items again only when their order
    // or the search changed.
    void sync();
    // Arranges the fold's items again and shows them.
    void relist();

private:
    FoldCommands::Hooks hooks(LaunchQueue& launches, FileManagerReveal reveal);
    void runAccessibilityAction(const QString& name, const QUrl& url);
    void showItemMenu(const QUrl& url, const QPoint& at);
    void renamingChanged();
    void placeRenameField();
    void updateSearchRow();

    FoldView& m_view;
    AppModel& m_model;
    FoldBrowseState& m_state;
    FoldActions m_actions;
    FoldCommands m_commands;
    SearchBar* m_searchBar;
    ItemArea* m_area;
    FoldMenuButton* m_menuButton;
    QPointer<RenameField> m_renameField;
    // The order and search the items were last arranged by.
    struct Listed {
        FoldSort sort;
        QString search;
    };
    std::optional<Listed> m_listed;
    int m_listings = 0;
};
