#pragma once

#include <QString>

#include <functional>

// Everything the tray panel can ask of the application, one callback per command, in this
// order. toggleIcons, toggleWidgets, toggleFoldsHidden, toggleAllCollapsed, deleteLayout and
// quit act at once and leave the panel open; the others close the panel first and act on the
// next pass of the event loop. Whoever builds the record decides that, not the panel.
struct StatusPanelActions {
    std::function<void()> toggleIcons;
    std::function<void()> toggleWidgets;
    std::function<void()> toggleRaised;
    std::function<void()> toggleFoldsHidden;
    std::function<void(const QString& foldId)> focusFold;
    std::function<void()> newFold;
    std::function<void()> newPortal;
    std::function<void()> cleanUp;
    std::function<void()> toggleAllCollapsed;
    std::function<void()> saveLayout;
    std::function<void(const QString& name)> restoreLayout;
    std::function<void(const QString& name)> deleteLayout;
    std::function<void()> tidy;
    std::function<void()> undo;
    std::function<void()> openPrivacySettings;
    std::function<void()> checkForUpdates;
    std::function<void()> installUpdate;
    std::function<void()> settings;
    std::function<void()> quit;
};
