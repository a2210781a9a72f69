#pragma once

#include "App/DesktopServices.h"
#include "Desktop/FoldPresentation.h"
#include "Desktop/IconVisibility.h"
#include "Desktop/PrivacyTrigger.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class SettingsStore;

// Hiding and raising: the folds raised or hidden, the desktop icons and widgets hidden by the
// user, and the privacy trigger that hides them while a listed application is in front or a
// Focus asks. Owned by the model. Main thread only.
class DesktopHiding : public QObject
{
    Q_OBJECT

public:
    // What the part works on; every reference outlives it.
    struct Context {
        SettingsStore& settings;
        const DesktopServices& services;
        // This application's identifier: it never counts as the application in front.
        QString appId;
        // Whether any fold is listed, to be raised.
        std::function<bool()> hasFolds;
        // Runs just before the folds hide or lower.
        std::function<void()> willHideFolds;
        // Announces a change of the model's state.
        std::function<void()> changed;
    };

    DesktopHiding(Context context, IconVisibility icons, IconVisibility widgets);

    bool foldsRaised() const { return m_foldsRaised; }
    bool iconsHidden() const { return m_iconsHidden; }
    bool widgetsHidden() const { return m_widgetsHidden; }
    bool foldsHidden() const { return m_foldsHidden; }
    bool foldsHiddenByTrigger() const { return m_foldsHiddenByTrigger; }
    bool privacyAppInFront() const { return m_privacyAppInFront; }
    const std::optional<QString>& privacyNote() const { return m_privacyNote; }
    FoldPresentation presentation() const;

    // Makes the frontmost-application observer and evaluates the application in front.
    void watchFrontmost();
    // Reads the icons setting again.
    void refreshIcons();
    // Evaluates the application in front now.
    void reevaluateFrontmost();

    void lowerFolds();
    void raiseFolds();
    void toggleRaised();
    void toggleFoldsHidden();
    void setIconsHiddenByUser(bool hidden);
    void toggleIcons();
    void toggleWidgets();
    void setHideWidgets(bool on);
    void setFocusHiding(bool on);
    void setPrivacyEnabled(bool on);
    void addPrivacyApp(const QUrl& application);
    void removePrivacyApp(const QString& identifier);
    void desktopDoubleClicked(const DesktopClickTarget& target);

Q_SIGNALS:
    void foldsRaisedChanged();
    void iconsHiddenChanged();
    void widgetsHiddenChanged();
    void foldsHiddenChanged();
    void foldsHiddenByTriggerChanged();
    void privacyAppInFrontChanged();
    void privacyNoteChanged();

private:
    template <typename T> void assign(T& field, T value, void (DesktopHiding::*changed)())
    {
        const bool differs = !(field == value);
        field = std::move(value);
        if (differs)
            Q_EMIT(this->*changed)();
    }

    bool iconsReadHidden() const { return m_icons.isHidden() == true; }
    bool widgetsReadHidden() const { return m_widgets.isHidden() == true; }
    void setIconsHidden(bool hidden);
    void apply(PrivacyTrigger::Action action);
    void frontmostChanged(const std::optional<QString>& identifier);

    Context m_context;
    IconVisibility m_icons;
    IconVisibility m_widgets;
    PrivacyTrigger m_privacy;
    std::optional<FrontmostAppPort> m_frontmost;
    bool m_foldsRaised = false;
    bool m_iconsHidden = false;
    bool m_widgetsHidden = false;
    bool m_foldsHidden = false;
    bool m_foldsHiddenByTrigger = false;
    bool m_privacyAppInFront = false;
    std::optional<QString> m_privacyNote;
};
