#pragma once

#include "FoldView/FoldNotice.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class SymbolView;

// The content area of a panel with nothing to browse: a notice with its symbol, title, detail
// and buttons, or the empty-folder text alone. It takes the keyboard as the panel's notice field
// and draws the focus ring while it has it.
class NoticeView : public QWidget
{
    Q_OBJECT

public:
    explicit NoticeView(QWidget* parent = nullptr);

    std::function<void()> onRetry = [] {};
    std::function<void()> onOpenSettings = [] {};
    std::function<void(bool focused)> onFocus = [](bool) {};

    // A notice, or, without one, the text alone.
    void present(const std::optional<FoldNotice>& notice, const QString& text);

    QLabel* title() const { return m_title; }
    QLabel* detail() const { return m_detail; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* settingsButton() const { return m_settings; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The dimmed colours, from the palette the view has now.
    void restyle();

    SymbolView* m_symbol = nullptr;
    QString m_symbolName;
    QLabel* m_title;
    QLabel* m_detail;
    QWidget* m_buttons;
    QPushButton* m_retry;
    QPushButton* m_settings;
};
