/*
 * Answers most names from a cache keyed by the text from the first dot on, and asks the MIME
 * database for the rest. The constructor sorts the database's globs to learn which names that text
 * alone cannot decide; needsOwnAnswer then tests each name against them. followLocale must be
 * called after a language change, since forName does not check for one.
 */
#include "App/TypeDescriptions.h"

#include <algorithm>

namespace
{

const QString wildcards = QStringLiteral("*?[");

// "README*" gives 6, "[0-9].x" gives 0, and a pattern without wildcards gives -1.
qsizetype firstWildcard(const QString& pattern, qsizetype from)
{
    for (qsizetype i = from; i < pattern.size(); ++i)
        if (wildcards.contains(pattern[i]))
            return i;
    return -1;
}

} // namespace

TypeDescriptions::TypeDescriptions()
    : m_folder(m_database.mimeTypeForName(QStringLiteral("inode/directory")).comment())
{
    for (const QMimeType& type : m_database.allMimeTypes()) {
        for (const QString& pattern : type.globPatterns()) {
            if (!pattern.startsWith(QLatin1Char('*'))) {
                const qsizetype stop = firstWildcard(pattern, 0);
                // A glob opening with a wildcard has no literal start to compare, so it is kept as
                // an expression. Others keep only their start, which catches too much ("makefile"
                // also catches "makefile.am") but costs no more than an extra lookup.
                if (stop == 0)
                    m_anchoredPatterns.append(
                        QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                            QRegularExpression::CaseInsensitiveOption));
                else
                    m_anchoredStarts.append(pattern.left(stop < 0 ? pattern.size() : stop).toLower());
                continue;
            }
            // "*S": when S has text before its first dot, or another wildcard before it, the
            // match may depend on what stands before the name's first dot.
            const QString suffix = pattern.mid(1);
            const qsizetype dot = suffix.indexOf(QLatin1Char('.'));
            // "*_spec.rb" has its dot at 5 and records ".rb"; "*.txt" has it at 0 and records
            // nothing, since the tail decides it.
            if (dot > 0)
                m_riskyEndings.append(suffix.mid(dot).toLower());
        }
    }
    m_anchoredStarts.removeDuplicates();
    for (char16_t c = 0; c < m_anchoredByFirst.size(); ++c) {
        const QString first(QChar { c });
        Anchored& anchored = m_anchoredByFirst[c];
        // Compared without case, so "readme" is filed under both "r" and "R".
        for (const QString& start : std::as_const(m_anchoredStarts))
            if (start.startsWith(first, Qt::CaseInsensitive))
                anchored.starts.append(start);
        // The single character is tried as the beginning of a longer match, then as a whole name.
        // The second test is needed because a complete match is not reported as a partial one.
        for (const QRegularExpression& re : std::as_const(m_anchoredPatterns))
            if (re.match(first, 0, QRegularExpression::PartialPreferCompleteMatch).hasPartialMatch()
                || re.match(first).hasMatch())
                anchored.patterns.append(re);
    }
    m_riskyEndings.removeDuplicates();
}

bool TypeDescriptions::needsOwnAnswer(const QString& fileName) const
{
    const char16_t first = fileName.isEmpty() ? 0 : fileName.front().unicode();
    const bool ascii = first < m_anchoredByFirst.size();
    // A first character from 128 up has no row of its own and goes through the full lists; an
    // empty name uses row 0.
    const QStringList& starts = ascii ? m_anchoredByFirst[first].starts : m_anchoredStarts;
    const QList<QRegularExpression>& patterns = ascii ? m_anchoredByFirst[first].patterns : m_anchoredPatterns;
    for (const QString& start : starts)
        if (fileName.startsWith(start, Qt::CaseInsensitive))
            return true;
    for (const QRegularExpression& pattern : patterns)
        if (pattern.match(fileName).hasMatch())
            return true;
    return endsRiskily(fileName);
}

bool TypeDescriptions::endsRiskily(const QString& fileName) const
{
    // Needs a name with a dot, which forName checks first. "user.rb" is caught along with
    // "user_spec.rb": both have the tail ".rb", and one cached answer could be wrong for the
    // other.
    const QStringView tail = QStringView(fileName).mid(fileName.indexOf(QLatin1Char('.')));
    return std::any_of(m_riskyEndings.cbegin(), m_riskyEndings.cend(),
        [&](const QString& ending) { return tail.endsWith(ending, Qt::CaseInsensitive); });
}

QString TypeDescriptions::lookUp(const QString& fileName)
{
    // Matches by name only, so the file's content is not read and it need not exist.
    const QMimeType type = m_database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    auto comment = m_comments.find(type.name());
    if (comment == m_comments.end())
        comment = m_comments.insert(type.name(), type.comment());
    return *comment;
}

void TypeDescriptions::followLocale()
{
    const QLocale locale;
    if (locale == m_locale)
        return;
    m_locale = locale;
    // Both caches hold translated text and go together; the glob lists do not depend on language
    // and stay.
    m_byTail.clear();
    m_comments.clear();
    m_folder = m_database.mimeTypeForName(QStringLiteral("inode/directory")).comment();
}

QString TypeDescriptions::forName(const QString& fileName)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot < 0 || needsOwnAnswer(fileName))
        return lookUp(fileName);
    const QStringView tail = QStringView(fileName).sliced(dot);
    if (const auto known = m_byTail.find(tail); known != m_byTail.end())
        return known->second;
    const QString description = lookUp(fileName);
    // The key is everything from the first dot: "report.v2.pdf" is stored under ".v2.pdf", not
    // ".pdf".
    m_byTail.emplace(tail.toString(), description);
    return description;
}
