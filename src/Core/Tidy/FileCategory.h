#pragma once

#include "Base/TextHash.h"

#include <QHash>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <unordered_map>

// The kinds of file that tidying sorts into folds of their own, in the order the settings show them.
enum class FileCategory {
    images,
    documents,
    audio,
    video,
    archives,
    code,
};

inline size_t qHash(FileCategory category, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(category), seed);
}

namespace FileCategories
{

// The six categories in their fixed order.
const QList<FileCategory>& allCases();

// The display name, which is also the name of the category's fold.
QString title(FileCategory category);

// The stored form: the case name.
QString rawValue(FileCategory category);
std::optional<FileCategory> fromRawValue(const QString& raw);

// The text after the last "." of a file name; empty for a name without one, a name whose
// only dot leads it, or a name ending in a dot.
QString pathExtension(const QString& fileName);

// The category a file name falls into, decided from its extension alone: the file is never
// opened. Absent for names without an extension, disk images, installers, applications and
// unknown types.
std::optional<FileCategory> category(const QString& fileName);

// The categories of many names, as `category` decides them, for one batch of names. Answers
// are remembered by the text from a name's first dot on, which is all the decision reads for
// nearly every name; the few names a whole-name pattern of the type database could match are
// decided afresh.
class Memo
{
public:
    std::optional<FileCategory> category(const QString& fileName);

private:
    struct Answer {
        std::optional<FileCategory> category;
        bool fromExtension = false; // decided before the type database was asked
    };
    std::unordered_map<QString, Answer, TextHash, TextEqual> m_answers;
};

// A bare JSON string holding the raw value; any other value decodes to nothing.
nlohmann::ordered_json toJson(FileCategory category);
std::optional<FileCategory> fromJson(const nlohmann::ordered_json& json);

} // namespace FileCategories
