#pragma once

#include "UI/Settings/SettingsContext.h"

#include <QWidget>

#include <functional>

class SettingsView;

// The window "Brimcove Settings": made once and shown again as it was. Closing it, by its
// button or by Ctrl+W, reports to its owner.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    SettingsWindow(const SettingsContext& context, std::function<void()> closed, QWidget* parent = nullptr);

    SettingsView& view() const { return *m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SettingsView* m_view;
    std::function<void()> m_closed;
};
