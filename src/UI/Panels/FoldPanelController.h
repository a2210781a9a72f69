#pragma once

#include "Folds/Fold.h"
#include "Folds/FoldLayout.h"
#include "Panels/PreviewPort.h"
#include "Platform/Scheduler.h"
#include "Platform/WindowSystem.h"
#include "Services/FileManagerReveal.h"
#include "Services/LaunchQueue.h"
#include "UI/FoldView/DisplayAccessibility.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <unordered_map>

#include <functional>
#include <memory>
#include <optional>

class AppModel;
class FoldPanel;
class QThreadPool;

// What the fold views of the panels reach of the desktop. One set serves every panel: opening
// files goes through one queue for the whole application.
struct FoldPanelServices {
    LaunchQueue::Open open;
    FileManagerReveal reveal;
    PreviewPort preview;
    // Opens the desktop's file-access settings; false when there are none to open.
    std::function<bool()> openPrivacySettings = [] { return false; };

    // The desktop's opener and file manager. The preview is its owner's to give.
    static FoldPanelServices live();
};

// Keeps one fold panel per fold and portal of the model, at the level the presentation asks
// for; remembers each panel's frame per display configuration and snaps panels the user moved;
// collapses, aligns and restores named layouts. Frames it sets itself are never saved, however
// late the window system reports their moves. A panel is never destroyed inside a call that
// may come from it, nor while a drag out of it runs. Main thread only.
class FoldPanelController : public QObject
{
    Q_OBJECT

public:
    using Layouts = QMap<QString, FoldLayout>;

    static constexpr std::chrono::milliseconds snapPoll { 50 };
    // How long a snap waits after the release for the window's new place to be reported.
    static constexpr int settlePolls = 20;
    // How long a panel replaced by a rename waits for its successor to take the keyboard.
    static constexpr std::chrono::milliseconds retireDeadline { 1000 };
    // How long after this controller sets a frame or shows a panel the window manager's changes
    // to it count as its placing.
    static constexpr std::chrono::milliseconds placingTime { 1000 };

    FoldPanelController(AppModel& model, WindowSystem windows, Scheduler scheduler, FoldPanelServices services,
        QObject* parent = nullptr);
    ~FoldPanelController() override;

    // The panels in step with the model's folds and presentation.
    void sync();
    // Expands the fold's panel, brings it to the front of its level and gives it the keyboard.
    void focus(const QString& foldId);
    // The one way a panel is given the keyboard: it becomes the key window and the model's focus
    // request names its fold, so that its view takes the focus. `time` is the X time of the event
    // that asked for it, 0 when there is none.
    void giveKeyboard(FoldPanel* panel, uint32_t time = 0);
    void toggleCollapse(const QString& foldId);
    void toggleAllCollapsed();
    // Aligns every panel in columns on the first screen and stores the frames.
    void cleanUp();
    void restore(const Layouts& layouts);
    // Each panel's frame (expanded height) and collapsed state.
    Layouts snapshot() const;
    void updateLayout(const QString& foldId, const std::function<void(FoldLayout&)>& change);
    void beginRename(const QString& foldId);
    void commitRename(const QString& foldId);
    void commitRenames();

    FoldPanel* panel(const QString& foldId) const;
    QList<FoldPanel*> panelsInFoldOrder() const;
    // The fold identifier `panel` is kept under; empty when it is not one of the panels.
    QString foldIdOf(const FoldPanel* panel) const;

    // The key of the screens attached now.
    QString configuration() const;
    // Where a new panel goes when it has no stored frame.
    Rect cascadedFrame(int index) const;
    DisplayAccessibility& display() { return m_display; }

    // Snaps a panel the user moved (resizing false) or resized, then stores its frame.
    void snap(FoldPanel* panel, bool resizing);
    // Stores the panel's frame for the current display configuration; writes only a change.
    void save(FoldPanel* panel);

Q_SIGNALS:
    void panelAdded(FoldPanel* panel);
    // The folds have just been raised: a panel should take the keyboard.
    void raisedNow();
    // The panel gave up the preview, or the preview it steered lost the keyboard.
    void previewLeft(FoldPanel* panel);
    // `panel` is being given the keyboard; the window manager may take a moment to hand it over.
    void keyboardGiven(FoldPanel* panel);

private:
    struct Entry {
        QPointer<FoldPanel> panel;
        // The last frame this controller gave the panel (or took as the window manager's answer
        // to one it gave, or snapped to): a move or size change reported to it is ours.
        std::optional<Rect> frameSet;
        // Just after this controller set a frame or showed the panel: a change the window manager
        // reports now, with no button down, is its placing of that frame, not the user's.
        bool placing = false;
        TaskHandle placingEnd;
        TaskHandle snapTask;
        bool snapping = false;
        // Polls since the release spent waiting for the toolkit to hear where the window went.
        int settling = 0;
    };

    FoldPanel* makePanel(const Fold& fold);
    void apply(bool raised, bool visible, FoldPanel& panel);
    void close(const QString& foldId);
    void finishClosing(FoldPanel* panel);
    // The panel a rename replaced, kept on screen while it held the keyboard, closes once
    // `successor` has the keyboard (at once without one).
    void retireOnceKeyed(FoldPanel* successor);
    void finishRetiring();
    // The panels in fold order, each watched: an operation may close some while it runs.
    QList<QPointer<FoldPanel>> guardedPanels() const;
    void setFrame(FoldPanel& panel, const Rect& frame, bool animate = false);
    void applyLimits(FoldPanel& panel, bool collapsed);
    void moveOnScreenIfNeeded(FoldPanel& panel, int index);
    // The window system reported a move or size change of the panel.
    void panelChanged(FoldPanel* panel);
    // The window manager's changes to the panel's frame are its placing for a while now.
    void startPlacing(const QString& foldId);
    void snapWhenReleased(FoldPanel* panel);
    void pollButton(const QString& foldId);
    void screensChanged();
    std::optional<FoldLayout> storedLayout(const QString& foldId) const;
    // The panel's stored layout (or a new one) with the frame it has now recorded for the current
    // display configuration, at its expanded height.
    FoldLayout layoutAsItStands(const FoldPanel& panel, const QString& foldId) const;
    bool isCollapsed(const QString& foldId) const;
    void store(const QString& foldId, const FoldLayout& layout);
    QList<Rect> visibleFrames() const;
    std::optional<Rect> screenOf(const Rect& frame) const;

    AppModel& m_model;
    WindowSystem m_windows;
    Scheduler m_scheduler;
    FoldPanelServices m_services;
    LaunchQueue m_launches;
    DisplayAccessibility m_display;
    // The threads every panel makes its thumbnails on.
    std::unique_ptr<QThreadPool> m_thumbnailThreads;
    std::unordered_map<QString, Entry> m_panels;
    // Panels closed while a drag out of them ran: destroyed once it ends.
    QList<QPointer<FoldPanel>> m_closing;
    // The fold whose rename is being committed, and the panel it replaces while that holds the
    // keyboard.
    QString m_renamingFrom;
    struct Retiring {
        QPointer<FoldPanel> panel;
        QMetaObject::Connection keyed;
        TaskHandle deadline;
    };
    Retiring m_retiring;
    bool m_adjusting = false;
    bool m_wasRaised = false;
};
