#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The two text blocks every settings section explains itself with.
namespace SettingsText
{

// An explanation: the text as given (never read as markup), slightly smaller and in the
// secondary colour, wrapped onto as many lines as it needs across the row's full width.
QLabel* caption(const QString& text, QWidget* parent = nullptr);
// A title in the normal font above the caption of `text`, 3 apart.
QWidget* explained(const QString& title, const QString& text, QWidget* parent = nullptr);
// Shows `text` in a field that is being redrawn, unless it already shows it: setting the same
// text again would move the cursor of someone typing there.
void redraw(QLineEdit& field, const QString& text);

} // namespace SettingsText
