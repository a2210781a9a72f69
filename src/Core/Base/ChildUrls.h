#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <span>

// Forms the URLs of a folder's children as FileUrls::appending does, working out the folder's
// part once. Forming a URL costs microseconds and a refresh forms one for every item it lists,
// so the URLs the folder's previous listing formed are lent to the same names again.
class ChildUrlFormer
{
public:
    explicit ChildUrlFormer(const QUrl& folder);
    QUrl of(const QString& name) const;

private:
    QUrl m_base;
    QString m_prefix;
};

// `Known` is anything with a `name` and the `url` formed for it in this folder (an item, a fold).
template <typename Known> class ChildUrls
{
public:
    // `known`: what the folder's previous listing made of names, in the listing's order.
    explicit ChildUrls(const QUrl& folder, std::span<const Known> known = {})
        : m_folder(folder)
        , m_known(known)
    {
    }

    QUrl of(const QString& name)
    {
        if (const auto lent = knownUrl(name))
            return *lent;
        // The folder's part is worked out only when a name is new.
        if (!m_former)
            m_former.emplace(m_folder);
        return m_former->of(name);
    }

private:
    // Names mostly come in the order they came before: the one after the last found is tried
    // first, and only a miss looks the name up.
    std::optional<QUrl> knownUrl(const QString& name)
    {
        if (m_next < qsizetype(m_known.size()) && m_known[m_next].name == name)
            return m_known[m_next++].url;
        if (m_known.empty())
            return std::nullopt;
        if (m_byName.isEmpty())
            for (qsizetype i = 0; i < qsizetype(m_known.size()); ++i)
                m_byName.insert(m_known[i].name, i);
        const auto found = m_byName.constFind(name);
        if (found == m_byName.cend())
            return std::nullopt;
        m_next = *found + 1;
        return m_known[*found].url;
    }

    QUrl m_folder;
    std::optional<ChildUrlFormer> m_former;
    std::span<const Known> m_known;
    qsizetype m_next = 0;
    QHash<QStringView, qsizetype> m_byName;
};
