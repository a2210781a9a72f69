#pragma once

#include "UI/Settings/SettingsContext.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class SettingsView;

// The window "Brimcove Settings": made once and shown again as it was. Closing it, by its
// button or by Ctrl+W, reports to its owner. It takes the size of its content, but never grows
// taller than the screen leaves room for: beyond that the columns scroll.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    SettingsWindow(const SettingsContext& context, std::function<void()> closed, QWidget* parent = nullptr);

    SettingsView& view() const { return *m_view; }
    // Whether the content is taller than the window and scrolls.
    bool scrolls() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Sizes the window to its content, as tall as the screen's free height allows.
    void fit();
    QSize contentSize() const;

    QScrollArea* m_scroll;
    SettingsView* m_view;
    std::function<void()> m_closed;
};
