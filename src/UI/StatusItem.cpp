/*
 * Keeps the tray icon in step with the state, problems, note and flash. Each change is stored
 * first, then refreshToolTip() builds the whole tooltip from the stored parts.
 */
#include "UI/StatusItem.h"
#include "UI/DesktopNotifier.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>

#include <memory>

StatusItemHooks StatusItemHooks::live(DesktopNotifier* notifier)
{
    // A tray icon has no accessible object of its own, so a label that is never shown
    // carries each message to assistive technology as its name.
    auto carrier = std::make_shared<QLabel>();
    // The callback shares ownership of the label, which lives as long as any copy of the callback.
    // The notifier is only watched: once it is destroyed, the notification is skipped but the
    // alert is still raised.
    return {
        Scheduler::live(),
        [notifier = QPointer(notifier), carrier](const QString& message) {
            if (notifier)
                notifier->notify(message);
            carrier->setAccessibleName(message);
            QAccessibleEvent alert(carrier.get(), QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        },
    };
}

StatusItem::StatusItem(StatusItemHooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_state(StatusIconState::of(false, false))
{
    // The first icon is set here because update() ignores a state equal to the stored one.
    m_tray.setIcon(icon(m_state));
    refreshToolTip();
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as a double or middle click, do not emit clicked().
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
            Q_EMIT clicked();
    });
}

void StatusItem::show()
{
    m_tray.show();
}

QIcon StatusItem::icon(const StatusIconState& state)
{
    return QIcon::fromTheme(state.themeIcon, QIcon(QStringLiteral(":/status/%1.svg").arg(state.symbol)));
}

// A change in the problems alone redraws the tooltip but keeps the icon.
void StatusItem::update(const StatusIconState& state, const QStringList& problems)
{
    if (state == m_state && problems == m_problems)
        return;
    if (state != m_state)
        m_tray.setIcon(icon(state));
    m_state = state;
    m_problems = problems;
    refreshToolTip();
}

void StatusItem::flash(const QString& message)
{
    const auto generation = m_flash.begin(message);
    refreshToolTip();
    if (m_hooks.announce)
        m_hooks.announce(message);

    // The wait carries its flash's number, so a late call from an older wait cannot end a newer
    // flash. The guarded pointer covers an item destroyed in the meantime.
    m_flashEnd = m_hooks.scheduler.schedule(statusFlashDuration, [self = QPointer(this), generation] {
        if (self)
            self->expire(generation);
    });
}

void StatusItem::expire(std::uint64_t generation)
{
    if (m_flash.expire(generation))
        refreshToolTip();
}

void StatusItem::setNote(const QString& note)
{
    m_note = note;
    refreshToolTip();
}

// While a flash shows, its message wins: a new state or note is stored and appears once the flash
// expires.
void StatusItem::refreshToolTip()
{
    m_tray.setToolTip(m_flash.toolTip(m_state, m_problems, m_note));
}
