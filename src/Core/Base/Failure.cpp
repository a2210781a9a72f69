/*
 * Turns whichever error the variant holds into its own description.
 */
#include "Base/Failure.h"

QString describe(const Failure& failure)
{
    return std::visit([](const auto& error) { return error.description(); }, failure);
}
