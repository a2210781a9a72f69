// Hiding and raising the folds, hiding the desktop icons and widgets, and the privacy trigger.
#include "App/AppModel.h"

#include "Desktop/DesktopClickClassifier.h"
#include "Desktop/PrivacyApps.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

FoldPresentation AppModel::presentation() const
{
    return FoldPresentation::of(m_foldsRaised, m_foldsHidden, m_foldsHiddenByTrigger);
}

bool AppModel::anyFoldCollapsed() const
{
    const auto& layouts = m_settings->layouts();
    return std::ranges::any_of(m_folds, [&](const Fold& fold) {
        const auto layout = layouts.constFind(fold.id());
        return layout != layouts.cend() && layout->collapsed;
    });
}

void AppModel::lowerFolds()
{
    if (!m_foldsRaised)
        return;
    willHideFolds();
    assign(m_foldsRaised, false, &AppModel::foldsRaisedChanged);
    onChange();
}

void AppModel::raiseFolds()
{
    if (m_folds.isEmpty() || m_services.isModalWindowUp())
        return;
    assign(m_foldsRaised, true, &AppModel::foldsRaisedChanged);
    onChange();
}

void AppModel::toggleRaised()
{
    if (m_foldsRaised)
        lowerFolds();
    else
        raiseFolds();
}

void AppModel::toggleFoldsHidden()
{
    // Raising is not considered: raised folds that someone hid count as hidden.
    const bool shown = !m_foldsHidden && !m_foldsHiddenByTrigger;
    if (shown)
        willHideFolds();
    lowerFolds();
    assign(m_foldsHiddenByTrigger, false, &AppModel::foldsHiddenByTriggerChanged);
    assign(m_foldsHidden, shown, &AppModel::foldsHiddenChanged);
    onChange();
}

void AppModel::setIconsHidden(bool hidden)
{
    m_icons.setHidden(hidden);
    if (m_settings->hideWidgets()) {
        // Showing puts the widgets back only when this application hid them.
        if (hidden)
            m_widgets.setHidden(true);
        else
            m_widgets.restoreIfOwned();
    }
    assign(m_widgetsHidden, widgetsReadHidden(), &AppModel::widgetsHiddenChanged);
    assign(m_iconsHidden, iconsReadHidden(), &AppModel::iconsHiddenChanged);
    onChange();
}

void AppModel::setIconsHiddenByUser(bool hidden)
{
    m_privacy.userTookOver();
    if (m_foldsHiddenByTrigger) {
        assign(m_foldsHiddenByTrigger, false, &AppModel::foldsHiddenByTriggerChanged);
        onChange();
    }
    const std::optional<bool> current = m_icons.isHidden();
    if (current ? *current == hidden : !hidden)
        return;
    setIconsHidden(hidden);
}

void AppModel::toggleIcons()
{
    setIconsHiddenByUser(!iconsReadHidden());
}

void AppModel::toggleWidgets()
{
    m_widgets.setHidden(!widgetsReadHidden());
    assign(m_widgetsHidden, widgetsReadHidden(), &AppModel::widgetsHiddenChanged);
    onChange();
}

void AppModel::setHideWidgets(bool on)
{
    m_settings->setHideWidgets(on);
    // The Widgets tile follows at the next change of the icons or the widgets.
    if (!iconsReadHidden())
        return;
    if (on)
        m_widgets.setHidden(true);
    else
        m_widgets.restoreIfOwned();
}

void AppModel::apply(PrivacyTrigger::Action action)
{
    switch (action) {
    case PrivacyTrigger::Action::hide:
        willHideFolds();
        assign(m_foldsHiddenByTrigger, true, &AppModel::foldsHiddenByTriggerChanged);
        setIconsHidden(true);
        break;
    case PrivacyTrigger::Action::show:
        assign(m_foldsHiddenByTrigger, false, &AppModel::foldsHiddenByTriggerChanged);
        setIconsHidden(false);
        break;
    case PrivacyTrigger::Action::unchanged:
        break;
    }
}

void AppModel::frontmostChanged(const std::optional<QString>& identifier)
{
    if (identifier == appId)
        return;
    lowerFolds();
    const bool inFront = m_settings->privacyEnabled() && PrivacyApps::isListed(m_settings->privacyApps(), identifier);
    assign(m_privacyAppInFront, inFront, &AppModel::privacyAppInFrontChanged);
    apply(m_privacy.set(PrivacyTrigger::Source::app, inFront, iconsReadHidden()));
}

void AppModel::reevaluateFrontmost()
{
    frontmostChanged(m_frontmost ? m_frontmost->frontmost() : std::nullopt);
}

void AppModel::setFocusHiding(bool on)
{
    if (on)
        lowerFolds();
    apply(m_privacy.set(PrivacyTrigger::Source::focus, on, iconsReadHidden()));
}

void AppModel::setPrivacyEnabled(bool on)
{
    m_settings->setPrivacyEnabled(on);
    if (on) {
        reevaluateFrontmost();
        return;
    }
    assign(m_privacyAppInFront, false, &AppModel::privacyAppInFrontChanged);
    apply(m_privacy.set(PrivacyTrigger::Source::app, false, iconsReadHidden()));
}

void AppModel::addPrivacyApp(const QUrl& application)
{
    const QString name = QFileInfo(QDir::cleanPath(application.path())).fileName();
    const auto addition
        = PrivacyApps::add(m_settings->privacyApps(), m_services.applicationId(application), name, appId);
    assign(m_privacyNote, addition.note, &AppModel::privacyNoteChanged);
    if (!addition.added)
        return;
    m_settings->setPrivacyApps(addition.apps);
    reevaluateFrontmost();
}

void AppModel::removePrivacyApp(const QString& identifier)
{
    m_settings->setPrivacyApps(PrivacyApps::removed(m_settings->privacyApps(), identifier));
    reevaluateFrontmost();
}

void AppModel::desktopDoubleClicked(const DesktopClickTarget& target)
{
    if (DesktopClickClassifier::isEmptyDesktop(target, iconsReadHidden()))
        toggleIcons();
}
