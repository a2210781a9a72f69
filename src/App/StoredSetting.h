#pragma once

#include "App/SettingForms.h"
#include "Base/Log.h"
#include "Base/PreferencesDomain.h"

#include <QString>

#include <utility>

// One setting: its key, its value in memory and how that value is kept (`Form`, one of
// SettingForms, with whatever that form needs to read). The value is read once, here; from then on memory is the truth
// and every assignment is written back, equal or not. Nothing here ever fails the caller: problems are logged.
template <typename Form> class StoredSetting
{
public:
    using Value = typename Form::Value;

    // Reads the key; without a usable value the setting takes `fallback`. Stored data that does
    // not decode is logged and left in place; the next assignment first keeps it aside.
    StoredSetting(PreferencesDomain& domain, QString key, Value fallback, Form form = {})
        : m_domain(domain)
        , m_key(std::move(key))
        , m_form(std::move(form))
        , m_value(std::move(fallback))
    {
        auto stored = m_form.read(m_domain, m_key);
        m_undecodable = !stored;
        if (!stored)
            qCCritical(lcApp, "Setting %s did not decode, using its default: %s", logText(m_key).constData(),
                logText(stored.error()).constData());
        else if (*stored)
            m_value = std::move(**stored);
    }

    StoredSetting(const StoredSetting&) = delete;
    StoredSetting& operator=(const StoredSetting&) = delete;

    const Value& value() const { return m_value; }

    // Keeps and writes the value; true when it differs from the one it replaces.
    bool assign(Value value)
    {
        const bool changed = !(value == m_value);
        m_value = std::move(value);
        write();
        return changed;
    }

    // Changes the value where it is, then writes it.
    template <typename Change> void update(Change&& change)
    {
        std::forward<Change>(change)(m_value);
        write();
    }

private:
    void write()
    {
        if (m_undecodable) {
            // One bad entry must not cost the user the rest of a list: what was stored is kept.
            const auto kept = m_domain.keepAside(m_key);
            if (!kept) {
                qCCritical(lcApp, "Setting %s was not saved, so as not to lose what it held: %s",
                    logText(m_key).constData(), logText(kept.error().text).constData());
                return;
            }
            qCCritical(lcApp, "Setting %s held data that did not decode; it was kept in %s", logText(m_key).constData(),
                logText(*kept).constData());
            m_undecodable = false;
        }
        const auto written = m_form.write(m_domain, m_key, m_value);
        if (!written)
            qCCritical(lcApp, "Setting %s was not saved: %s", logText(m_key).constData(),
                logText(written.error()).constData());
    }

    PreferencesDomain& m_domain;
    const QString m_key;
    const Form m_form;
    Value m_value;
    bool m_undecodable = false; // the stored data did not decode and is not yet kept aside
};
