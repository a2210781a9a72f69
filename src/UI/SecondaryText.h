#pragma once

class QLabel;

// Text in the secondary style of windows: the window text at half strength, kept in step with
// the palette when the desktop switches between its light and dark scheme.
namespace SecondaryText
{

void apply(QLabel& label);

} // namespace SecondaryText
