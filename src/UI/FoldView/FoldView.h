#pragma once

#include "FoldView/FoldContent.h"
#include "FoldView/FoldFacts.h"
#include "FoldView/FoldField.h"
#include "FoldView/FoldFocus.h"
#include "FoldView/TransientHold.h"
#include "Folds/FoldItem.h"
#include "Platform/Scheduler.h"
#include "UI/FoldView/FoldActions.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class DisplayAccessibility;
class FoldBrowseState;
class FoldHeader;
class NoticeView;
class RefusalBanner;
class ResizeGrip;
class QStackedLayout;

// The whole content of one fold panel: the header, and while expanded a divider and the content
// area (a notice, the item browser or the empty-folder text), on a translucent, optionally tinted
// surface with rounded corners and a thin border. The whole panel takes dropped files. Keyboard
// focus inside the panel moves only through its one focus value. Everything it shows is read
// from the model, the fold's stored layout and the panel's browse state, and redrawn when they
// announce a change.
class FoldView : public QWidget
{
    Q_OBJECT

public:
    using Field = FoldField;

    FoldView(AppModel& model, QString foldId, FoldBrowseState& state, FoldActions actions,
        DisplayAccessibility& display, Scheduler scheduler, QWidget* parent = nullptr);
    ~FoldView() override;

    const QString& foldId() const { return m_foldId; }

    // Values derived from the model, the layout and the browse state, computed on every read.
    FoldFacts facts() const;
    QList<FoldItem> arranged() const;
    FoldContent content() const;
    bool showsBrowser() const { return content() == FoldContent::browser; }
    bool refusingDrop() const;
    QString status() const;

    // The view's own transient values.
    std::optional<QString> flash() const;
    bool dropTargeted() const { return m_dropTargeted; }
    int refusedDrops() const { return m_refusedDrops; }
    bool showsRefusal() const { return m_refusal.held(); }
    const std::optional<Field>& focus() const { return m_focus.field(); }

    // Shows a message in the status line for 5 seconds after the last one, and announces it.
    void showFlash(const QString& message);
    // Opens the fold's name for editing: empty while the name is hidden.
    void beginFoldRename();
    // Dropped URLs: true when the drop was taken.
    bool drop(const QList<QUrl>& urls);
    // The denied notice's settings button: the desktop's settings where some are known,
    // else a hint in the status line.
    void openFilesPrivacy();
    // Opens the desktop's file-access settings; false when there are none to open.
    std::function<bool()> openPrivacySettings = [] { return false; };

    // Where the item browser lives while there are items to show.
    QWidget* browserHost() const { return m_browserHost; }
    // Lets a field of the browser (the item area, the search field, an item's rename field) take
    // the keyboard when the focus value names it.
    void setFieldWidget(Field field, QWidget* widget);

    FoldHeader* header() const { return m_header; }
    NoticeView* notice() const { return m_notice; }
    RefusalBanner* banner() const { return m_banner; }
    ResizeGrip* grip() const { return m_grip; }
    QWidget* divider() const { return m_divider; }
    QWidget* contentArea() const { return m_content; }

public Q_SLOTS:
    void sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPainterPath outline() const;
    void paintBorder(QPainter& painter) const;
    void placeOverlays();
    void setDropTargeted(bool targeted);
    void startWait(TransientHold& hold, std::uint64_t key, TaskHandle& handle);

    FoldFocus::Context focusContext() const;
    void focusRequested();
    void renamingChanged();
    void focusMoved(QWidget* old, QWidget* now);
    void perform(const FoldFocus::Effects& effects);
    void applyFocus();
    std::optional<Field> fieldOf(QWidget* widget) const;
    void announce(const QString& message);

    AppModel& m_model;
    QString m_foldId;
    FoldBrowseState& m_state;
    FoldActions m_actions;
    DisplayAccessibility& m_display;
    Scheduler m_scheduler;

    bool m_dropTargeted = false;
    int m_refusedDrops = 0;
    TransientHold m_refusal;
    TaskHandle m_refusalWait;
    QString m_flash;
    int m_flashes = 0;
    TransientHold m_flashHold;
    TaskHandle m_flashWait;
    FoldFocus m_focus;
    bool m_applyingFocus = false;
    QMap<Field, QPointer<QWidget>> m_fieldWidgets;

    FoldHeader* m_header;
    QWidget* m_divider;
    QWidget* m_content;
    QStackedLayout* m_pages;
    NoticeView* m_notice;
    QWidget* m_browserHost;
    RefusalBanner* m_banner;
    ResizeGrip* m_grip;
    QWidget* m_border;
};
