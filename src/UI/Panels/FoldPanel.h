#pragma once

#include "Folds/Fold.h"
#include "Folds/Rect.h"
#include "Panels/FoldBrowseState.h"
#include "Panels/PreviewControl.h"
#include "Panels/WindowLevel.h"
#include "Platform/WindowSystem.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QDrag;
class QVariantAnimation;

// The window of one fold or portal on the desktop: frameless, rounded, at the desktop level
// (or raised above ordinary windows), on every workspace. It owns the panel's browse state and
// hosts the fold view. Its input filter commits a rename when a click lands outside a text field
// and turns Escape into onCancel. It steers the shared preview for its selection and is the
// source of drags of its items.
class FoldPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds animationResizeTime { 180 };
    static constexpr int desktopLevel = WindowLevel::desktop;
    static constexpr double cornerRadius = 12;

    // `preview` is the shared preview (PreviewPanel::port() in the application).
    FoldPanel(
        const Fold& fold, const Rect& frame, WindowSystem windows, PreviewPort preview, QWidget* parent = nullptr);
    ~FoldPanel() override;

    const QString& foldID() const { return m_foldID; }
    FoldBrowseState& state() { return m_state; }

    // Called while a rename is in progress and a mouse button goes down outside a text field.
    std::function<void()> onClickOutsideField = [] {};
    // Escape that no view of the panel took.
    std::function<void()> onCancel = [] {};
    // The panel gave up the preview, or the preview lost the keyboard while this panel steered it.
    std::function<void()> onPreviewLeft = [] {};

    // The fold view, filling the rounded background; it never resizes the panel.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    int level() const { return m_level; }
    void setLevel(int level);
    // Shows the panel at the top of its layer without taking the keyboard.
    void orderFront();
    void orderOut();
    // `time` is the X time of the event that asked for it, 0 when there is none.
    void makeKey(uint32_t time = 0);
    bool isKey() const;

    Rect frame() const;
    // Animated changes take animationResizeTime; a new change stops a running one.
    void setFrame(const Rect& frame, bool animate = false);
    bool isAnimatingFrame() const;
    // The header starts a window-manager move of the panel: a move by the user.
    void startUserMove();

    // On the next pass of the event loop, the caret of the focused rename field goes to the end
    // of its text with nothing selected.
    void moveCaretToEnd();

    // The preview: opened and closed by the fold view's actions, handed back when the panel
    // closes or the selection empties, lifted above the panel when its level rises.
    bool controlsPreview() const { return m_preview.controlsPreview(); }
    void togglePreview() { m_preview.togglePreview(); }
    void selectionChanged() { m_preview.selectionChanged(); }
    void setControlsPreview(bool controls) { m_preview.setControlsPreview(controls); }
    void liftPreview() { m_preview.liftPreview(); }
    // Closes the preview this panel steers and gives up steering it.
    void handBackPreview() { m_preview.handBack(); }
    const PreviewControl& preview() const { return m_preview; }

    // Drags `urls` out of the panel as files, offering copy and move; only while a left-button
    // drag is being delivered and no other drag of this panel runs. Never deletes the items
    // whatever the drop target did. Answers whether a drag started.
    bool beginDrag(const QList<QUrl>& urls);
    // Runs a prepared drag to its end; tests replace it.
    std::function<Qt::DropAction(QDrag& drag)> runDrag;

    // Whether the rounded surface is painted translucent (a compositing manager runs).
    bool isTranslucent() const { return m_translucent; }

Q_SIGNALS:
    void becameKey();
    void resignedKey();
    void moved();
    void resized();
    void userMoveStarted();
    void frameAnimationFinished();
    void dragEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool isTextField(QWidget* widget) const;

    WindowSystem m_windows;
    QString m_foldID;
    FoldBrowseState m_state;
    PreviewControl m_preview;
    // Where the left-button drag being delivered is, in panel coordinates.
    std::optional<QPoint> m_dragPosition;
    int m_level = desktopLevel;
    bool m_exposed = false;
    bool m_translucent = false;
    QPointer<QWidget> m_content;
    QVariantAnimation* m_animation = nullptr;
};
