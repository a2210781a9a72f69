#pragma once

#include <QString>

// The one error of storage, tidying and the undo journal. Every case but fileSystem has a
// fixed message; fileSystem carries a complete message composed by the failing operation.
class BrimcoveError
{
public:
    enum class Case {
        foldMissing,
        nameTaken,
        notAFolder,
        portalExists,
        portalReadOnly,
        fileSystem,
        foldsRootOutsideDesktop,
        desktopUnavailable,
        journalUnreadable,
        journalUnwritable,
        portalNotAllowed,
    };

    static BrimcoveError foldMissing(const QString& name) { return { Case::foldMissing, name }; }
    static BrimcoveError nameTaken(const QString& name) { return { Case::nameTaken, name }; }
    static BrimcoveError notAFolder(const QString& name) { return { Case::notAFolder, name }; }
    static BrimcoveError portalExists(const QString& name) { return { Case::portalExists, name }; }
    static BrimcoveError portalReadOnly(const QString& name) { return { Case::portalReadOnly, name }; }
    static BrimcoveError fileSystem(const QString& message) { return { Case::fileSystem, message }; }
    static BrimcoveError foldsRootOutsideDesktop() { return { Case::foldsRootOutsideDesktop, {} }; }
    static BrimcoveError desktopUnavailable() { return { Case::desktopUnavailable, {} }; }
    static BrimcoveError journalUnreadable() { return { Case::journalUnreadable, {} }; }
    static BrimcoveError journalUnwritable() { return { Case::journalUnwritable, {} }; }
    static BrimcoveError portalNotAllowed() { return { Case::portalNotAllowed, {} }; }

    Case kind() const { return m_case; }
    // The name or message the case carries; empty for the cases that carry nothing.
    const QString& payload() const { return m_payload; }
    QString errorDescription() const;
    QString description() const { return errorDescription(); }

    bool operator==(const BrimcoveError&) const = default;

private:
    BrimcoveError(Case c, QString payload)
        : m_case(c)
        , m_payload(std::move(payload))
    {
    }

    Case m_case;
    QString m_payload;
};
