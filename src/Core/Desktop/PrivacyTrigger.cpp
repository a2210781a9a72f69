/*
 * A source is recorded even when nothing needs hiding, because show is answered only once the set
 * is empty and hidByTrigger still stands.
 */
#include "Desktop/PrivacyTrigger.h"

PrivacyTrigger::Action PrivacyTrigger::set(Source source, bool isActive, bool iconsHidden)
{
    if (isActive) {
        const bool added = active.insert(source).second;
        if (!added || iconsHidden)
            return Action::unchanged;
        hidByTrigger = true;
        return Action::hide;
    }
    active.erase(source);
    if (!active.empty() || !hidByTrigger)
        return Action::unchanged;
    hidByTrigger = false;
    return Action::show;
}
