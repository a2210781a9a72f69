#pragma once

#include "Base/JsonDecoding.h"

#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <QUuid>

// A panel that shows an existing folder where it is; nothing is moved into that folder.
struct Portal {
    QUuid id; // made when the portal is added; never changes
    QString name;
    QUrl folder; // as it was chosen, not resolved

    bool operator==(const Portal&) const = default;

    // The fold identifier keying the portal's layout and panel: "portal:" and the upper-case id.
    QString foldId() const;

    // {"id":"<UPPER-CASE UUID>","name":...,"folder":"file:///..."}
    JsonDecoding::Json toJson() const;
    // All three members are required; the id must be a bare UUID text, the folder a URL.
    static JsonDecoding::Decoded<Portal> fromJson(const JsonDecoding::Json& json);
};

inline size_t qHash(const Portal& portal, size_t seed = 0)
{
    return qHashMulti(seed, portal.id, portal.name, portal.folder);
}
