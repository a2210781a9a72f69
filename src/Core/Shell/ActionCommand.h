#pragma once

#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <variant>

// `brimcove action NAME [FOLD-ID]`: runs an action in the running copy, so that keyboard-shortcut
// settings and scripts can drive Brimcove.
namespace ActionCommand
{

// One of the actions by name; Open Fold carries the fold's identifier.
struct Run {
    QString name;
    std::optional<QString> foldId;
    bool operator==(const Run&) const = default;
};
// `hide-desktop on|off`: a focus mode that hides the desktop starts or ends.
struct FocusHiding {
    bool on;
    bool operator==(const FocusHiding&) const = default;
};
// `open-fold` without an identifier: the folds there are to choose from.
struct ListFolds {
    bool operator==(const ListFolds&) const = default;
};
using Command = std::variant<Run, FocusHiding, ListFolds>;

// The word after the program's name that asks for an action.
inline const QString word = QStringLiteral("action");

// Reads the arguments after "action"; fails with a sentence saying what is wrong.
std::expected<Command, QString> parse(const QStringList& arguments);

// The lines of the help that name every action.
QString usageText();

} // namespace ActionCommand
