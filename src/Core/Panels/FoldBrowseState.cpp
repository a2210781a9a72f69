/*
 * Hands the parent to QObject, which deletes the state with it.
 */
#include "Panels/FoldBrowseState.h"

FoldBrowseState::FoldBrowseState(QObject* parent)
    : QObject(parent)
{
}
