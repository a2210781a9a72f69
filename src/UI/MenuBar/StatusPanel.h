#pragma once

#include "MenuBar/StatusPanelContent.h"
#include "UI/MenuBar/StatusPanelActions.h"

#include <QWidget>

#include <array>

class FoldRowsModel;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class StatusPanelModel;
class SwitchTile;
class SymbolView;

// The tray panel: a frameless popup 340 wide showing the header, the problems, the four
// switch tiles, the fold list with its commands, the tidy row and the footer, drawn from the
// panel's view model in the application's palette. Every control calls one of the actions;
// whether the panel closes first is the action's business. The height follows the content.
class StatusPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 340;
    static constexpr int listMaximumHeight = 220;

    StatusPanel(StatusPanelModel& model, StatusPanelActions actions, QWidget* parent = nullptr);

    QListView* foldList() const { return m_list; }
    // The menu of the "More fold commands" button, built afresh each time it opens.
    QMenu* foldMenu() const { return m_menu; }

Q_SIGNALS:
    void closed();
    // The content asked for another height, and the panel took it.
    void heightChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeFoldsSection();
    QWidget* makeFoldCommands();
    QWidget* makeTidyRow();
    QWidget* makeFooter();
    void apply();
    void applyProblems(const StatusPanelContent& content);
    void applyColours();
    void rebuildMenu();
    void fitHeight();

    StatusPanelModel& m_model;
    StatusPanelActions m_actions;
    QStringList m_shownProblems;
    bool m_shownPrivacyButton = false;

    QVBoxLayout* m_column = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_summary = nullptr;
    QWidget* m_problems = nullptr;
    std::array<SwitchTile*, 4> m_tiles {};
    QLabel* m_foldsTitle = nullptr;
    QPushButton* m_collapseToggle = nullptr;
    QLabel* m_collapseTitle = nullptr;
    QLabel* m_collapseShortcut = nullptr;
    QLabel* m_empty = nullptr;
    FoldRowsModel* m_rows = nullptr;
    QListView* m_list = nullptr;
    QPushButton* m_newFold = nullptr;
    QLabel* m_newFoldShortcut = nullptr;
    SymbolView* m_newFoldSymbol = nullptr;
    QPushButton* m_newPortal = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
    QPushButton* m_tidy = nullptr;
    QPushButton* m_undo = nullptr;
    QWidget* m_divider = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_settings = nullptr;
    QPushButton* m_quit = nullptr;
};
