/*
 * Holds the rules for names: cleaning typed text, telling when two names clash, numbering
 * duplicates and sorting for display. Clash forms and canonical equality decide identity and do
 * not depend on the locale, while name order follows the default locale through a collator.
 * Sorting takes its collation keys from a store kept per thread, which is emptied when the default
 * locale changes because keys of different collators cannot be compared.
 */
#include "Folds/NameRules.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace NameRules
{

namespace
{

    // Covers tabs and line breaks as well as invisible format characters such as the zero-width
    // joiner, so two names cannot differ by an unseen character.
    bool isControl(char32_t c)
    {
        const auto category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    }

    // White space and newlines as trimmed at both ends.
    bool isTrimmed(char32_t c)
    {
        const auto category = QChar::category(c);
        return category == QChar::Separator_Space || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || (c >= 0x0A && c <= 0x0D) || c == 0x85;
    }

    // Characters with the Unicode White_Space property.
    bool isWhiteSpace(char32_t c)
    {
        return QChar::isSpace(c) || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
            || c == 0x202F || c == 0x205F || c == 0x3000;
    }

    QLocale collationLocale()
    {
        const QLocale locale;
        // The C locale orders by code point, which would put "Z" before "a", so a real language
        // stands in for it.
        if (locale.language() == QLocale::C)
            return QLocale(QLocale::English, QLocale::UnitedStates);
        return locale;
    }

} // namespace

std::optional<QString> sanitised(const QString& typed)
{
    QList<char32_t> kept;
    for (char32_t c : typed.toUcs4()) {
        if (isControl(c))
            continue;
        kept.append(c == U'/' || c == U':' ? U'-' : c);
    }
    qsizetype begin = 0;
    qsizetype end = kept.size();
    while (begin < end && isTrimmed(kept[begin]))
        ++begin;
    while (end > begin && isTrimmed(kept[end - 1]))
        --end;
    // Leading dots go so that the result is not a hidden name, and white space goes with them
    // because removing a dot can expose more. " .. a/b:c " ends as "a-b-c", while "..." leaves
    // nothing and gives no name.
    while (begin < end && (kept[begin] == U'.' || isWhiteSpace(kept[begin])))
        ++begin;
    if (begin == end)
        return std::nullopt;
    return QString::fromUcs4(kept.constData() + begin, end - begin);
}

QString clashForm(const QString& name)
{
    // ASCII is already composed and lower-cases within itself: most names skip the Unicode tables.
    bool upper = false;
    for (const QChar c : name) {
        // One non-ASCII character sends the whole name down this path. Composing first makes "E"
        // with a combining acute accent and the single letter "É" both end as "é".
        if (c.unicode() >= 0x80)
            return name.normalized(QString::NormalizationForm_C).toLower();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper)
        return name;
    QString lower = name;
    for (QChar& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return lower;
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QString candidate(const QString& name, int n, bool splitExtension)
{
    if (n <= 1)
        return name;
    const QString number = QLatin1Char(' ') + QString::number(n);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at the start or end does not mark an extension. With n = 2, "photo.jpg" gives "photo
    // 2.jpg" and "a.tar.gz" gives "a.tar 2.gz", but ".profile" gives ".profile 2".
    if (!splitExtension || dot <= 0 || dot == name.size() - 1)
        return name + number;
    return name.left(dot) + number + name.mid(dot);
}

NameOrder::NameOrder()
    : m_collator(collationLocale())
{
    // Digits compare as numbers, so "item 9" comes before "item 10".
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

bool NameOrder::lessThan(const QString& a, const QString& b) const
{
    return m_collator.compare(a, b) < 0;
}

struct NameSortKeys::Store {
    // Enough for every name of a large set of folds; past it the store is emptied and refilled.
    static constexpr qsizetype bound = 1 << 15;

    // The default locale for which `order` and `keys` were made; `order` is empty until the
    // thread's first use.
    QLocale locale;
    std::optional<NameOrder> order;
    QHash<QString, QCollatorSortKey> keys;
};

NameSortKeys::NameSortKeys()
    : m_store([]() -> Store& {
        // One store per thread needs no lock, and its keys outlive each NameSortKeys object, so
        // later sorts reuse them.
        thread_local Store store;
        return store;
    }())
{
    const QLocale locale;
    if (m_store.order && m_store.locale == locale)
        return;
    m_store.keys.clear();
    m_store.locale = locale;
    m_store.order.emplace();
}

QCollatorSortKey NameSortKeys::key(const QString& name)
{
    if (const QCollatorSortKey* found = known(name))
        return *found;
    QCollatorSortKey made = m_store.order->sortKey(name);
    remember(name, made);
    return made;
}

// The pointer leads into the hash and is valid only until the next `remember`, which may clear or
// regrow it.
const QCollatorSortKey* NameSortKeys::known(const QString& name) const
{
    const auto found = m_store.keys.constFind(name);
    return found != m_store.keys.cend() ? &*found : nullptr;
}

void NameSortKeys::remember(const QString& name, const QCollatorSortKey& key)
{
    if (m_store.keys.size() >= Store::bound)
        m_store.keys.clear();
    m_store.keys.insert(name, key);
}

void sortInNameOrder(QStringList& names)
{
    NameSortKeys finder;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(names.size()));
    // Keys are copied out, so the store may be emptied midway through a long list without harm.
    for (const QString& name : names)
        keys.push_back(finder.key(name));
    std::vector<qsizetype> index(static_cast<size_t>(names.size()));
    std::iota(index.begin(), index.end(), 0);
    // Sorting indices keeps names and keys paired: "b10", "b2" gives the order 1, 0. Names that
    // compare equal, such as "A" and "a", keep their incoming order.
    std::stable_sort(index.begin(), index.end(), [&](qsizetype a, qsizetype b) {
        return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype i : index)
        sorted.append(names[i]);
    names = std::move(sorted);
}

} // namespace NameRules
