#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>

#include <optional>

// The rules for names shared by folds, portals, the planner and the mover.
namespace NameRules
{

// A user-typed name made safe to use as a file name: control and format characters removed,
// "/" and ":" turned into "-", white space trimmed, the leading run of dots and white space
// dropped. Absent when nothing is left.
std::optional<QString> sanitised(const QString& typed);

// The form under which two names clash: canonical composition, then full lower case.
QString clashForm(const QString& name);

// Text equality of names: canonically equivalent spellings are equal.
bool canonicallyEqual(const QString& a, const QString& b);

// The n-th candidate of the free-name order (n = 1 is the name itself, then " 2", " 3", ...).
// With splitExtension the number goes before the name's extension, when it has one.
QString candidate(const QString& name, int n, bool splitExtension = false);

// The order names are shown in: locale-aware, case-insensitive, digit runs by value. Under the C or
// POSIX locale it collates as en_US, since the C collator ignores numeric mode.
class NameOrder
{
public:
    NameOrder();
    bool lessThan(const QString& a, const QString& b) const;
    QCollatorSortKey sortKey(const QString& name) const { return m_collator.sortKey(name); }

private:
    QCollator m_collator;
};

// Name-order sort keys remembered by name, one store per thread: a key depends on the text
// and the locale alone, computing one costs more than looking it up, and every refresh sorts
// the same names again. The store starts afresh when the default locale has changed and when
// it grows past a bound.
class NameSortKeys
{
public:
    NameSortKeys();
    QCollatorSortKey key(const QString& name);
    // The key remembered for the name, without computing one; null when there is none. It
    // stays valid until the next key is remembered.
    const QCollatorSortKey* known(const QString& name) const;
    // Remembers a key computed elsewhere (by a collator of the same locale).
    void remember(const QString& name, const QCollatorSortKey& key);

private:
    struct Store;
    Store& m_store;
};

// Sorts names stably in name order (equal names keep their listing order).
void sortInNameOrder(QStringList& names);

} // namespace NameRules
