/*
 * Keeps typed values as one JSON object in memory and mirrors it to a file. The constructor runs
 * load once, which fills m_root, moves an unusable file aside, or sets m_unwritable to bar later
 * writes. Typed readers go through stored and valueFrom and touch memory alone. Changes go the
 * other way: set and remove edit a copy of m_root, hand it to write, and adopt the copy only once
 * the file has been replaced.
 */
#include "Base/PreferencesDomain.h"

#include "Base/BoundedRead.h"
#include "Base/DurableWrite.h"
#include "Base/FileOps.h"
#include "Base/JsonDecoding.h"
#include "Base/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Json = nlohmann::ordered_json;

// Both tags are part of the file format: under a changed tag, values already stored would no
// longer be recognised and would read as absent.
constexpr const char* dateTag = "$date";
constexpr const char* dataTag = "$data";

std::string keyOf(const QString& key)
{
    return key.toStdString();
}

// The single member of a tagged value, when `json` is exactly {tag: "<text>"}.
std::optional<QString> tagged(const Json& json, const char* tag)
{
    // Exactly one member is required, so an object that holds the tag beside other members is not
    // mistaken for a date or data.
    if (!json.is_object() || json.size() != 1)
        return std::nullopt;
    const auto found = json.find(tag);
    if (found == json.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get_ref<const std::string&>());
}

std::optional<QDateTime> dateFrom(const Json& json)
{
    const auto text = tagged(json, dateTag);
    if (!text)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    // A text with an offset is brought to UTC: 2024-01-01T02:00:00.000+02:00 reads as midnight
    // UTC.
    return date.toUTC();
}

std::optional<QByteArray> dataFrom(const Json& json)
{
    const auto text = tagged(json, dataTag);
    if (!text)
        return std::nullopt;
    // Decoding is strict: a stray character makes the value absent instead of yielding altered
    // bytes.
    auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// One element of another type rejects the whole array, so ["a", 1] gives nothing, while [] gives
// an empty list.
std::optional<QStringList> stringArrayFrom(const Json& json)
{
    if (!json.is_array())
        return std::nullopt;
    QStringList strings;
    for (const Json& element : json) {
        if (!element.is_string())
            return std::nullopt;
        strings.append(QString::fromStdString(element.get_ref<const std::string&>()));
    }
    return strings;
}

// Null, mixed arrays and untagged objects give nothing here, yet they stay in m_root and are
// written back with the next change.
std::optional<PreferencesDomain::Value> valueFrom(const Json& json)
{
    switch (json.type()) {
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
        return json.get<qint64>();
    // The parser gives whole numbers without a minus sign this type, so a 5 read from the file
    // arrives here, not as number_integer. Up to 9223372036854775807 it fits qint64; anything
    // larger becomes a double and may be rounded.
    case Json::value_t::number_unsigned:
        if (json.get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
            return json.get<qint64>();
        return json.get<double>();
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return QString::fromStdString(json.get_ref<const std::string&>());
    case Json::value_t::array:
        if (auto strings = stringArrayFrom(json))
            return *strings;
        return std::nullopt;
    case Json::value_t::object:
        if (auto date = dateFrom(json))
            return *date;
        if (auto data = dataFrom(json))
            return *data;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The JSON of a value; absent for values that would not read back as themselves.
std::optional<Json> jsonFrom(const PreferencesDomain::Value& value)
{
    return std::visit(
        [](const auto& v) -> std::optional<Json> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, qint64>) {
                return Json(v);
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinity; the library would write null, which reads back as
                // absent.
                if (!std::isfinite(v))
                    return std::nullopt;
                // A whole double is written with its fraction, as 5.0, so it comes back as a
                // double and not as a qint64.
                return Json(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                return Json(v.toStdString());
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                if (!v.isValid())
                    return std::nullopt;
                return Json { { dateTag, v.toUTC().toString(Qt::ISODateWithMs).toStdString() } };
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                return Json { { dataTag, v.toBase64().toStdString() } };
            } else {
                // Starting from an explicit array stores an empty list as []; a default Json would
                // stay null.
                Json array = Json::array();
                for (const QString& s : v)
                    array.push_back(s.toStdString());
                return array;
            }
        },
        value);
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Callers pass m_path even when writing through a link, so the message names the link and not the
// file it leads to.
PlatformError writeError(int code, const QString& path)
{
    return PlatformError::fromErrno(
        code, QStringLiteral("The preferences file “") + fileName(path) + QStringLiteral("” could not be written"));
}

// Creates the folder and any missing parents; 0 or the error number.
int makeFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) == 0)
        return 0;
    int error = errno;
    // ENOENT means a parent is missing: for /a/b/c the call first makes /a/b, recursing as far up
    // as needed, then tries c again.
    if (error == ENOENT) {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash <= 0)
            return error;
        if (const int parent = makeFolder(path.left(slash)); parent != 0)
            return parent;
        if (::mkdir(path.constData(), 0700) == 0)
            return 0;
        error = errno;
    }
    struct stat st {
    };
    // A folder that already stands there counts as success, also when another process made it
    // meanwhile or a link leads to it, since stat follows links. A plain file of that name stays
    // an error.
    if (error == EEXIST && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return 0;
    return error;
}

// Far above any preferences a person keeps; a larger file counts as damaged.
constexpr qint64 readLimit = 16 << 20;

bool isLink(const QString& path)
{
    struct stat status {
    };
    // lstat looks at the link itself, so a link that leads nowhere counts too.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Where the file at `path` is written: the path itself, or, when a symbolic link stands there
// (a dotfile setup) and leads to a regular file, that file, resolved once, so that it is
// replaced in its own folder and the link stays. A link to anything else is never followed.
QString writtenPath(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(encoded.constData(), target.data(), static_cast<size_t>(target.size()));
    // readlink fails for anything but a link, and a completely filled buffer may hold a cut
    // target; both keep the path as given.
    if (length <= 0 || length >= target.size())
        return path;
    target.truncate(length);
    // A relative target counts from the link's own folder: /c/a.json leading to ../d/a.json
    // becomes /c/../d/a.json.
    if (!target.startsWith('/'))
        target.prepend(QFile::encodeName(QFileInfo(path).path()) + '/');
    struct stat status {
    };
    // With lstat a second link in a chain is not followed; the original path is returned, and
    // write then refuses it as not a regular file.
    if (::lstat(target.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return path;
    return QFile::decodeName(target);
}

} // namespace

PreferencesDomain::PreferencesDomain(QString filePath, ReplaceFunction replace)
    : m_path(std::move(filePath))
    , m_replace(std::move(replace))
    , m_root(std::make_unique<Json>(Json::object()))
{
    // m_root must already be an object here, because load leaves it untouched when there is no
    // usable file.
    load();
}

// Defined here because deleting m_root needs the complete Json type, which the header only
// forward-declares.
PreferencesDomain::~PreferencesDomain() = default;

PreferencesDomain& PreferencesDomain::shared(const QString& domain, const QString& formerDomain)
{
    static std::mutex lock;
    static std::map<QString, std::unique_ptr<PreferencesDomain>> domains;
    const QString path = filePath(domain);
    // Held over lookup, move and load, so that threads asking at the same time get one instance.
    // It does not guard what callers later do with that instance.
    const std::lock_guard guard(lock);
    // Keyed by path, so domains that map to one file, such as a/b and a-b, share an instance and
    // cannot overwrite each other's changes.
    auto& instance = domains[path];
    if (!instance) {
        // The move has to precede construction, which reads the file at once. Later calls find the
        // instance and skip this, whatever former name they pass. ENOENT only means there was
        // nothing to move.
        if (!formerDomain.isEmpty()) {
            // Never over a file of the new name: what it holds is the newer.
            const QString former = filePath(formerDomain);
            if (const int error = FileOps::exclusiveRename(former, path); error != 0 && error != ENOENT)
                qCWarning(lcApp, "Preferences %s were not moved to %s: %s", logText(former).constData(),
                    logText(path).constData(), std::strerror(error));
        }
        instance = std::make_unique<PreferencesDomain>(path);
    }
    // The reference stays valid when the map grows: instances live on the heap and are not removed
    // from it.
    return *instance;
}

QString PreferencesDomain::filePath(const QString& domain)
{
    QString name = domain;
    name.replace(QLatin1Char('/'), QLatin1Char('-')); // a domain names one file, never a path
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/brimcove/") + name
        + QStringLiteral(".json");
}

void PreferencesDomain::load()
{
    // Never blocks on a fifo nor reads a device: anything but a regular file of sane size is damaged.
    auto contents = BoundedRead::read(QFile::encodeName(m_path), readLimit, BoundedRead::Links::follow);
    // A link that leads to nothing usable is set aside itself, so that what it names, wherever
    // that lies, is never renamed nor written.
    const bool linked = isLink(m_path);
    if (!contents && !linked && (contents.error().code == ENOENT || contents.error().code == ENOTDIR))
        return; // no file yet: every key is absent
    struct stat status {
    };
    // A folder in the file's place is recast as EISDIR so that the next check passes it by: it is
    // not renamed, but the domain becomes unwritable.
    if (!contents && !linked && contents.error().code == EINVAL
        && ::stat(QFile::encodeName(m_path).constData(), &status) == 0 && S_ISDIR(status.st_mode))
        contents = std::unexpected(PlatformError::fromErrno(EISDIR, m_path));
    if (!contents && (linked || contents.error().code == EINVAL || contents.error().code == EFBIG)) {
        moveAside(contents.error().text);
        return;
    }
    // What remains, such as a permission error, may concern an intact file, so it is left in place
    // and m_unwritable keeps write from replacing it.
    if (!contents) {
        m_unwritable = PlatformError::fromErrno(contents.error().code,
            QStringLiteral("The preferences file “") + fileName(m_path) + QStringLiteral("” could not be read"));
        qCCritical(lcApp, "Preferences %s were not loaded: %s", logText(m_path).constData(),
            logText(m_unwritable->text).constData());
        return;
    }
    auto parsed = JsonDecoding::parse(*contents);
    if (!parsed) {
        moveAside(parsed.error());
        return;
    }
    Json& root = *parsed;
    // A document such as [1,2] parses, but looking up a key by operator[] in set would throw on
    // it, so m_root must not receive one.
    if (!root.is_object()) {
        moveAside(QStringLiteral("it does not hold a JSON object."));
        return;
    }
    *m_root = std::move(root);
}

// After a successful move m_root is still empty and m_unwritable unset, so the next change starts
// a new file. After a failed one m_unwritable blocks writes, which would otherwise replace the
// damaged file.
void PreferencesDomain::moveAside(const QString& reason)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    // The path itself: a damaged file, or a link to one, which stays where it leads.
    const QString& damaged = m_path;
    const QString base = damaged + QStringLiteral(".corrupt-") + stamp;
    int error = EEXIST;
    QString aside;
    // Starting at EEXIST enters the loop; a taken name is retried as base-2, then base-3, and
    // success or any other error ends it.
    for (int n = 1; error == EEXIST; ++n) {
        aside = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        error = FileOps::exclusiveRename(damaged, aside);
    }
    if (error != 0) {
        m_unwritable = PlatformError::fromErrno(error,
            QStringLiteral("The damaged preferences file “") + fileName(m_path)
                + QStringLiteral("” could not be moved aside"));
        qCCritical(lcApp, "Preferences %s did not parse and were left in place: %s (%s)", logText(m_path).constData(),
            logText(m_unwritable->text).constData(), logText(reason).constData());
        return;
    }
    qCCritical(lcApp, "Preferences %s did not parse and were moved to %s: %s", logText(m_path).constData(),
        logText(aside).constData(), logText(reason).constData());
}

// Takes the complete new content as an argument and leaves m_root alone; the caller adopts it on
// success.
std::expected<void, PlatformError> PreferencesDomain::write(const Json& root) const
{
    if (m_unwritable)
        return std::unexpected(*m_unwritable);
    const QString path = writtenPath(m_path);
    const QByteArray target = QFile::encodeName(path);
    if (const int error = makeFolder(QFile::encodeName(QFileInfo(path).path())); error != 0)
        return std::unexpected(writeError(error, m_path));
    struct stat status {
    };
    // Replacing would put a regular file where a fifo, device or unresolved link stands, so those
    // are refused. A missing file passes, because lstat then fails.
    if (::lstat(target.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return std::unexpected(writeError(EINVAL, m_path));
    DurableWrite::Steps steps;
    // Without a replace function the rename step keeps its default from DurableWrite.
    if (m_replace)
        steps.rename = [this](const QByteArray& temporary, const QByteArray& to) {
            return m_replace(QFile::decodeName(temporary), QFile::decodeName(to));
        };
    // The replace handler substitutes invalid UTF-8 in strings, where the default handler would
    // throw.
    const QByteArray bytes = QByteArray::fromStdString(root.dump(2, ' ', false, Json::error_handler_t::replace));
    if (const int error = DurableWrite::replace(target, bytes, steps); error != 0)
        return std::unexpected(writeError(error, m_path));
    return {};
}

std::expected<QString, PlatformError> PreferencesDomain::keepAside(const QString& key) const
{
    const Json* json = stored(key);
    // A missing key is kept as the text null, just like a stored null.
    const QByteArray bytes = json
        ? QByteArray::fromStdString(json->dump(-1, ' ', false, Json::error_handler_t::replace))
        : QByteArray("null");
    QString name = key;
    // A slash in the key would otherwise point into another folder.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString base = writtenPath(m_path) + QLatin1Char('.') + name + QStringLiteral(".kept-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    for (int n = 1;; ++n) {
        const QString aside = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        // O_EXCL refuses an existing file, so an earlier copy is not overwritten; the loop moves
        // on to the next number. Mode 0600 limits the copy to its owner.
        const int fd = ::open(QFile::encodeName(aside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        int error = fd < 0 ? errno : DurableWrite::writeAll(fd, bytes);
        // The error is saved before close, which may change errno.
        if (fd >= 0 && error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (fd >= 0)
            ::close(fd);
        if (error == 0)
            return aside;
        // An incomplete copy is removed, so it cannot be taken for the whole value.
        if (fd >= 0)
            ::unlink(QFile::encodeName(aside).constData());
        return std::unexpected(PlatformError::fromErrno(
            error, QStringLiteral("The stored value of “") + key + QStringLiteral("” could not be kept aside")));
    }
}

// The pointer leads into m_root and is good only until the next successful set or remove.
const PreferencesDomain::Json* PreferencesDomain::stored(const QString& key) const
{
    const auto found = m_root->find(keyOf(key));
    return found == m_root->end() ? nullptr : &*found;
}

bool PreferencesDomain::contains(const QString& key) const
{
    // True also for a null or a shape that value cannot return, so this tells such a key from a
    // missing one.
    return stored(key) != nullptr;
}

QStringList PreferencesDomain::keys() const
{
    QStringList names;
    // The names come in file order, as ordered_json keeps insertion order.
    for (const auto& [key, value] : m_root->items())
        names.append(QString::fromStdString(key));
    return names;
}

std::optional<PreferencesDomain::Value> PreferencesDomain::value(const QString& key) const
{
    const Json* json = stored(key);
    return json ? valueFrom(*json) : std::nullopt;
}

bool PreferencesDomain::boolValue(const QString& key) const
{
    const auto stored = value(key);
    if (!stored)
        return false;
    if (const bool* flag = std::get_if<bool>(&*stored))
        return *flag;
    if (const qint64* number = std::get_if<qint64>(&*stored))
        return *number != 0;
    if (const double* number = std::get_if<double>(&*stored))
        return *number != 0;
    if (const QString* text = std::get_if<QString>(&*stored)) {
        // Surrounding blanks are ignored: " YES " and "2" are true, while "0", "on" and "1.5" are
        // false, since toLongLong takes whole numbers only.
        const QString trimmed = text->trimmed();
        bool isNumber = false;
        const qlonglong number = trimmed.toLongLong(&isNumber);
        return (isNumber && number != 0) || trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || trimmed.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    }
    // Dates, data and string lists end here.
    return false;
}

namespace
{
// Nothing is converted between types: a stored 5 is absent for real, and a stored 5.0 is absent
// for integer.
template <typename T> std::optional<T> only(const std::optional<PreferencesDomain::Value>& value)
{
    if (value)
        if (const T* typed = std::get_if<T>(&*value))
            return *typed;
    return std::nullopt;
}
} // namespace

std::optional<qint64> PreferencesDomain::integer(const QString& key) const
{
    return only<qint64>(value(key));
}

std::optional<double> PreferencesDomain::real(const QString& key) const
{
    return only<double>(value(key));
}

std::optional<QString> PreferencesDomain::string(const QString& key) const
{
    return only<QString>(value(key));
}

std::optional<QDateTime> PreferencesDomain::date(const QString& key) const
{
    return only<QDateTime>(value(key));
}

std::optional<QByteArray> PreferencesDomain::data(const QString& key) const
{
    return only<QByteArray>(value(key));
}

std::optional<QStringList> PreferencesDomain::stringArray(const QString& key) const
{
    return only<QStringList>(value(key));
}

std::expected<void, PlatformError> PreferencesDomain::set(const QString& key, const Value& value)
{
    // Converted first, so an unsuitable value fails before the file is touched.
    const auto json = jsonFrom(value);
    if (!json)
        return std::unexpected(PlatformError { EINVAL,
            QStringLiteral("The value of “") + key + QStringLiteral("” cannot be stored in the preferences.") });
    // A full copy, so that a failed write can simply drop it.
    Json root = *m_root;
    // An existing key keeps its place in the file; a new one goes to the end.
    root[keyOf(key)] = *json;
    if (auto written = write(root); !written)
        return written;
    *m_root = std::move(root);
    return {};
}

std::expected<void, PlatformError> PreferencesDomain::remove(const QString& key)
{
    Json root = *m_root;
    // Erasing a missing key changes nothing, but the file is still rewritten, so the call can fail
    // even then.
    root.erase(keyOf(key));
    if (auto written = write(root); !written)
        return written;
    *m_root = std::move(root);
    return {};
}
