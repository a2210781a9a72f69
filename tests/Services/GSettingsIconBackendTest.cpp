#include "Services/DesktopIconBackend.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace
{

// Test copies of the desktops' schemas, holding only the keys the backends use.
const char* const schemas = R"(<schemalist>
  <schema id="org.mate.background" path="/org/mate/desktop/background/">
    <key name="show-desktop-icons" type="b"><default>true</default></key>
  </schema>
  <schema id="org.gnome.desktop.background" path="/org/gnome/desktop/background/">
    <key name="show-desktop-icons" type="b"><default>false</default></key>
  </schema>
  <schema id="org.nemo.desktop" path="/org/nemo/desktop/">
    <key name="desktop-layout" type="s"><default>'true::false'</default></key>
  </schema>
  <schema id="org.example.wrongtype" path="/org/example/wrongtype/">
    <key name="show-desktop-icons" type="s"><default>'yes'</default></key>
  </schema>
</schemalist>
)";

// The schema source is read once per process, so every test here shares one compiled folder.
class GSettingsIconBackendTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        QFile file(folder->filePath(QStringLiteral("brimcove-test.gschema.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(schemas);
        file.close();
        const QString compiler = QStandardPaths::findExecutable(QStringLiteral("glib-compile-schemas"));
        if (compiler.isEmpty())
            return;
        compiled = QProcess::execute(compiler, { folder->path() }) == 0;
        qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(folder->path()));
        qputenv("GSETTINGS_BACKEND", "memory");
    }
    static void TearDownTestSuite() { delete folder; }

    void SetUp() override
    {
        if (!compiled)
            GTEST_SKIP() << "glib-compile-schemas is not installed";
    }

    // What the desktop itself would see, read and written behind the backend's back.
    static GVariant* userValue(const char* schema, const char* key)
    {
        GSettings* settings = g_settings_new(schema);
        GVariant* value = g_settings_get_user_value(settings, key);
        g_object_unref(settings);
        return value;
    }
    static std::optional<QString> userText(const char* schema, const char* key)
    {
        GVariant* value = userValue(schema, key);
        if (!value)
            return std::nullopt;
        gchar* printed = g_variant_print(value, FALSE);
        const QString text = QString::fromUtf8(printed);
        g_free(printed);
        g_variant_unref(value);
        return text;
    }
    static void setUser(const char* schema, const char* key, const char* text)
    {
        GSettings* settings = g_settings_new(schema);
        if (text)
            g_settings_set_value(settings, key, g_variant_parse(nullptr, text, nullptr, nullptr, nullptr));
        else
            g_settings_reset(settings, key);
        g_object_unref(settings);
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline bool compiled = false;
};

// Hide, show and restore as the visibility controller does them, for each user value.
TEST_F(GSettingsIconBackendTest, HideShowAndRestoreKeepTheUsersValue)
{
    const struct {
        const char* desktop;
        const char* schema;
        const char* key;
        const char* userValue; // nullptr: the user never set it
        std::optional<bool> readBefore;
        const char* hiddenValue;
        const char* shownValue; // written when shown explicitly
    } cases[] = {
        { "MATE", "org.mate.background", "show-desktop-icons", nullptr, std::nullopt, "false", "true" },
        { "MATE", "org.mate.background", "show-desktop-icons", "true", false, "false", "true" },
        { "MATE", "org.mate.background", "show-desktop-icons", "false", true, "false", "true" },
        { "ubuntu:GNOME", "org.gnome.desktop.background", "show-desktop-icons", nullptr, true, "false", "true" },
        { "GNOME", "org.gnome.desktop.background", "show-desktop-icons", "true", false, "false", "true" },
        { "X-Cinnamon", "org.nemo.desktop", "desktop-layout", nullptr, std::nullopt, "'false::false'",
            "'true::false'" },
        { "X-Cinnamon", "org.nemo.desktop", "desktop-layout", "'true::true'", false, "'false::false'", "'true::true'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " " + (c.userValue ? c.userValue : "unset"));
        setUser(c.schema, c.key, c.userValue);
        // No bus: a fake shell that another test serves on the shared session bus must not be
        // taken for GNOME's.
        const std::optional<DesktopIconBackend> backend
            = DesktopIconBackends::forDesktop(QString::fromUtf8(c.desktop), QDBusConnection(QStringLiteral("no bus")));
        ASSERT_TRUE(backend.has_value());

        const std::optional<bool> before = backend->read();
        EXPECT_EQ(before, c.readBefore);
        backend->write(true);
        EXPECT_EQ(backend->read(), true);
        EXPECT_EQ(userText(c.schema, c.key), QString::fromUtf8(c.hiddenValue));

        // Showing explicitly keeps the user's own kind of shown.
        backend->write(false);
        EXPECT_EQ(backend->read(), false);
        EXPECT_EQ(userText(c.schema, c.key), QString::fromUtf8(c.shownValue));

        // A restore writes back what was read before hiding (a value read as hidden is never
        // taken over, so it is never restored).
        if (before == true)
            continue;
        backend->write(true);
        backend->write(before);
        EXPECT_EQ(backend->read(), before);
        const std::optional<QString> userValue
            = c.userValue ? std::optional(QString::fromUtf8(c.userValue)) : std::nullopt;
        EXPECT_EQ(userText(c.schema, c.key), userValue);
    }
}

TEST_F(GSettingsIconBackendTest, AbsentWhereNothingFits)
{
    EXPECT_FALSE(DesktopIconBackends::forDesktop(QStringLiteral("KDE")).has_value());
    EXPECT_FALSE(DesktopIconBackends::forDesktop(QString()).has_value());
    EXPECT_FALSE(DesktopIconBackends::gsettingsShowIcons("org.example.missing", "show-desktop-icons").has_value());
    EXPECT_FALSE(DesktopIconBackends::gsettingsShowIcons("org.mate.background", "missing-key").has_value());
    EXPECT_FALSE(DesktopIconBackends::gsettingsShowIcons("org.example.wrongtype", "show-desktop-icons").has_value());
}

} // namespace
