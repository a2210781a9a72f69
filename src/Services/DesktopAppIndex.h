#pragma once

#include "Services/DesktopEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An installed application as its desktop file describes it. `id` is the desktop-file ID
// without ".desktop" ("org.example.Editor"), which stands for the application everywhere.
struct DesktopApp {
    QString id;
    QString name; // in the language of messages, where the file has it
    QString startupWMClass;
    QString path; // the desktop file
    QString icon; // a theme icon's name or an absolute file
    bool noDisplay = false; // kept out of menus and lists of applications

    bool operator==(const DesktopApp&) const = default;
};

// What a window says about the application that owns it.
struct WindowHints {
    QString gtkApplicationId; // _GTK_APPLICATION_ID
    QString kdeDesktopFile; // _KDE_NET_WM_DESKTOP_FILE
    QString wmInstance; // WM_CLASS, first part
    QString wmClass; // WM_CLASS, second part

    bool operator==(const WindowHints&) const = default;
};

// The installed applications, read once from the applications folders.
class DesktopAppIndex
{
public:
    // $XDG_DATA_HOME/applications, then the applications folder of each of $XDG_DATA_DIRS.
    static QStringList applicationFolders();
    // Earlier folders take precedence for the same ID; an entry marked Hidden hides the ID. Names
    // are read for the messages `locale` (DesktopEntry::localeString).
    static DesktopAppIndex scan(const QStringList& folders, const QString& locale = DesktopEntry::messagesLocale());

    const QList<DesktopApp>& apps() const { return m_apps; }
    const DesktopApp* find(const QString& id) const;

    // The application of a window: its GTK application ID, its KDE desktop file, an
    // application whose StartupWMClass is the window's class (or instance), an application
    // whose ID is the class (or instance) in any case, and then the class itself.
    std::optional<QString> identify(const WindowHints& hints) const;

private:
    QList<DesktopApp> m_apps;
};
