#pragma once

#include "Desktop/ClickCounter.h"
#include "FoldView/HeaderPress.h"
#include "Folds/FoldViewOptions.h"

#include <QAbstractButton>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class SymbolView;

// What the header shows; the fold view fills it in on every redraw.
struct HeaderLook {
    QString displayName {};
    bool nameHidden = false;
    QString status {};
    bool collapsed = false;
    bool isPortal = false;
    QString path {};
    FoldTint tint = FoldTint::none;
    bool increaseContrast = false;
    bool reduceMotion = false;
    bool foldsRaised = false;
    bool renamingFold = false;
    QString draft {};
};

// The collapse chevron: points down while expanded and right while collapsed.
class ChevronButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ChevronButton(QWidget* parent = nullptr);

    // Turns to the look of `collapsed`, over 0.18 s unless `animated` is false.
    void turn(bool collapsed, bool animated);
    double rotation() const { return m_rotation; }
    QSize sizeHint() const override { return { 28, 28 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation m_animation;
    std::optional<bool> m_collapsed;
    double m_rotation = 0;
};

// The panel's title bar, 40 points high: chevron, portal badge, name and status line, or the
// rename field. A click on its empty parts collapses the panel, a double-click renames the fold,
// and a drag moves the panel.
class FoldHeader : public QWidget
{
    Q_OBJECT

public:
    explicit FoldHeader(QWidget* parent = nullptr);

    std::function<void()> onClick = [] {};
    std::function<void()> onDoubleClick = [] {};
    std::function<void()> onMove = [] {};
    std::function<void()> onToggle = [] {};
    std::function<void(const QString& draft)> onDraft = [](const QString&) {};
    std::function<void()> onCommit = [] {};
    std::function<void()> onCancel = [] {};
    // The panel's rounded outline in this widget's coordinates, for the tint band's corners.
    std::function<QPainterPath()> outline = [this] {
        QPainterPath path;
        path.addRect(rect());
        return path;
    };

    void present(const HeaderLook& look);

    ChevronButton* chevron() const { return m_chevron; }
    QLineEdit* renameField() const { return m_renameField; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* nameLabel() const { return m_name; }
    SymbolView* badge() const { return m_badge; }
    QWidget* titleRow() const { return m_titleRow; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void perform(HeaderPress::Action action);
    // The dimmed colours, from the palette the header has now.
    void restyle();

    HeaderLook m_look;
    ChevronButton* m_chevron;
    SymbolView* m_badge;
    QWidget* m_titleRow;
    QLabel* m_name;
    QLabel* m_status;
    QLineEdit* m_renameField;
    ClickCounter m_clicks;
    HeaderPress m_press;
    int m_clickCount = 0;
};
