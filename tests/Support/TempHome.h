#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// Gives every test its own home: HOME, the XDG folders and a Desktop inside a fresh
// temporary folder, so no test can reach the user's real files, trash or settings.
class TempHome : public ::testing::Test
{
protected:
    void SetUp() override;

    // The temporary root and well-known places inside it.
    QString root() const { return m_dir.path(); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString desktop() const { return home() + QStringLiteral("/Desktop"); }
    QString configHome() const { return home() + QStringLiteral("/.config"); }
    QString dataHome() const { return home() + QStringLiteral("/.local/share"); }
    QString cacheHome() const { return home() + QStringLiteral("/.cache"); }

    // An absolute path below the root.
    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    static QUrl url(const QString& absolutePath) { return QUrl::fromLocalFile(absolutePath); }

private:
    QTemporaryDir m_dir;
};

// Points HOME and the XDG variables at `home`, creating the folders and the Desktop.
void isolateHome(const QString& home);
