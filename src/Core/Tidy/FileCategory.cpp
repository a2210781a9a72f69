/*
 * Sorts a file into one of six categories by its name alone, without reading its content. decide()
 * tries the extension lists first and then the MIME type database through TypeAnswers, whose types
 * categoryOfType() maps by name and ancestry. Two caches share answers between names with the same
 * text from the first dot on: one in TypeAnswers, used by the whole process and guarded by a
 * mutex, and one in each Memo, which takes no lock of its own. Both avoid sharing a database
 * answer with a name that a glob without a leading star may match.
 */
#include "Tidy/FileCategory.h"

#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <array>

#include <nlohmann/json.hpp>

namespace FileCategories
{

namespace
{

    struct CaseInfo {
        FileCategory category;
        const char* raw;
        const char* title;
        const char* extensions; // matched before the type database is asked
    };

    // infoOf() indexes this table by the numeric value of the category, so the rows must stand in
    // the enum's order, which is also the order allCases() returns. Extensions listed here win
    // over the type database: "ts" is code, although MPEG transport streams use it too.
    constexpr std::array<CaseInfo, 6> cases { {
        { FileCategory::images, "images", "Images", "webp avif" },
        { FileCategory::documents, "documents", "Documents",
            "pdf txt md markdown rtf csv doc docx xls xlsx ppt pptx pages numbers key odt ods odp epub mobi azw3" },
        { FileCategory::audio, "audio", "Audio", "ogg opus flac" },
        { FileCategory::video, "video", "Video", "mkv webm avi wmv flv" },
        { FileCategory::archives, "archives", "Archives", "rar 7z zst tgz xz" },
        { FileCategory::code, "code", "Code",
            "ts tsx jsx rs go kt html htm css scss json xml yaml yml toml sql ipynb vue lua dart" },
    } };

    const CaseInfo& infoOf(FileCategory category)
    {
        return cases[static_cast<size_t>(category)];
    }

    // Disk images, installer packages, applications and jar archives are never sorted.
    const QSet<QString>& leftAlone()
    {
        // Compared with the lowercased text after the last dot, so entries must be lower case and
        // have no dot.
        static const QSet<QString> set { QStringLiteral("dmg"), QStringLiteral("iso"), QStringLiteral("img"),
            QStringLiteral("sparseimage"), QStringLiteral("pkg"), QStringLiteral("mpkg"), QStringLiteral("app"),
            QStringLiteral("jar") };
        return set;
    }

    // Splits the space-separated lists of the table into one hash on first use; C++ runs the
    // initialisation of the static once even if several threads arrive together. insert()
    // replaces, so an extension listed under two categories would go to the later row.
    const QHash<QString, FileCategory>& explicitExtensions()
    {
        static const QHash<QString, FileCategory> map = [] {
            QHash<QString, FileCategory> result;
            for (const CaseInfo& info : cases)
                for (const QString& extension :
                    QString::fromLatin1(info.extensions).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    result.insert(extension, info.category);
            return result;
        }();
        return map;
    }

    // Types that stand for a disk image; neither they nor their descendants are sorted.
    const QSet<QString>& diskImageTypes()
    {
        static const QSet<QString> set { QStringLiteral("application/x-cd-image"),
            QStringLiteral("application/x-raw-disk-image"), QStringLiteral("application/x-apple-diskimage"),
            QStringLiteral("application/x-qemu-disk"), QStringLiteral("application/x-virtualbox-vdi"),
            QStringLiteral("application/x-virtualbox-vmdk"), QStringLiteral("application/x-virtualbox-vhd"),
            QStringLiteral("application/x-virtualbox-vhdx"), QStringLiteral("application/x-virtualbox-hdd") };
        return set;
    }

    // Launchers, executables and installers, matched by exact type only: scripts inherit
    // from the executable type but are code.
    const QSet<QString>& applicationTypes()
    {
        static const QSet<QString> set { QStringLiteral("application/x-desktop"),
            QStringLiteral("application/x-executable"), QStringLiteral("application/x-pie-executable"),
            QStringLiteral("application/x-sharedlib"), QStringLiteral("application/vnd.appimage"),
            QStringLiteral("application/x-iso9660-appimage"), QStringLiteral("application/x-ms-dos-executable"),
            QStringLiteral("application/x-msdownload"), QStringLiteral("application/x-msi"),
            QStringLiteral("application/vnd.microsoft.portable-executable"),
            QStringLiteral("application/vnd.android.package-archive"),
            QStringLiteral("application/vnd.debian.binary-package"), QStringLiteral("application/x-rpm"),
            QStringLiteral("application/vnd.flatpak"), QStringLiteral("application/vnd.flatpak.ref"),
            QStringLiteral("application/vnd.snap") };
        return set;
    }

    // Tested against ancestors as well, so a type derived from application/zip counts as an
    // archive unless an earlier test in categoryOfType() has claimed it.
    const QSet<QString>& archiveTypes()
    {
        static const QSet<QString> set { QStringLiteral("application/zip"), QStringLiteral("application/x-tar"),
            QStringLiteral("application/gzip"), QStringLiteral("application/x-bzip"),
            QStringLiteral("application/x-bzip2"), QStringLiteral("application/x-xz"),
            QStringLiteral("application/x-lzma"), QStringLiteral("application/x-lzip"),
            QStringLiteral("application/x-lz4"), QStringLiteral("application/zstd"),
            QStringLiteral("application/x-compress"), QStringLiteral("application/x-7z-compressed"),
            QStringLiteral("application/vnd.rar"), QStringLiteral("application/x-rar"),
            QStringLiteral("application/x-archive"), QStringLiteral("application/x-cpio"),
            QStringLiteral("application/x-ace"), QStringLiteral("application/x-arj"),
            QStringLiteral("application/x-lha"), QStringLiteral("application/x-stuffit") };
        return set;
    }

    // Source types commonly descend from text/plain, so without this set, tested before the
    // "text/" root, they would end up as documents.
    const QSet<QString>& sourceCodeTypes()
    {
        static const QSet<QString> set { QStringLiteral("text/x-csrc"), QStringLiteral("text/x-chdr"),
            QStringLiteral("text/x-c++src"), QStringLiteral("text/x-c++hdr"), QStringLiteral("text/x-objcsrc"),
            QStringLiteral("text/x-objc++src"), QStringLiteral("text/x-java"), QStringLiteral("text/x-python"),
            QStringLiteral("text/x-python3"), QStringLiteral("text/rust"), QStringLiteral("text/x-go"),
            QStringLiteral("text/x-csharp"), QStringLiteral("text/x-dsrc"), QStringLiteral("text/x-adasrc"),
            QStringLiteral("text/x-fortran"), QStringLiteral("text/x-pascal"), QStringLiteral("text/x-haskell"),
            QStringLiteral("text/x-literate-haskell"), QStringLiteral("text/x-ocaml"), QStringLiteral("text/x-erlang"),
            QStringLiteral("text/x-elixir"), QStringLiteral("text/x-scala"), QStringLiteral("text/x-kotlin"),
            QStringLiteral("text/x-dart"), QStringLiteral("text/x-lua"), QStringLiteral("text/x-vala"),
            QStringLiteral("text/x-genie"), QStringLiteral("text/x-groovy"), QStringLiteral("text/x-crystal"),
            QStringLiteral("text/x-common-lisp"), QStringLiteral("text/x-emacs-lisp"), QStringLiteral("text/x-scheme"),
            QStringLiteral("text/x-cobol"), QStringLiteral("text/x-eiffel"), QStringLiteral("text/x-matlab"),
            QStringLiteral("text/x-makefile"), QStringLiteral("text/x-cmake"), QStringLiteral("text/x-meson"),
            QStringLiteral("text/x-scons"), QStringLiteral("text/x-gradle"), QStringLiteral("text/x-qml"),
            QStringLiteral("text/x-opencl-src"), QStringLiteral("text/x-verilog"), QStringLiteral("text/x-vhdl"),
            QStringLiteral("text/x-svsrc"), QStringLiteral("text/x-svhdr"), QStringLiteral("text/x-idl"),
            QStringLiteral("text/x-moc"), QStringLiteral("text/tcl"), QStringLiteral("text/css"),
            QStringLiteral("text/x-sass"), QStringLiteral("text/x-scss"), QStringLiteral("text/vbscript"),
            QStringLiteral("text/javascript"), QStringLiteral("application/javascript"),
            QStringLiteral("application/ecmascript"), QStringLiteral("application/x-shellscript"),
            QStringLiteral("application/x-csh"), QStringLiteral("application/x-perl"),
            QStringLiteral("application/x-ruby"), QStringLiteral("application/x-php"),
            QStringLiteral("application/x-awk"), QStringLiteral("application/x-m4"),
            QStringLiteral("application/x-gdscript"), QStringLiteral("application/sql") };
        return set;
    }

    // Office documents, page descriptions and books: files made of several kinds of content.
    bool isCompositeDocument(const QString& type)
    {
        static const QSet<QString> exact { QStringLiteral("application/pdf"), QStringLiteral("application/postscript"),
            QStringLiteral("application/rtf"), QStringLiteral("application/msword"),
            QStringLiteral("application/vnd.ms-excel"), QStringLiteral("application/vnd.ms-powerpoint"),
            QStringLiteral("application/epub+zip"), QStringLiteral("application/x-mobipocket-ebook"),
            QStringLiteral("application/vnd.amazon.mobi8-ebook"), QStringLiteral("application/x-abiword"),
            QStringLiteral("application/vnd.visio"), QStringLiteral("application/x-iwork-pages-sffpages"),
            QStringLiteral("application/x-iwork-numbers-sffnumbers"),
            QStringLiteral("application/x-iwork-keynote-sffkey") };
        // The prefixes take in whole families. Those without a final dot match both the plain type
        // and its longer relatives: "application/vnd.ms-excel" also covers
        // "application/vnd.ms-excel.sheet.macroEnabled.12".
        return exact.contains(type) || type.startsWith(QLatin1String("application/vnd.oasis.opendocument."))
            || type.startsWith(QLatin1String("application/vnd.openxmlformats-officedocument."))
            || type.startsWith(QLatin1String("application/vnd.ms-word"))
            || type.startsWith(QLatin1String("application/vnd.ms-excel"))
            || type.startsWith(QLatin1String("application/vnd.ms-powerpoint"));
    }

    // The root is passed with its slash, so that only a complete top-level type matches.
    bool hasRoot(const QStringList& types, QLatin1String root)
    {
        for (const QString& type : types)
            if (type.startsWith(root))
                return true;
        return false;
    }

    bool anyIn(const QStringList& types, const QSet<QString>& set)
    {
        for (const QString& type : types)
            if (set.contains(type))
                return true;
        return false;
    }

    // Maps a type to a category by a chain of tests in which the first hit wins, so their order
    // decides for types with mixed ancestry. SVG descends from XML and thereby from plain text,
    // yet is an image because the "image/" root is tested before "text/". An empty result means
    // the file is left unsorted.
    std::optional<FileCategory> categoryOfType(const QMimeType& type)
    {
        const QString name = type.name();
        if (applicationTypes().contains(name))
            return std::nullopt;
        // A document stored in a zip container is a document: its ancestry describes the
        // container, not what the file is.
        QStringList lineage { name };
        // With its ancestors included, a word-processing file derived from application/zip would
        // stop at the archive test below and never reach the document test.
        if (!isCompositeDocument(name))
            lineage += type.allAncestors();
        // Has to precede the category tests, since a disk image type may have an ancestor that one
        // of them would accept.
        if (anyIn(lineage, diskImageTypes()))
            return std::nullopt;
        if (hasRoot(lineage, QLatin1String("image/")))
            return FileCategory::images;
        if (hasRoot(lineage, QLatin1String("video/")))
            return FileCategory::video;
        if (hasRoot(lineage, QLatin1String("audio/")))
            return FileCategory::audio;
        if (anyIn(lineage, archiveTypes()))
            return FileCategory::archives;
        // The icon name catches script types that the set does not list but the database marks as
        // scripts.
        if (anyIn(lineage, sourceCodeTypes()) || type.genericIconName() == QLatin1String("text-x-script"))
            return FileCategory::code;
        if (hasRoot(lineage, QLatin1String("text/")))
            return FileCategory::documents;
        // Reached by types such as application/pdf, whose lineage is their own name alone and has
        // no "text/" root.
        if (isCompositeDocument(name))
            return FileCategory::documents;
        return std::nullopt;
    }

    // Glob matching in the type database costs microseconds per name, too much for a large
    // Desktop. Every glob but those anchored at the start of a name ("README*", "makefile")
    // matches within the text from the name's first dot on, so names that share that tail share
    // the answer. Names an anchored glob could match are always asked afresh.
    class TypeAnswers
    {
    public:
        // Collects the globs that do not begin with a star into one expression, then works out
        // which ASCII characters can start a match. Afterwards these members are only read; the
        // answers alone keep changing.
        TypeAnswers()
        {
            QStringList anchored;
            // Each pattern is wrapped in a group of its own so that it stays whole when all are
            // joined with "|".
            for (const QMimeType& type : m_database.allMimeTypes())
                for (const QString& pattern : type.globPatterns())
                    if (!pattern.startsWith(QLatin1Char('*')))
                        anchored.append(QStringLiteral("(?:")
                            + QRegularExpression::wildcardToRegularExpression(
                                pattern, QRegularExpression::UnanchoredWildcardConversion)
                            + QLatin1Char(')'));
            m_anyAnchored = !anchored.isEmpty();
            if (m_anyAnchored) {
                // One anchored alternation lets the matcher reject most names at their first character.
                m_anchored.setPattern(QRegularExpression::anchoredPattern(anchored.join(QLatin1Char('|'))));
                // Ignoring case may flag a few names too many, which costs them a fresh lookup; a
                // missed one could be given an answer that belongs to other names.
                m_anchored.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
                m_anchored.optimize();
                // Most names start with a character no anchored glob can start with; a partial
                // match of that character alone tells which ones can.
                for (char16_t c = 0; c < m_startsAnchored.size(); ++c)
                    m_startsAnchored[c]
                        = m_anchored.match(QString(QChar(c)), 0, QRegularExpression::PartialPreferCompleteMatch)
                              .hasPartialMatch()
                        || m_anchored.match(QString(QChar(c))).hasMatch();
            }
        }

        // The answer for a name that passed the extension steps, and whether every name with
        // the same text from its first dot on shares it.
        std::pair<std::optional<FileCategory>, bool> category(const QString& fileName)
        {
            // Here the part before the first dot may decide the type, so the full name is asked
            // and the answer is marked as not shared.
            if (mayBeAnchored(fileName))
                return { ask(fileName), false };
            // Puts "x" in place of the text before the first dot: "report.final.psd" becomes
            // "x.final.psd", and "draft.final.psd" finds the same entry. A dot is present because
            // decide() has already returned for names without an extension.
            const QString shared = QLatin1Char('x') + fileName.mid(fileName.indexOf(QLatin1Char('.')));
            {
                const QMutexLocker lock(&m_mutex);
                // A stored empty optional is a hit too: it records that this tail has no category.
                if (const auto found = m_answers.constFind(shared); found != m_answers.cend())
                    return { *found, true };
            }
            // The invented name may itself match an anchored glob. Its answer would then say
            // nothing about the tail, so the real name is asked and nothing is stored.
            if (mayBeAnchored(shared))
                return { ask(fileName), false };
            // Asked without holding the lock, so a slow lookup does not hold up other threads. Two
            // threads may work out the same tail at once; the second insert then replaces an equal
            // answer.
            const auto answer = ask(shared);
            const QMutexLocker lock(&m_mutex);
            // Bounds the memory used. Dropping all entries costs just time, since each can be
            // worked out again.
            if (m_answers.size() >= 4096)
                m_answers.clear();
            m_answers.insert(shared, answer);
            return { answer, true };
        }

        // Tells whether the whole name matches a glob that does not begin with a star. The table
        // turns away names by an ASCII first character without running the expression; names
        // starting with a character from 128 on always go through it.
        bool mayBeAnchored(const QString& name) const
        {
            if (name.isEmpty() || !m_anyAnchored)
                return false;
            const char16_t first = name.front().unicode();
            if (first < m_startsAnchored.size() && !m_startsAnchored[first])
                return false;
            return m_anchored.match(name).hasMatch();
        }

    private:
        std::optional<FileCategory> ask(const QString& fileName) const
        {
            // MatchExtension goes by the name alone, so the file need not exist and an invented
            // name can be asked about.
            const QMimeType type = m_database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
            // The default type means that no glob matched, so there is nothing to sort by.
            if (!type.isValid() || type.isDefault())
                return std::nullopt;
            return categoryOfType(type);
        }

        QMimeDatabase m_database;
        QRegularExpression m_anchored;
        bool m_anyAnchored = false;
        // Indexed by character code; true when a collected glob can start with that character. The
        // constructor tests for a complete match as well as a partial one, because a one-character
        // glob matches completely and is then not reported as partial.
        std::array<bool, 128> m_startsAnchored {};
        // Guards m_answers, which all threads share through typeAnswers().
        QMutex m_mutex;
        QHash<QString, std::optional<FileCategory>> m_answers;
    };

    // The constructor walks the whole type database, so one instance is built on first call and
    // kept for the process.
    TypeAnswers& typeAnswers()
    {
        static TypeAnswers answers;
        return answers;
    }

    struct Decision {
        // Empty means the file is not sorted, a decision that is cached like any other.
        std::optional<FileCategory> category;
        bool fromExtension = false; // decided from the extension alone, before the type database
        bool shared = false; // every name with the same text from its first dot on has this answer
    };

    // Runs the steps from cheapest to dearest. Answers from the extension can be shared because
    // the last extension lies within the text from the first dot on. A name whose only dot comes
    // first is the exception, as it has no extension at all; Memo keeps such names out of its
    // cache.
    Decision decide(const QString& fileName)
    {
        const QString extension = pathExtension(fileName).toLower();
        if (extension.isEmpty() || leftAlone().contains(extension))
            return { std::nullopt, true, true };
        if (const auto found = explicitExtensions().constFind(extension); found != explicitExtensions().cend())
            return { *found, true, true };
        // The name goes on with its case unchanged; the lowercased extension serves the two
        // lookups above.
        const auto [category, shared] = typeAnswers().category(fileName);
        return { category, false, shared };
    }

} // namespace

const QList<FileCategory>& allCases()
{
    static const QList<FileCategory> list = [] {
        QList<FileCategory> result;
        for (const CaseInfo& info : cases)
            result.append(info.category);
        return result;
    }();
    return list;
}

QString title(FileCategory category)
{
    return QString::fromLatin1(infoOf(category).title);
}

QString rawValue(FileCategory category)
{
    return QString::fromLatin1(infoOf(category).raw);
}

std::optional<FileCategory> fromRawValue(const QString& raw)
{
    for (const CaseInfo& info : cases)
        if (raw == QLatin1String(info.raw))
            return info.category;
    return std::nullopt;
}

// Gives the text after the last dot with its case kept, or nothing when there is no dot, when the
// last dot comes first or when it ends the name: "a.tar.gz" gives "gz", while ".bashrc" and
// "notes." give an empty string.
QString pathExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == fileName.size() - 1)
        return {};
    return fileName.mid(dot + 1);
}

std::optional<FileCategory> category(const QString& fileName)
{
    return decide(fileName).category;
}

std::optional<FileCategory> Memo::category(const QString& fileName)
{
    // A leading dot is no extension: such names share nothing with others of the same tail.
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    // ".psd" has no extension but "a.psd" has, and both would share the tail ".psd". A name
    // without a dot gives -1 and has no tail to look up.
    if (dot <= 0)
        return FileCategories::category(fileName);
    // The tail starts at the first dot, so "a.tar.gz" and "b.tar.gz" share an entry and "a.gz" has
    // another. A view serves the lookup; a string is made when an entry is stored.
    const QStringView tail = QStringView(fileName).mid(dot);
    if (const auto found = m_answers.find(tail); found != m_answers.end()) {
        // The type database's answer does not hold for a name a whole-name pattern may match.
        if (found->second.fromExtension || !typeAnswers().mayBeAnchored(fileName))
            return found->second.category;
        // Worked out afresh and not stored, so the entry stays right for the other names with this
        // tail.
        return FileCategories::category(fileName);
    }
    const Decision decision = decide(fileName);
    // An answer that depends on the whole name is not kept, or later names with the same tail
    // would wrongly receive it.
    if (decision.shared)
        m_answers.emplace(tail.toString(), Answer { decision.category, decision.fromExtension });
    return decision.category;
}

nlohmann::ordered_json toJson(FileCategory category)
{
    // Writes the raw name, which fromJson() looks up again, so changing one in the table would
    // make stored values unreadable.
    return infoOf(category).raw;
}

std::optional<FileCategory> fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_string())
        return std::nullopt;
    return fromRawValue(QString::fromStdString(json.get<std::string>()));
}

} // namespace FileCategories
