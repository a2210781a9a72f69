#include "Tidy/DesktopArrivals.h"

#include "Base/BoundedRead.h"
#include "Base/DurableWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace
{

// Far above the record of any Desktop: some 40 bytes a file.
constexpr qint64 readLimit = 64 << 20;

} // namespace

DesktopArrivals::DesktopArrivals(QString filePath)
    : m_path(std::move(filePath))
{
    const auto bytes = BoundedRead::read(QFile::encodeName(m_path), readLimit);
    if (!bytes)
        return;
    const auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!json.is_object())
        return;
    for (const auto& [key, value] : json.items())
        if (value.is_number_integer())
            m_stored.insert(QString::fromStdString(key), value.get<qint64>());
}

QDateTime DesktopArrivals::added(quint64 device, quint64 inode, const QDateTime& changed)
{
    const QString key = QString::number(device) + QLatin1Char(':') + QString::number(inode);
    const auto known = m_stored.constFind(key);
    const qint64 time = known != m_stored.cend() ? *known : changed.toMSecsSinceEpoch();
    m_changed = m_changed || known == m_stored.cend();
    m_seen.insert(key, time);
    return QDateTime::fromMSecsSinceEpoch(time, Qt::UTC);
}

void DesktopArrivals::save()
{
    if (!m_changed && m_seen.size() == m_stored.size())
        return;
    nlohmann::json json = nlohmann::json::object();
    for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it)
        json[it.key().toStdString()] = it.value();
    QDir().mkpath(QFileInfo(m_path).path());
    if (DurableWrite::replace(QFile::encodeName(m_path), QByteArray::fromStdString(json.dump())) == 0) {
        m_stored = m_seen;
        m_changed = false;
    }
}
