#pragma once

#include "Services/DesktopAppIndex.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QList>
#include <QUrl>

class QListView;
class QPushButton;

// The installed applications a user can pick: those that appear in menus, by name in the
// user's order, each with its icon.
class InstalledAppsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit InstalledAppsModel(const DesktopAppIndex& index, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const DesktopApp& app(int row) const { return m_apps.at(row); }

private:
    QList<DesktopApp> m_apps;
};

// Chooses the applications that hide the desktop while they are in front: several may be
// chosen at once, and "Add" hands them on. It is modal to the whole application but does not
// block its caller: the choice arrives through `chosen` once "Add" is pressed.
class AppChooser : public QDialog
{
    Q_OBJECT

public:
    AppChooser(const DesktopAppIndex& index, QWidget* parent = nullptr);

    // The chosen applications' desktop files, in the list's order.
    QList<QUrl> selection() const;
    QListView& list() const { return *m_list; }
    QPushButton& addButton() const { return *m_add; }

Q_SIGNALS:
    void chosen(const QList<QUrl>& applications);

private:
    InstalledAppsModel* m_model;
    QListView* m_list;
    QPushButton* m_add;
};
