/*
 * Tracks whether folds, icons and widgets are hidden, and whether the user or the privacy trigger
 * hid the folds. Changes of the frontmost application and of focus go to m_privacy, and apply
 * carries out the action it answers with, on folds and icons together. When the user sets the
 * icons, m_privacy is told first. After switching icons or widgets, their state is read back
 * rather than assumed, and the context's changed callback runs once the fields are up to date.
 */
#include "App/DesktopHiding.h"

#include "App/SettingsStore.h"
#include "Desktop/DesktopClickClassifier.h"
#include "Desktop/PrivacyApps.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

DesktopHiding::DesktopHiding(Context context, IconVisibility icons, IconVisibility widgets)
    : m_context(std::move(context))
    , m_icons(std::move(icons))
    , m_widgets(std::move(widgets))
{
}

FoldPresentation DesktopHiding::presentation() const
{
    return FoldPresentation::of(m_foldsRaised, m_foldsHidden, m_foldsHiddenByTrigger);
}

void DesktopHiding::watchFrontmost()
{
    QPointer<DesktopHiding> self(this);
    // The callback may outlive this object, so it holds a guarded pointer and does nothing once
    // the object is gone.
    m_frontmost = m_context.services.makeFrontmost([self](const std::optional<QString>& identifier) {
        if (self)
            self->frontmostChanged(identifier);
    });
}

void DesktopHiding::refreshIcons()
{
    assign(m_iconsHidden, iconsReadHidden(), &DesktopHiding::iconsHiddenChanged);
}

void DesktopHiding::lowerFolds()
{
    if (!m_foldsRaised)
        return;
    // Called while the folds still count as raised, so the callback can act before the state
    // changes.
    m_context.willHideFolds();
    assign(m_foldsRaised, false, &DesktopHiding::foldsRaisedChanged);
    m_context.changed();
}

void DesktopHiding::raiseFolds()
{
    // Without folds, or while a modal window is up, the request is dropped silently.
    if (!m_context.hasFolds() || m_context.services.isModalWindowUp())
        return;
    assign(m_foldsRaised, true, &DesktopHiding::foldsRaisedChanged);
    m_context.changed();
}

void DesktopHiding::toggleRaised()
{
    if (m_foldsRaised)
        lowerFolds();
    else
        raiseFolds();
}

void DesktopHiding::toggleFoldsHidden()
{
    // Raising is not considered: raised folds that someone hid count as hidden.
    const bool shown = !m_foldsHidden && !m_foldsHiddenByTrigger;
    if (shown)
        m_context.willHideFolds();
    lowerFolds();
    assign(m_foldsHiddenByTrigger, false, &DesktopHiding::foldsHiddenByTriggerChanged);
    assign(m_foldsHidden, shown, &DesktopHiding::foldsHiddenChanged);
    m_context.changed();
}

void DesktopHiding::setIconsHidden(bool hidden)
{
    m_icons.setHidden(hidden);
    if (m_context.settings.hideWidgets()) {
        // Showing puts the widgets back only when this application hid them.
        if (hidden)
            m_widgets.setHidden(true);
        else
            m_widgets.restoreIfOwned();
    }
    assign(m_widgetsHidden, widgetsReadHidden(), &DesktopHiding::widgetsHiddenChanged);
    assign(m_iconsHidden, iconsReadHidden(), &DesktopHiding::iconsHiddenChanged);
    m_context.changed();
}

void DesktopHiding::setIconsHiddenByUser(bool hidden)
{
    // Comes before the early return below, so the trigger learns of the user's choice even when
    // the icons already are as asked.
    m_privacy.userTookOver();
    if (m_foldsHiddenByTrigger) {
        assign(m_foldsHiddenByTrigger, false, &DesktopHiding::foldsHiddenByTriggerChanged);
        m_context.changed();
    }
    const std::optional<bool> current = m_icons.isHidden();
    // An unreadable state counts as shown: a request to show then ends here, while a request to
    // hide goes ahead.
    if (current ? *current == hidden : !hidden)
        return;
    setIconsHidden(hidden);
}

void DesktopHiding::toggleIcons()
{
    setIconsHiddenByUser(!iconsReadHidden());
}

void DesktopHiding::toggleWidgets()
{
    m_widgets.setHidden(!widgetsReadHidden());
    assign(m_widgetsHidden, widgetsReadHidden(), &DesktopHiding::widgetsHiddenChanged);
    m_context.changed();
}

void DesktopHiding::setHideWidgets(bool on)
{
    m_context.settings.setHideWidgets(on);
    // The Widgets tile follows at the next change of the icons or the widgets.
    if (!iconsReadHidden())
        return;
    if (on)
        m_widgets.setHidden(true);
    else
        m_widgets.restoreIfOwned();
}

void DesktopHiding::apply(PrivacyTrigger::Action action)
{
    switch (action) {
    case PrivacyTrigger::Action::hide:
        m_context.willHideFolds();
        // Set before setIconsHidden, whose closing call to changed then announces folds and icons
        // together.
        assign(m_foldsHiddenByTrigger, true, &DesktopHiding::foldsHiddenByTriggerChanged);
        setIconsHidden(true);
        break;
    case PrivacyTrigger::Action::show:
        assign(m_foldsHiddenByTrigger, false, &DesktopHiding::foldsHiddenByTriggerChanged);
        setIconsHidden(false);
        break;
    case PrivacyTrigger::Action::unchanged:
        break;
    }
}

void DesktopHiding::frontmostChanged(const std::optional<QString>& identifier)
{
    // Bringing this application to the front leaves everything as it was, so its own windows can
    // be used without lowering the folds or ending the privacy hiding.
    if (identifier == m_context.appId)
        return;
    lowerFolds();
    const bool inFront
        = m_context.settings.privacyEnabled() && PrivacyApps::isListed(m_context.settings.privacyApps(), identifier);
    assign(m_privacyAppInFront, inFront, &DesktopHiding::privacyAppInFrontChanged);
    // The present icon state goes along, so that m_privacy can take into account whether the icons
    // were hidden already.
    apply(m_privacy.set(PrivacyTrigger::Source::app, inFront, iconsReadHidden()));
}

void DesktopHiding::reevaluateFrontmost()
{
    // Before watchFrontmost has run there is nothing to ask, and no application counts as being in
    // front.
    frontmostChanged(m_frontmost ? m_frontmost->frontmost() : std::nullopt);
}

void DesktopHiding::setFocusHiding(bool on)
{
    if (on)
        lowerFolds();
    apply(m_privacy.set(PrivacyTrigger::Source::focus, on, iconsReadHidden()));
}

void DesktopHiding::setPrivacyEnabled(bool on)
{
    m_context.settings.setPrivacyEnabled(on);
    if (on) {
        reevaluateFrontmost();
        return;
    }
    // Cleared directly rather than through reevaluateFrontmost, which would change nothing while
    // this application itself is in front. Only the app source is withdrawn; the focus source
    // keeps its state.
    assign(m_privacyAppInFront, false, &DesktopHiding::privacyAppInFrontChanged);
    apply(m_privacy.set(PrivacyTrigger::Source::app, false, iconsReadHidden()));
}

void DesktopHiding::addPrivacyApp(const QUrl& application)
{
    // Cleaning removes a trailing slash, after which fileName would be empty:
    // "/Applications/Foo.app/" gives "Foo.app".
    const QString name = QFileInfo(QDir::cleanPath(application.path())).fileName();
    const auto addition = PrivacyApps::add(
        m_context.settings.privacyApps(), m_context.services.applicationId(application), name, m_context.appId);
    // The note is taken over even when nothing was added, so that a refusal can be explained.
    assign(m_privacyNote, addition.note, &DesktopHiding::privacyNoteChanged);
    if (!addition.added)
        return;
    m_context.settings.setPrivacyApps(addition.apps);
    reevaluateFrontmost();
}

void DesktopHiding::removePrivacyApp(const QString& identifier)
{
    m_context.settings.setPrivacyApps(PrivacyApps::removed(m_context.settings.privacyApps(), identifier));
    reevaluateFrontmost();
}

void DesktopHiding::desktopDoubleClicked(const DesktopClickTarget& target)
{
    // The icon state is part of the test, as it affects what counts as empty desktop; a
    // double-click that passes takes the user's route through toggleIcons.
    if (DesktopClickClassifier::isEmptyDesktop(target, iconsReadHidden()))
        toggleIcons();
}
