#pragma once

#include "Base/PlatformError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// One preferences domain (our own, "global.vantro.brimcove", or one that stands for another
// program's settings, such as "desktop-visibility") kept as one JSON file. Values are typed; dates and data are
// tagged in the file ({"$date": "<ISO 8601 UTC, ms>"}, {"$data": "<base64>"}) so that each
// reads back as what was stored. Every change rewrites the whole file atomically. A file that
// does not parse is moved aside as "<file>.corrupt-<time>" and logged, never overwritten. A
// link to a regular file is read and written where it leads; a link to anything else (or to a
// file that cannot be used) is itself moved aside, and what it names is never touched.
// Used on the main thread.
class PreferencesDomain
{
public:
    using Value = std::variant<bool, qint64, double, QString, QDateTime, QByteArray, QStringList>;
    // Puts the finished temporary file in place of the target: 0, or the error number.
    using ReplaceFunction = std::function<int(const QString& temporary, const QString& target)>;

    // The domain kept in `filePath` (read now; nothing is created until the first change).
    // `replace` defaults to rename(2).
    explicit PreferencesDomain(QString filePath, ReplaceFunction replace = {});
    ~PreferencesDomain();
    PreferencesDomain(const PreferencesDomain&) = delete;
    PreferencesDomain& operator=(const PreferencesDomain&) = delete;

    // The one instance of a domain in this process, on its file below the user's config folder.
    // A file kept under `formerDomain` by an earlier version is first moved to the domain's own
    // name, unless that name is already taken.
    static PreferencesDomain& shared(const QString& domain, const QString& formerDomain = {});
    // $XDG_CONFIG_HOME/brimcove/<domain>.json
    static QString filePath(const QString& domain);

    const QString& path() const { return m_path; }

    bool contains(const QString& key) const;
    QStringList keys() const;
    // The stored value; absent when the key is missing or holds a shape no Value can carry
    // (such values are kept in the file as they are).
    std::optional<Value> value(const QString& key) const;

    // The user-defaults boolean reading: a boolean as stored, a number as non-zero, a string
    // as "true"/"yes" (any case) or a non-zero whole number; anything else, or nothing, is false.
    bool boolValue(const QString& key) const;
    // Each reads only a value stored as that type.
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> real(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    // Absent unless the value is an array whose every element is a string.
    std::optional<QStringList> stringArray(const QString& key) const;

    // Stores the value and rewrites the file. On failure the file and the values in memory stay
    // as they were and the error is a full sentence. Non-finite numbers and invalid dates fail.
    std::expected<void, PlatformError> set(const QString& key, const Value& value);
    // Copies what the key holds, as stored, into a new file beside the preferences file
    // ("<file>.<key>.kept-<time>"), as a damaged file is kept, so that a value that cannot be
    // read survives the key's next assignment. Answers that file's path.
    std::expected<QString, PlatformError> keepAside(const QString& key) const;
    // Removes the key (no error when it is missing) and rewrites the file.
    std::expected<void, PlatformError> remove(const QString& key);

private:
    using Json = nlohmann::ordered_json;

    void load();
    void moveAside(const QString& reason);
    std::expected<void, PlatformError> write(const Json& root) const;
    const Json* stored(const QString& key) const;

    QString m_path;
    ReplaceFunction m_replace;
    std::unique_ptr<Json> m_root; // always an object
    // Set when the file exists but could not be read or moved aside: writing would lose it.
    std::optional<PlatformError> m_unwritable;
};
