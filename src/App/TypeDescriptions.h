#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <unordered_map>

// The description of a file's type, found from its name alone, remembered by the part of the
// name that decides it. Asking the type database costs microseconds per name, too much for a
// refresh of thousands of items.
class TypeDescriptions
{
public:
    TypeDescriptions();

    // Forgets every remembered description when the default locale has changed since they were
    // found, since descriptions are in the locale's language.
    void followLocale();

    QString forName(const QString& fileName);
    QString forFolder() const { return m_folder; }

private:
    QString lookUp(const QString& fileName);
    // Whether a glob other than a plain "*" + suffix-from-a-dot could match the name, so that
    // names sharing its tail might not share its type.
    bool needsOwnAnswer(const QString& fileName) const;
    bool endsRiskily(const QString& fileName) const;

    QMimeDatabase m_database;
    QString m_folder;
    // Lower-case literal starts of globs anchored at the start of a name ("readme" of "README*").
    QStringList m_anchoredStarts;
    // Anchored globs that begin with a wildcard ("[0-9][0-9][0-9].vdr").
    QList<QRegularExpression> m_anchoredPatterns;
    // For each ASCII character, the anchored globs that can match a name beginning with it;
    // most names begin with one that none can.
    struct Anchored {
        QStringList starts;
        QList<QRegularExpression> patterns;
    };
    std::array<Anchored, 128> m_anchoredByFirst;
    // Lower-case endings from the first dot of "*" globs that hold text before that dot
    // (".rb" of "*_spec.rb").
    QStringList m_riskyEndings;
    // Type description by the name's text from its first dot on, found without copying that text.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    std::unordered_map<QString, QString, TextHash, std::equal_to<>> m_byTail;
    QLocale m_locale;
    // Type description by type name.
    QHash<QString, QString> m_comments;
};
