// The delegate's commands on folds, portals, layouts and the last move.
#include "Main/AppDelegate.h"

#include "App/SettingsStore.h"
#include "Tidy/UndoOutcome.h"
#include "UI/AlertDialog.h"
#include "UI/FolderChooser.h"

#include <QDir>
#include <QLineEdit>

void AppDelegate::newFold()
{
    // Without this check an early call, or one after a failed start, would reach through a null
    // model.
    if (!m_model)
        return;
    const auto fold = m_model->createFold(QStringLiteral("Untitled Fold"));
    if (!fold) {
        showMessage(QStringLiteral("The Fold Was Not Created"), fold.error().description());
        return;
    }
    // The model has refreshed, so the new fold's panel exists: a visible one opens its name.
    if (m_panels && m_model->presentation().visible) {
        // The panel asks for the name in place, so no message is flashed; with the folds hidden
        // there is no panel to type in, and the status item reports the new name instead.
        m_panels->beginRename(fold->id());
        return;
    }
    flashStatus(QStringLiteral("Created “") + fold->name + QStringLiteral("”"));
}

void AppDelegate::newPortal()
{
    if (!m_model)
        return;
    QFileDialog* chooser = FolderChooser::make(QDir::homePath());
    // A guarded pointer, so it reads null again once the chooser has deleted itself.
    m_portalChooser = chooser;
    // Finished fires on accept and on cancel alike, so both paths free the chooser. The deletion
    // is deferred because the chooser is still emitting signals at this point.
    connect(chooser, &QFileDialog::finished, chooser, &QObject::deleteLater);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        // The chooser is shown without blocking, so this runs in a later pass and the model has to
        // be checked again.
        if (folder.isEmpty() || !m_model)
            return;
        if (const auto added = m_model->addPortal(QUrl::fromLocalFile(folder)); !added)
            showMessage(QStringLiteral("The Portal Was Not Created"), added.error().description());
    });
    openAtOnce(chooser);
}

void AppDelegate::saveLayout()
{
    if (!m_model || !m_panels)
        return;
    AlertContent content = AlertContent::question(QStringLiteral("Save Layout"),
        QStringLiteral("Saves where every fold is now, and which are collapsed, so you can put them back later. A "
                       "layout with the same name is replaced."),
        { QStringLiteral("Save Layout"), QStringLiteral("Cancel") });
    content.field = QStringLiteral("Layout Name");
    auto* prompt = new AlertDialog(std::move(content));
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    m_layoutPrompt = prompt;
    // Answer 0 is the first button, "Save Layout"; any other answer leaves the saved layouts as
    // they were. The prompt deletes itself only after closing, so its field can still be read
    // here.
    connect(prompt, &AlertDialog::answered, this, [this, prompt](int answer) {
        if (answer != 0 || !m_model || !m_panels)
            return;
        // Surrounding spaces are dropped, so " Work " is saved as "Work", and a name of spaces
        // alone becomes "Layout".
        QString name = prompt->field()->text().trimmed();
        if (name.isEmpty())
            name = QStringLiteral("Layout");
        SettingsStore::SavedLayouts saved = m_model->settings().savedLayouts();
        // The panels are captured when the user answers, not when the prompt opened. Inserting
        // under an existing name replaces that layout in the copy, which is then written back
        // whole.
        saved.insert(name, m_panels->snapshot());
        m_model->settings().setSavedLayouts(std::move(saved));
    });
    openAtOnce(prompt);
}

void AppDelegate::restoreLayout(const QString& name)
{
    if (!m_model || !m_panels)
        return;
    const SettingsStore::SavedLayouts& saved = m_model->settings().savedLayouts();
    if (const auto layout = saved.constFind(name); layout != saved.cend())
        m_panels->restore(*layout);
}

void AppDelegate::undoLastMove()
{
    if (!m_model)
        return;
    // There are three endings: a failure raises an alert, a result with details to read raises one
    // too, and a plain success only flashes its title in the status item.
    const auto outcome = m_model->undoLastMove();
    if (!outcome)
        showMessage(QStringLiteral("The Last Move Was Not Undone"), outcome.error().description());
    else if (outcome->detail)
        showMessage(outcome->title, *outcome->detail);
    else
        flashStatus(outcome->title);
}
