/*
 * Turns desktop entry text into a table of groups and keys, and translates values between their
 * written form and the form a program uses. parse() stores values still escaped, and string()
 * resolves the escapes at each lookup, with localeString() and boolean() built on top of it. Exec
 * values have two layers: quoting and percent signs inside, string escapes outside. execValue()
 * therefore quotes first and escapes last, and execArguments() undoes them in the opposite order.
 * It has to be given the stored value, since one taken from string() would be unescaped twice.
 */
#include "Services/DesktopEntry.h"

#include <QFile>

#include <algorithm>

namespace
{

// Characters that force quotes in execValue(). The percent sign is not among them because doubling
// alone protects it.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// Resolves "%%" and drops the other field codes, noting when one was dropped.
QString expandPercents(const QString& argument, bool& dropped)
{
    QString out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        // "a%fb" gives "ab" with `dropped` set, while a "%" at the very end has no code after it
        // and is kept. `dropped` is only ever set to true, so an argument built from several
        // pieces remembers a code in any of them until the caller clears it.
        if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
            out += argument[i];
            continue;
        }
        ++i;
        if (argument[i] == QLatin1Char('%'))
            out += QLatin1Char('%');
        else
            dropped = true;
    }
    return out;
}

} // namespace

DesktopEntry DesktopEntry::parse(QByteArrayView text)
{
    DesktopEntry entry;
    // Points into entry.groups and may dangle once another group is inserted, so it is assigned
    // anew at each header and the old pointer is not used again.
    QHash<QString, QString>* group = nullptr;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // A header seen again returns to the same group, so its later keys are merged in.
            group = &entry.groups[trimmed.mid(1, trimmed.size() - 2)];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Zero means that nothing stands before the "=", -1 that there is none.
        if (!group || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty() || group->contains(key))
            continue;
        // Only the padding before the value goes; trailing blanks stay part of it.
        QString value = line.mid(equals + 1);
        while (!value.isEmpty() && (value.front() == QLatin1Char(' ') || value.front() == QLatin1Char('\t')))
            value.remove(0, 1);
        group->insert(key, value);
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& path, BoundedRead::Links links)
{
    const auto text = BoundedRead::read(QFile::encodeName(path), maxSize, links);
    if (!text)
        return std::nullopt;
    return parse(*text);
}

std::optional<QString> DesktopEntry::string(const QString& group, const QString& key) const
{
    const auto g = groups.constFind(group);
    if (g == groups.cend())
        return std::nullopt;
    const auto v = g->constFind(key);
    if (v == g->cend())
        return std::nullopt;
    // A key with an empty value gives an empty string, not an absent one, and so ends the search
    // in localeString().
    return unescape(*v);
}

std::optional<QString> DesktopEntry::localeString(const QString& group, const QString& key, const QString& locale) const
{
    // lang_COUNTRY.ENCODING@MODIFIER; the encoding plays no part in the match.
    QString rest = locale;
    QString modifier;
    // The modifier is cut off first because it follows the encoding and would be lost when the
    // text is truncated at the dot. "de_AT.UTF-8@euro" yields "euro", then "de_AT", then the
    // country "AT" and the language "de".
    if (const qsizetype at = rest.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(QLatin1Char('.')); dot >= 0)
        rest.truncate(dot);
    QString country;
    if (const qsizetype underscore = rest.indexOf(QLatin1Char('_')); underscore >= 0) {
        country = rest.mid(underscore + 1);
        rest.truncate(underscore);
    }
    const QString& lang = rest;
    QStringList tried;
    // An empty, C or POSIX locale tries no translated key and goes straight to the plain one.
    if (!lang.isEmpty() && lang != QStringLiteral("C") && lang != QStringLiteral("POSIX")) {
        if (!country.isEmpty() && !modifier.isEmpty())
            tried += lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
        if (!country.isEmpty())
            tried += lang + QLatin1Char('_') + country;
        if (!modifier.isEmpty())
            tried += lang + QLatin1Char('@') + modifier;
        tried += lang;
    }
    for (const QString& name : tried)
        if (auto value = string(group, key + QLatin1Char('[') + name + QLatin1Char(']')))
            return value;
    return string(group, key);
}

QString DesktopEntry::messagesLocale()
{
    // A variable set to an empty value counts as unset.
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const QString value = qEnvironmentVariable(variable); !value.isEmpty())
            return value;
    return {};
}

std::optional<bool> DesktopEntry::boolean(const QString& group, const QString& key) const
{
    // An absent value equals neither text and falls through to the absent result. Case matters, so
    // "True" is absent too.
    const std::optional<QString> value = string(group, key);
    if (value == QStringLiteral("true"))
        return true;
    if (value == QStringLiteral("false"))
        return false;
    return std::nullopt;
}

QString DesktopEntry::escape(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s"); // a leading space would be taken for padding
        else
            out += c;
    }
    return out;
}

QString DesktopEntry::unescape(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and stays.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            // An unknown escape keeps its backslash, so no text is lost.
            out += QLatin1Char('\\');
            out += value[i];
        }
    }
    return out;
}

QString DesktopEntry::execValue(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments) {
        QString text = argument;
        // Doubled before the choice of quoting, so that a percent sign survives expandPercents()
        // in quoted and unquoted arguments alike.
        text.replace(QLatin1Char('%'), QStringLiteral("%%"));
        // An empty argument takes quotes as well; without them it would vanish between the
        // separating blanks.
        if (!text.isEmpty() && std::none_of(text.cbegin(), text.cend(), isReserved)) {
            quoted += text;
            continue;
        }
        QString inside;
        for (const QChar c : text) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                inside += QLatin1Char('\\');
            inside += c;
        }
        quoted += QLatin1Char('"') + inside + QLatin1Char('"');
    }
    // The backslashes added by quoting are escaped in turn: the argument a$b becomes "a\$b" after
    // quoting and "a\\$b" in the file.
    return escape(quoted.join(QLatin1Char(' ')));
}

std::optional<QStringList> DesktopEntry::execArguments(const QString& value)
{
    const QString text = unescape(value);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool hadFieldCode = false;
    // An argument made only of field codes disappears; a quoted empty argument stays.
    const auto finish = [&] {
        if (inArgument && !(current.isEmpty() && hadFieldCode))
            arguments += current;
        current.clear();
        // Both flags belong to one argument; a field code still noted here would make a following
        // empty quoted argument disappear.
        inArgument = hadFieldCode = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            finish();
            continue;
        }
        // Set before any text is gathered, so that a pair of quotes with nothing between them
        // still counts as an argument.
        inArgument = true;
        if (c != QLatin1Char('"')) {
            // Takes the run up to the next blank or quote. Only a blank finishes an argument, so
            // adjoining runs are joined: a"b c"d is the single argument "ab cd".
            qsizetype end = i;
            while (end < text.size() && text[end] != QLatin1Char(' ') && text[end] != QLatin1Char('\t')
                && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('"'))
                ++end;
            current += expandPercents(text.mid(i, end - i), hadFieldCode);
            // The loop's own increment then lands on `end`, where the blank or quote is handled.
            i = end - 1;
            continue;
        }
        QString inside;
        for (++i;; ++i) {
            if (i == text.size())
                return std::nullopt;
            const QChar q = text[i];
            if (q == QLatin1Char('"'))
                break;
            // Within quotes a backslash covers just the four characters that execValue() escapes;
            // before another one it is kept as text.
            if (q == QLatin1Char('\\') && i + 1 < text.size()) {
                const QChar next = text[i + 1];
                if (next == QLatin1Char('"') || next == QLatin1Char('`') || next == QLatin1Char('$')
                    || next == QLatin1Char('\\')) {
                    inside += next;
                    ++i;
                    continue;
                }
            }
            inside += q;
        }
        current += expandPercents(inside, hadFieldCode);
    }
    // The last argument may have no blank after it to finish it.
    finish();
    return arguments;
}
