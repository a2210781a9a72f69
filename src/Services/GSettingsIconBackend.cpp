/*
 * Builds desktop icon backends on a single GSettings key, each a pair of functions that read and
 * write whether the icons are hidden. Both functions share one KeyState, which lives as long as
 * either of them does. Reading also records the user's own shown value, and writing uses it later.
 */
#include "Services/DesktopIconBackend.h"

#include <gio/gio.h>

#include <memory>

namespace
{

// One key and the values that mean hidden and shown; `shown` is the user's own shown value
// once one was read, so that showing again does not replace it with ours.
struct KeyState {
    GSettings* settings = nullptr;
    QByteArray key;
    GVariant* hidden = nullptr;
    GVariant* shown = nullptr;

    ~KeyState()
    {
        if (settings)
            g_object_unref(settings);
        // backend() fills both values before its first early return, so only `settings` can still
        // be null here.
        g_variant_unref(hidden);
        g_variant_unref(shown);
    }
};

// Keeps its own reference to `value`.
void setShown(KeyState& state, GVariant* value)
{
    // The old value goes first, so the caller must hold its own reference to `value` across the
    // call.
    g_variant_unref(state.shown);
    state.shown = g_variant_ref_sink(value);
}

// Looked up before opening: opening a schema that is not installed aborts the process.
std::optional<DesktopIconBackend> backend(const char* schemaId, const char* key, GVariant* hidden, GVariant* shown)
{
    std::shared_ptr<KeyState> state = std::make_shared<KeyState>();
    state->key = key;
    state->hidden = g_variant_ref_sink(hidden);
    state->shown = g_variant_ref_sink(shown);
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return std::nullopt;
    bool usable = g_settings_schema_has_key(schema, key);
    if (usable) {
        GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema, key);
        // A key of another type is turned down, because g_settings_set_value requires a value of
        // the schema's type.
        usable = g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey), g_variant_get_type(hidden));
        g_settings_schema_key_unref(schemaKey);
    }
    if (usable)
        state->settings = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    if (!usable)
        return std::nullopt;

    GVariant* defaultValue = g_settings_get_default_value(state->settings, key);
    // A default that itself means hidden must not become the shown value, or showing the icons
    // would write the hidden one.
    const bool hiddenByDefault = g_variant_equal(defaultValue, state->hidden);
    if (!hiddenByDefault)
        setShown(*state, defaultValue);
    g_variant_unref(defaultValue);

    return DesktopIconBackend {
        [state, hiddenByDefault]() -> std::optional<bool> {
            GVariant* user = g_settings_get_user_value(state->settings, state->key.constData());
            // With no user value the answer is absent, unless the default already hides the icons.
            if (!user)
                return hiddenByDefault ? std::optional(true) : std::nullopt;
            const bool isHidden = g_variant_equal(user, state->hidden);
            if (!isHidden)
                setShown(*state, user);
            g_variant_unref(user);
            return isHidden;
        },
        [state](std::optional<bool> hide) {
            // An absent value drops the user's setting, so the schema's default applies again.
            if (!hide)
                g_settings_reset(state->settings, state->key.constData());
            else
                g_settings_set_value(state->settings, state->key.constData(), *hide ? state->hidden : state->shown);
            // GSettings writes asynchronously; this waits until the change has been handed over.
            g_settings_sync();
        },
    };
}

} // namespace

namespace DesktopIconBackends
{

std::optional<DesktopIconBackend> gsettingsShowIcons(const char* schema, const char* key)
{
    return backend(schema, key, g_variant_new_boolean(FALSE), g_variant_new_boolean(TRUE));
}

std::optional<DesktopIconBackend> gsettingsNemoLayout()
{
    // Only an exact match counts as hidden. A user value of "true::true" reads as shown, is kept,
    // and is what a later show writes back.
    return backend("org.nemo.desktop", "desktop-layout", g_variant_new_string("false::false"),
        g_variant_new_string("true::false"));
}

} // namespace DesktopIconBackends
