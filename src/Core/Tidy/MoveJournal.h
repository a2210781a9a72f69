#pragma once

#include "Base/BrimcoveError.h"
#include "Base/DurableWrite.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

// The undo record: one JSON file holding the last batch of moves, item by item, with the
// identity of every item and of the folder it came from. Every read goes to the file.
//
// A batch of many moves must not rewrite the whole file after each move. So a batch is
// written in full, synced, before its first move ("begin"); each step after that (a move
// done, a new destination before a renamed attempt, an item moved back) is one small line
// appended to a side file next to the journal, and the caller writes the full batch again,
// synced, when the batch ends. Every full write carries a fresh "revision" key (a key the
// journal format allows and older readers ignore); a side-file line counts only when it
// names the revision of the journal it sits beside, so lines of an earlier batch, or of
// an earlier write of the same batch, are never applied to the wrong entries. Readers merge
// the side file into the batch. A reader of the journal alone still sees a complete batch:
// moves it does not see as done are found again by the identity rule of `undoable()`.
// So a crash at any point loses no undo: a move whose line never reached the side file is
// found by that rule too. Only a new destination cannot be found that way, so its line is
// synced before the retried move is made.
// Journal writes go to a temporary file in the same folder, synced, then take the
// journal's place in one rename, so a reader always sees a whole file.
struct MoveJournal {
    QUrl file; // the journal file
    DurableWrite::Steps steps = {}; // the system calls of a full write, for tests to fail

    bool operator==(const MoveJournal& other) const { return file == other.file; }

    // How many steps a batch takes before it confirms again what could change under it: that
    // the side file is still linked, and (in the mover) that a fold folder is still the folder
    // at its place; it confirms both once more at its end. Moves go into the folders the batch
    // opened and lines into the side file it opened, so a look before every step would only
    // narrow the time in which a folder moved away or removed mid-batch still receives them.
    static constexpr int confirmEvery = 64;

    // The write of one side-file line, 0 or the error number; tests fail it on purpose.
    // Unset: the real write.
    std::function<int(int fd, const QByteArray& line)> writeStep = {};

    // Far above the largest batch the mover writes (some 350 bytes a move); a journal or side
    // file over it counts as damaged rather than being read into memory.
    static constexpr qint64 readLimit = qint64(1) << 30;

    // Which item a file-system entry is, independent of its name. A final symbolic link is
    // the link itself.
    struct Identity {
        QString volume; // "device " and the device number
        quint64 inode = 0;
        // Nanoseconds since the epoch, when the file system reports a birth time. Inode
        // numbers are reused quickly, so this tells a new file from the one that left.
        std::optional<qint64> birthTime;
        // Where there is no birth time: the inode's generation, which changes only when the
        // inode is reused, so a file edited in place keeps it.
        std::optional<quint64> generation;
        // Where neither exists, for an item that is not a folder: its size and modification
        // time (nanoseconds since the epoch). An item edited since no longer matches.
        std::optional<qint64> size;
        std::optional<qint64> modified;

        bool operator==(const Identity&) const = default;

        // The same item: volume and inode equal, and the birth times too when both are known;
        // else the generations when both are known; else size and modification time when both
        // sides have them. An identity recorded without any of these (an older journal) is
        // judged by volume and inode alone.
        bool matches(const Identity& other) const;

        // Absent when the URL is not local or nothing is at its path.
        static std::optional<Identity> of(const QUrl& url);
        // The identity a statx of `name` inside the open `directory` described (type, inode,
        // birth time, size and modification time); the generation is read only without a birth time.
        static Identity of(const struct statx& status, int directory, const char* name);
    };

    // The folder an item is taken from: its real path and its identity.
    struct Origin {
        QString path;
        Identity identity;

        bool operator==(const Origin&) const = default;

        // Absent when the folder's real path or identity cannot be read.
        static std::optional<Origin> of(const QUrl& folder);
    };

    // One move of a batch.
    struct Entry {
        QUrl source; // where the item was when the entry was recorded
        QUrl destination; // where it goes; changes when a move is retried under another name
        Identity identity; // the item at source when recorded
        QString parentPath; // real path of the folder that held it
        Identity parentIdentity; // that folder
        bool done = false; // the move was carried out and recorded

        bool operator==(const Entry&) const = default;

        // Absent when the item or the folder that holds it cannot be identified.
        static std::optional<Entry> record(const QUrl& source, const QUrl& destination);
        // The same, with the origin of the source's folder already read (many items share one).
        static std::optional<Entry> record(const QUrl& source, const QUrl& destination, const Origin& origin);

        // The folder the item came from is still the same folder at the same real path.
        bool parentIsUnchanged() const;
        // The same, given the origin that the source's folder has now.
        bool parentIsUnchanged(const std::optional<Origin>& now) const;
    };

    struct Batch {
        QUuid id;
        QList<Entry> entries; // in the order of moving

        bool operator==(const Batch&) const = default;
    };

    // A batch being carried out: records its steps as lines appended beside the journal.
    // The side file stays open for the batch; a step fails once the file has been unlinked
    // (its folder removed or replaced), instead of writing where no reader looks.
    struct OpenFile; // a descriptor closed with its last holder
    struct Progress {
        std::shared_ptr<const OpenFile> side;
        QString revision; // of the journal write the steps belong to

        bool operator==(const Progress&) const = default;

        // The entry at this index (in the batch as begun) has moved.
        std::expected<void, BrimcoveError> done(qsizetype index) const;
        // The entry will be tried under a new destination; synced before the retry moves.
        std::expected<void, BrimcoveError> redirected(qsizetype index, const QUrl& destination) const;
        // The entry's item was moved back and the entry leaves the batch.
        std::expected<void, BrimcoveError> removed(qsizetype index) const;
        // The side file is still linked, so the lines written so far are where readers look.
        std::expected<void, BrimcoveError> confirmed() const;
    };

    // The journal's bytes as they lie on disk, decoded only when needed.
    struct Contents {
        QByteArray journal;
        QByteArray progress;

        bool operator==(const Contents&) const = default;

        // The batch with the side file's steps applied, unfiltered.
        std::expected<Batch, BrimcoveError> batch() const;
    };

    // Held while a batch or an undo runs: an exclusive lock on a file beside the journal, so that
    // two running copies (sessions without a shared bus) never interleave one batch. Waits for
    // the other copy's batch to end. Fails with journalUnreadable when something that is not our
    // lock file stands at its place (a fifo, a link, a folder, a file we may not open): no batch
    // runs without the lock then. Holds nothing when the lock file cannot be made (the journal's
    // own writes then decide) or the file system has no locks at all (logged once). The
    // journal's folder is made only when `makeFolder`.
    std::expected<std::shared_ptr<const OpenFile>, BrimcoveError> lock(bool makeFolder = true) const;

    // The lock call on the open lock file, 0 or the error number; tests fail it as a file system
    // without locks does. Unset: flock(2).
    std::function<int(int fd)> lockStep = {};

    // Writes the batch in full, synced, replacing what the journal held; its folder is made
    // when missing. The journal is as it was when this fails.
    std::expected<void, BrimcoveError> save(const Batch& batch) const;

    // Saves the batch and answers the recorder for its steps.
    std::expected<Progress, BrimcoveError> begin(const Batch& batch) const;

    // Absent when nothing is at the journal's path; journalUnreadable when it cannot be read.
    std::expected<std::optional<Contents>, BrimcoveError> contents() const;

    // The batch as it stands, unfiltered; absent when there is no journal.
    std::expected<std::optional<Batch>, BrimcoveError> stored() const;

    // What tells one state of the journal and its side file from another without reading
    // them: identity, size and times of each (all zero for a file that is absent).
    struct Stamp {
        std::array<qint64, 12> fields {};
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;

    // The undoable part of a stored batch, by the rule of `undoable()`.
    static std::optional<Batch> undoableOf(Batch batch);

    // The entries that were carried out: those recorded done, and those whose item is at its
    // destination and gone from its source although their completion was not recorded (marked
    // done here). Absent when there is no journal or no such entry. Never writes.
    std::expected<std::optional<Batch>, BrimcoveError> undoable() const;

    // The batch as the journal file holds it, and back.
    static QByteArray encode(const Batch& batch, const QString& revision);
    static std::optional<Batch> decode(const QByteArray& json, QString* revision = nullptr);
};
