// Hiding and raising the folds, hiding the desktop icons and widgets, and the privacy trigger.
#include "App/AppModel.h"

#include "App/DesktopHiding.h"
#include "App/SettingsStore.h"

#include <algorithm>

bool AppModel::foldsRaised() const
{
    // The hiding state lives in m_hiding and the model keeps no copy, so this getter and the ones
    // below read it at the moment of the call.
    return m_hiding->foldsRaised();
}

bool AppModel::iconsHidden() const
{
    return m_hiding->iconsHidden();
}

bool AppModel::widgetsHidden() const
{
    return m_hiding->widgetsHidden();
}

bool AppModel::foldsHidden() const
{
    return m_hiding->foldsHidden();
}

bool AppModel::foldsHiddenByTrigger() const
{
    return m_hiding->foldsHiddenByTrigger();
}

bool AppModel::privacyAppInFront() const
{
    return m_hiding->privacyAppInFront();
}

const std::optional<QString>& AppModel::privacyNote() const
{
    // Hands out a reference, so a caller that needs the text past a later change has to copy it.
    return m_hiding->privacyNote();
}

FoldPresentation AppModel::presentation() const
{
    return m_hiding->presentation();
}

bool AppModel::anyFoldCollapsed() const
{
    const auto& layouts = m_settings->layouts();
    // Goes through the folds rather than the stored layouts, so a layout left over from a fold
    // that is gone does not count. A fold without a layout counts as open, and with no folds the
    // answer is false.
    return std::ranges::any_of(m_folds, [&](const Fold& fold) {
        const auto layout = layouts.constFind(fold.id());
        return layout != layouts.cend() && layout->collapsed;
    });
}

void AppModel::lowerFolds()
{
    m_hiding->lowerFolds();
}

void AppModel::raiseFolds()
{
    m_hiding->raiseFolds();
}

void AppModel::toggleRaised()
{
    m_hiding->toggleRaised();
}

void AppModel::toggleFoldsHidden()
{
    m_hiding->toggleFoldsHidden();
}

void AppModel::setIconsHiddenByUser(bool hidden)
{
    // Takes the user's route, which also tells the privacy trigger that the user took over; the
    // trigger's own hiding does not pass through here.
    m_hiding->setIconsHiddenByUser(hidden);
}

void AppModel::toggleIcons()
{
    m_hiding->toggleIcons();
}

void AppModel::toggleWidgets()
{
    m_hiding->toggleWidgets();
}

void AppModel::setHideWidgets(bool on)
{
    m_hiding->setHideWidgets(on);
}

void AppModel::setFocusHiding(bool on)
{
    // Unlike the privacy switch below, this state is not written to the settings.
    m_hiding->setFocusHiding(on);
}

void AppModel::setPrivacyEnabled(bool on)
{
    m_hiding->setPrivacyEnabled(on);
}

void AppModel::addPrivacyApp(const QUrl& application)
{
    m_hiding->addPrivacyApp(application);
}

void AppModel::removePrivacyApp(const QString& identifier)
{
    m_hiding->removePrivacyApp(identifier);
}
