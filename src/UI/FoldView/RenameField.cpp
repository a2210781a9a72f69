/*
 * Ties a line edit to the draft held by FoldBrowseState and passes keys through BrowserKeys before
 * the line edit acts on them. The field holds a reference to the state, which must outlive it.
 */
#include "UI/FoldView/RenameField.h"

#include "FoldView/BrowserKeys.h"
#include "Panels/FoldBrowseState.h"

#include <QKeyEvent>

RenameField::RenameField(
    FoldBrowseState& state, std::function<void()> commit, std::function<void()> cancel, QWidget* parent)
    : QLineEdit(parent)
    , m_state(state)
    , m_commit(std::move(commit))
    , m_cancel(std::move(cancel))
{
    setPlaceholderText(QStringLiteral("Name"));
    setAccessibleName(QStringLiteral("Name"));
    setText(state.draft());
    // textEdited fires for the user's edits but not for setText(), so a draft written from outside
    // is not sent back.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setDraft(text); });
    // The state's echo of a keystroke matches the text already; setting it again would move the
    // cursor to the end.
    connect(&state, &FoldBrowseState::draftChanged, this, [this] {
        if (text() != m_state.draft())
            setText(m_state.draft());
    });
}

void RenameField::keyPressEvent(QKeyEvent* event)
{
    switch (BrowserKeys::renameFieldKey(event->key())) {
    case BrowserKeys::RenameFieldCommand::commit:
        event->accept();
        m_commit();
        return;
    case BrowserKeys::RenameFieldCommand::cancel:
        event->accept();
        m_cancel();
        return;
    case BrowserKeys::RenameFieldCommand::none:
        QLineEdit::keyPressEvent(event);
        return;
    }
}
