#include "RSSFeedImport.h"

#include "RFC822Date.h"
#include "RSSFeedReader.h"
#include "XmlText.h"
#include "platform/ParallelWork.h"
#include "platform/SafeFileRead.h"
#include "platform/UuidText.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include <simdjson.h>

namespace {

// Wide loads may run this far past the last text of the file.
constexpr qsizetype kImportPadding = 16;

constexpr std::size_t kMinPieceBytes = std::size_t(1) << 19;

double itemDate(std::string_view pubDate, double importMoment)
{
    const bool plain = pubDate.find('&') == pubDate.npos && pubDate.find('<') == pubDate.npos;
    const std::optional<double> date
        = plain ? parseRFC822Date(pubDate) : parseRFC822Date(decodeXmlTextToUtf8(pubDate));
    return date.value_or(importMoment);
}

void makePost(BlogPost &post, const RSSItemText &item, const char *readableEnd, double importMoment,
    RandomUuidSource &ids, TextArena &texts)
{
    post.id = ids.next();
    post.title = decodeXmlText(item.title, readableEnd, texts);
    post.description = decodeXmlText(item.description, readableEnd, texts);
    post.content = post.description;
    post.date = itemDate(item.pubDate, importMoment);
    post.permalink = decodeXmlText(item.link, readableEnd, texts);
}

/// The first place at or after `at` where a character starts. Cut there, each side of a document
/// is valid UTF-8 on its own exactly when the whole is.
std::size_t characterStart(std::string_view document, std::size_t at)
{
    while (at < document.size() && (static_cast<unsigned char>(document[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

/// Checks a document for UTF-8 a stretch at a time, just ahead of where it is read, so that the
/// bytes are still in cache when they are scanned.
class Utf8CheckAhead
{
public:
    explicit Utf8CheckAhead(std::string_view document)
        : m_document(document)
    { }

    /// Whether the document is valid up to at least `at` and a stretch beyond.
    bool validBeyond(std::size_t at)
    {
        if (m_valid && at >= m_checked) {
            const std::size_t to = characterStart(m_document, std::min(m_document.size(), at + kStretch));
            m_valid = simdjson::validate_utf8(m_document.data() + m_checked, to - m_checked);
            m_checked = to;
        }
        return m_valid;
    }

    bool validToTheEnd() { return validBeyond(m_document.size()); }

private:
    static constexpr std::size_t kStretch = std::size_t(64) << 10;

    std::string_view m_document;
    std::size_t m_checked = 0;
    bool m_valid = true;
};

/// The posts of a whole document on this thread, or nothing when it is not valid UTF-8. Each post
/// is made as soon as its item is found, while the item's bytes are still in cache, and no list of
/// found items is kept beside them.
std::optional<QList<BlogPost>> postsWhileScanning(
    std::string_view document, const char *readableEnd, double importMoment)
{
    Utf8CheckAhead utf8(document);
    RSSItemScanner scanner(document);
    RandomUuidSource ids;
    TextArena texts;
    QList<BlogPost> posts;
    // A first guess, then room for the rest at the item size seen so far: the list grows about
    // once, neither doubling again and again nor holding much room it never uses.
    posts.reserve(static_cast<qsizetype>(document.size() / 1024));
    RSSItemText item;
    while (utf8.validBeyond(scanner.scanned()) && scanner.next(item)) {
        if (posts.size() == posts.capacity()) {
            const double bytesPerItem
                = double(scanner.scanned()) / double(std::max<qsizetype>(posts.size(), 1));
            const double itemsLeft = double(document.size() - scanner.scanned()) / bytesPerItem;
            // Moved, not copied as QList::reserve would: a copy touches every text's count.
            QList<BlogPost> grown;
            grown.reserve(posts.size() + 1 + static_cast<qsizetype>(itemsLeft * 1.0625));
            std::move(posts.begin(), posts.end(), std::back_inserter(grown));
            posts = std::move(grown);
        }
        makePost(posts.emplace_back(), item, readableEnd, importMoment, ids, texts);
    }
    if (!utf8.validToTheEnd())
        return std::nullopt;
    return posts;
}

/// Where an item's texts lie in a document under 4 GiB, in half the room of RSSItemText: a feed
/// of tiny items has as many of these as posts.
struct ItemPlaces
{
    std::array<std::uint32_t, 4> offset {};
    std::array<std::uint32_t, 4> length {};

    ItemPlaces(const RSSItemText &item, const char *base)
    {
        const std::array<std::string_view, 4> texts
            = { item.title, item.link, item.description, item.pubDate };
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (!texts[i].empty()) {
                offset[i] = static_cast<std::uint32_t>(texts[i].data() - base);
                length[i] = static_cast<std::uint32_t>(texts[i].size());
            }
        }
    }

    [[nodiscard]] RSSItemText texts(const char *base) const
    {
        const auto text = [&](std::size_t i) { return std::string_view(base + offset[i], length[i]); };
        return { text(0), text(1), text(2), text(3) };
    }
};

/// One part of a document, checked and scanned on a thread of its own: it holds the items whose
/// "<item>" starts inside it, found as though the search arrived at its first byte.
struct Piece
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool utf8 = true;
    std::size_t firstOpening = std::string_view::npos;
    bool searched = false; // whether an item was read, so the search moved on
    std::size_t searchedTo = 0;
    std::vector<ItemPlaces> items;
    qsizetype firstPost = 0;

    void scan(std::string_view document, std::size_t from)
    {
        items.clear();
        RSSItemScanner scanner(document, from);
        firstOpening = scanner.nextOpening();
        searched = false;
        RSSItemText item;
        while (scanner.nextOpening() < end) {
            searched = true;
            if (!scanner.next(item))
                break;
            items.emplace_back(item, document.data());
        }
        searchedTo = scanner.scanned();
    }
};

std::optional<QList<BlogPost>> postsInPieces(
    std::string_view document, const char *readableEnd, double importMoment, std::size_t count)
{
    std::vector<Piece> pieces(count);
    for (std::size_t k = 1; k < count; ++k) {
        // The first piece starts at the start, whatever byte is there.
        const std::size_t cut
            = characterStart(document, std::max(pieces[k - 1].begin, document.size() / count * k));
        pieces[k].begin = cut;
        pieces[k - 1].end = cut;
    }
    pieces.back().end = document.size();

    runInParallel(count, [&](std::size_t k) {
        Piece &piece = pieces[k];
        piece.utf8 = simdjson::validate_utf8(document.data() + piece.begin, piece.end - piece.begin);
        if (piece.utf8)
            piece.scan(document, piece.begin);
    });
    if (!std::all_of(pieces.begin(), pieces.end(), [](const Piece &piece) { return piece.utf8; }))
        return std::nullopt;

    // Where a previous piece's last item runs past the next piece's first "<item>", that piece
    // guessed wrong where the search arrives and is scanned again from there. Items never nest
    // across pieces in real feeds, so this is rare, and each piece is scanned at most twice.
    std::size_t search = 0;
    qsizetype total = 0;
    for (Piece &piece : pieces) {
        if (search > piece.begin && piece.firstOpening < search)
            piece.scan(document, search);
        if (piece.searched)
            search = piece.searchedTo;
        piece.firstPost = total;
        total += static_cast<qsizetype>(piece.items.size());
    }

    QList<BlogPost> posts(total);
    BlogPost *const storage = posts.data();
    runInParallel(count, [&](std::size_t k) {
        RandomUuidSource ids;
        TextArena texts;
        const Piece &piece = pieces[k];
        BlogPost *post = storage + piece.firstPost;
        for (const ItemPlaces &places : piece.items)
            makePost(*post++, places.texts(document.data()), readableEnd, importMoment, ids, texts);
    });
    return posts;
}

} // namespace

std::optional<QList<BlogPost>> readRSSPosts(
    std::string_view document, const char *readableEnd, double importMoment, std::size_t pieces)
{
    if (pieces == 0)
        pieces = parallelParts(document.size(), kMinPieceBytes);
    if (pieces <= 1 || document.size() >= std::numeric_limits<std::uint32_t>::max())
        return postsWhileScanning(document, readableEnd, importMoment);
    return postsInPieces(
        document, readableEnd, importMoment, std::min(pieces, std::max<std::size_t>(document.size(), 1)));
}

QList<BlogPost> postsFromRSS(std::string_view document, double importMoment)
{
    return readRSSPosts(document, document.data() + document.size(), importMoment, 1)
        .value_or(QList<BlogPost> {});
}

RSSFeedImport readRSSFeedFile(const QString &path, double importMoment)
{
    RSSFeedImport result;
    const FileContents file = readFileSafely(path, kImportPadding);
    if (file.status == FileContents::Status::Missing) {
        result.failure = file.error.isEmpty()
            ? QCoreApplication::translate("RSSFeedImport", "No such file or directory")
            : file.error;
        return result;
    }
    if (file.status != FileContents::Status::Read) {
        result.failure = file.error;
        return result;
    }
    const std::string_view document(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size()));
    std::optional<QList<BlogPost>> posts
        = readRSSPosts(document, document.data() + document.size() + kImportPadding, importMoment);
    if (!posts) {
        result.failure = QCoreApplication::translate("RSSFeedImport", "The file is not UTF-8 text");
        return result;
    }
    result.readable = true;
    result.posts = std::move(*posts);
    return result;
}
