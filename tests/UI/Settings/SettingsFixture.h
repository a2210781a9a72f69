#pragma once

#include "App/ModelFixture.h"
#include "UI/Settings/SettingsWindow.h"

#include <QStringList>

#include <memory>

class QWidget;

// The settings window over the real model on a temporary home: its clock is the model's fake
// one, its installed applications are those in the home's own applications folder, and it
// tells the test when it closes and when it asks for the accessibility settings.
class SettingsFixture : public ModelFixture
{
protected:
    std::unique_ptr<SettingsWindow> open();
    // Shows the window and makes it the active one, so that keys and focus reach it.
    std::unique_ptr<SettingsWindow> openActive();

    QString appsFolder() const { return dataHome() + QStringLiteral("/applications"); }
    // The texts of the labels that show inside `widget`, in creation order.
    static QStringList visibleTexts(const QWidget& widget);

    int closed = 0;
    int accessibilitySettingsOpened = 0;
};
