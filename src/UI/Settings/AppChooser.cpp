/*
 * Offers the installed applications in a list and reports the ones picked. The model copies and
 * sorts the visible entries once, on construction, so later changes to the index do not reach an
 * open dialog. The ways of accepting all end in QDialog::accepted, which turns the selected rows
 * into file URLs and emits chosen.
 */
#include "UI/Settings/AppChooser.h"

#include "Folds/NameRules.h"
#include "Settings/PrivacyRows.h"
#include "UI/FileIcons.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

InstalledAppsModel::InstalledAppsModel(const DesktopAppIndex& index, QObject* parent)
    : QAbstractListModel(parent)
{
    for (const DesktopApp& app : index.apps())
        if (!app.noDisplay)
            m_apps.append(app);
    const NameRules::NameOrder order;
    // Stable, so applications whose names compare equal keep the index's order.
    std::ranges::stable_sort(
        m_apps, [&](const DesktopApp& a, const DesktopApp& b) { return order.lessThan(a.name, b.name); });
}

int InstalledAppsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows exist under the invalid root index, and an entry has no children.
    return parent.isValid() ? 0 : int(m_apps.size());
}

QVariant InstalledAppsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_apps.size())
        return {};
    const DesktopApp& app = m_apps.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return app.name;
    case Qt::ToolTipRole:
        return app.id;
    case Qt::DecorationRole:
        return FileIcons::forApplication(app.icon);
    default:
        return {};
    }
}

AppChooser::AppChooser(const DesktopAppIndex& index, QWidget* parent)
    : QDialog(parent)
    , m_model(new InstalledAppsModel(index, this))
    , m_list(new QListView(this))
{
    // The title is the add row's label without its last character.
    setWindowTitle(PrivacyRows::addApp.chopped(1));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(this);
    message->setTextFormat(Qt::PlainText);
    message->setText(PrivacyRows::chooserMessage);
    message->setWordWrap(true);
    layout->addWidget(message);

    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIconSize(QSize(24, 24));
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMinimumSize(360, 320);
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_add = buttons->addButton(PrivacyRows::chooserPrompt, QDialogButtonBox::AcceptRole);
    m_add->setDefault(true);
    // Nothing is selected at first; the selectionChanged handler below enables the button while
    // something is.
    m_add->setEnabled(false);
    layout->addWidget(buttons);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { m_add->setEnabled(m_list->selectionModel()->hasSelection()); });
    // A double click accepts the whole current selection, just as the button does.
    connect(m_list, &QListView::doubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, [this] { Q_EMIT chosen(selection()); });
}

QList<QUrl> AppChooser::selection() const
{
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // selectedRows() promises no order, so rows picked as 5, then 2 are put back to 2, 5 to match
    // the list.
    std::ranges::sort(rows, {}, &QModelIndex::row);
    QList<QUrl> files;
    // The row numbers index the model directly, since the view shows it without a sorting proxy in
    // between.
    for (const QModelIndex& row : rows)
        files.append(QUrl::fromLocalFile(m_model->app(row.row()).path));
    return files;
}
