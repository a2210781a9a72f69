/*
 * Points the process at a given home by creating its folders and setting the environment, which
 * stays set afterwards.
 */
#include "Support/TempHome.h"

#include <QDir>

void isolateHome(const QString& home)
{
    const QString config = home + QStringLiteral("/.config");
    const QString data = home + QStringLiteral("/.local/share");
    const QString cache = home + QStringLiteral("/.cache");
    for (const QString& folder : { home, config, data, cache, home + QStringLiteral("/Desktop") })
        QDir().mkpath(folder);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
    // Keeps GSettings values in memory, so tests neither read nor change the user's own.
    qputenv("GSETTINGS_BACKEND", "memory");
}

void TempHome::SetUp()
{
    // Stops before the environment is touched if no temporary folder could be made.
    ASSERT_TRUE(m_dir.isValid());
    isolateHome(home());
}
