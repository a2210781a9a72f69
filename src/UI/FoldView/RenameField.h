#pragma once

#include <QLineEdit>

#include <functional>

class FoldBrowseState;

// The field that takes an item's name while it is being renamed. Its text is the browse
// state's draft, both ways, on every keystroke. Return commits and Escape cancels; both are
// consumed here so they never reach the panel.
class RenameField : public QLineEdit
{
    Q_OBJECT

public:
    RenameField(
        FoldBrowseState& state, std::function<void()> commit, std::function<void()> cancel, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FoldBrowseState& m_state;
    std::function<void()> m_commit;
    std::function<void()> m_cancel;
};
