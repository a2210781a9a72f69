/*
 * Turns a tree of menu entries into QMenu items, walking each list in order and calling itself for
 * nested lists. A section's children go into the same menu beneath a heading, while choices get a
 * submenu of their own. A triggered action hands its command to run.
 */
#include "UI/FoldView/FoldMenuBuilder.h"
#include "UI/LiteralTitle.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

using FoldMenus::Entry;

namespace
{

// A heading above the items of a titled section; a QMenu section shows its text only in some
// styles.
QWidgetAction* heading(QMenu& menu, const QString& title, bool enabled)
{
    auto* action = new QWidgetAction(&menu);
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setEnabled(enabled);
    QFont font = label->font();
    font.setBold(true);
    // A 10-point label font comes out at 8.5 points.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setContentsMargins(8, 4, 8, 2);
    label->setForegroundRole(QPalette::PlaceholderText);
    // The action takes ownership of the label and shows it in place of its text.
    action->setDefaultWidget(label);
    action->setEnabled(false);
    action->setText(title);
    return action;
}

} // namespace

void FoldMenuBuilder::fill(QMenu& menu, const QList<Entry>& entries) const
{
    // One group per call, made at the first choose entry: the choices of one list exclude each
    // other, but not those of a nested section, which fills the same menu with a group of its own.
    QActionGroup* group = nullptr;
    for (const Entry& entry : entries) {
        switch (entry.kind) {
        case Entry::Kind::divider:
            menu.addSeparator();
            break;
        case Entry::Kind::section: {
            if (!menu.isEmpty() && !menu.actions().back()->isSeparator())
                menu.addSeparator();
            menu.addAction(heading(menu, entry.title, entry.enabled));
            fill(menu, entry.children);
            menu.addSeparator();
            break;
        }
        case Entry::Kind::choices: {
            QMenu* submenu = menu.addMenu(literalTitle(entry.title));
            submenu->setEnabled(entry.enabled);
            fill(*submenu, entry.children);
            break;
        }
        case Entry::Kind::action: {
            QAction* action = menu.addAction(literalTitle(entry.title));
            action->setEnabled(entry.enabled);
            if (entry.command.kind == FoldMenus::Command::Kind::choose) {
                if (!group)
                    group = new QActionGroup(&menu);
                action->setActionGroup(group);
                action->setCheckable(true);
                action->setChecked(entry.checked);
            }
            if (entry.swatch && swatch)
                action->setIcon(swatch(*entry.swatch));
            // The lambda copies run and the command, so the action does not depend on the builder
            // or the entries living on.
            QObject::connect(action, &QAction::triggered, &menu, [run = run, command = entry.command] {
                if (run)
                    run(command);
            });
            break;
        }
        }
    }
}
