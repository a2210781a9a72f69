#pragma once

#include <QHash>
#include <QUrl>

// Answers read about a folder once and reused for the rest of one operation. The file
// mover's checks before a move only choose names and give precise messages (the exclusive
// rename is what keeps each move safe), so thousands of items of one folder need not make
// the same system calls thousands of times.
template <typename T> class UrlMemo
{
public:
    template <typename Compute> const T& value(const QUrl& url, Compute compute)
    {
        auto it = m_values.constFind(url);
        if (it == m_values.cend())
            it = m_values.insert(url, compute(url));
        return *it;
    }

private:
    QHash<QUrl, T> m_values;
};
