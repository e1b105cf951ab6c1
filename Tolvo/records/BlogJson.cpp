#include "BlogJson.h"

#include "platform/JsonWriter.h"
#include "platform/ParallelWork.h"
#include "platform/StrictJsonReader.h"
#include "platform/TextArena.h"
#include "platform/UuidText.h"

#include <algorithm>
#include <cstring>
#include <iterator>

static_assert(kJsonPadding >= StrictJsonReader::kPadding);

namespace {

constexpr qsizetype kPrefetchDistance = 4;
// Members of a post sit inside the root array and the post; of the settings, inside the root.
constexpr int kPostMemberDepth = 3;
constexpr int kSettingsMemberDepth = 2;

enum PostMember : unsigned {
    HasId = 1 << 0,
    HasTitle = 1 << 1,
    HasContent = 1 << 2,
    HasDate = 1 << 3,
    HasDescription = 1 << 4,
    HasPermalink = 1 << 5,
    HasAllPostMembers = (1 << 6) - 1,
};

enum SettingsMember : unsigned {
    HasSettingsTitle = 1 << 0,
    HasLink = 1 << 1,
    HasSettingsDescription = 1 << 2,
    HasAllSettingsMembers = (1 << 3) - 1,
};

bool readId(StrictJsonReader &reader, QUuid &into)
{
    // Ids are written as plain text; any other string is decoded first.
    std::optional<QUuid> id;
    if (const auto plain = reader.readPlainString()) {
        id = parseUuidText(*plain);
    } else {
        QString text;
        if (!reader.readString(text))
            return false;
        id = parseUuidText(text);
    }
    if (!id)
        return false;
    into = *id;
    return true;
}

bool readDate(StrictJsonReader &reader, double &into)
{
    const std::optional<double> date = reader.readNumber();
    if (!date)
        return false;
    into = *date;
    return true;
}

// Imported posts hold their description twice; one shared copy halves their memory.
void shareTexts(BlogPost &post)
{
    if (post.content.constData() != post.description.constData() && post.content == post.description)
        post.content = post.description;
}

bool rewound(StrictJsonReader &reader, const char *start)
{
    reader.rewind(start);
    return false;
}

/// A post in the form encodePosts() writes, whose keys need no reading; false, having read
/// nothing, for any other form, and when a value is invalid (which reading it again finds).
bool readWrittenPost(StrictJsonReader &reader, BlogPost &post, TextArena &texts)
{
    const char *const start = reader.position();
    if (!reader.skipExactly(R"({"id":)") || !readId(reader, post.id) || !reader.skipExactly(R"(,"title":)")
        || !reader.readString(post.title, &texts) || !reader.skipExactly(R"(,"content":)"))
        return rewound(reader, start);
    const char *const content = reader.position();
    if (!reader.readString(post.content, &texts))
        return rewound(reader, start);
    const std::string_view contentJson(content, std::size_t(reader.position() - content));
    if (!reader.skipExactly(R"(,"date":)") || !readDate(reader, post.date)
        || !reader.skipExactly(R"(,"description":)"))
        return rewound(reader, start);
    // The same JSON text is the same text: shared, neither decoded nor stored again.
    if (reader.skipExactly(contentJson))
        post.description = post.content;
    else if (!reader.readString(post.description, &texts))
        return rewound(reader, start);
    if (!reader.skipExactly(R"(,"permalink":)") || !reader.readString(post.permalink, &texts)
        || !reader.skipExactly("}"))
        return rewound(reader, start);
    return true;
}

/// A post's texts are stored in `texts`, shared with the posts read before it.
bool readPost(StrictJsonReader &reader, BlogPost &post, TextArena &texts)
{
    if (readWrittenPost(reader, post, texts)) {
        shareTexts(post);
        return true;
    }

    if (!reader.enterObject())
        return false;

    unsigned seen = 0;
    std::string_view key;
    while (reader.nextMember(key)) {
        bool ok;
        if (key == "id") {
            ok = readId(reader, post.id);
            seen |= HasId;
        } else if (key == "title") {
            ok = reader.readString(post.title, &texts);
            seen |= HasTitle;
        } else if (key == "content") {
            ok = reader.readString(post.content, &texts);
            seen |= HasContent;
        } else if (key == "date") {
            ok = readDate(reader, post.date);
            seen |= HasDate;
        } else if (key == "description") {
            ok = reader.readString(post.description, &texts);
            seen |= HasDescription;
        } else if (key == "permalink") {
            ok = reader.readString(post.permalink, &texts);
            seen |= HasPermalink;
        } else {
            ok = reader.checkValue(kPostMemberDepth);
        }
        if (!ok)
            return false;
    }
    if (reader.failed() || seen != HasAllPostMembers)
        return false;
    shareTexts(post);
    return true;
}

} // namespace

namespace {

// Below this many posts per part, starting a thread costs more than it saves.
constexpr std::size_t kMinPartPosts = 2048;

/// posts[from, to) as the stored form's members, each but the very first preceded by its comma,
/// with the array's "[" before them when `from` is 0 and its "]" after them at the end.
std::optional<QByteArray> encodePart(const QList<BlogPost> &posts, qsizetype from, qsizetype to)
{
    qsizetype estimate = 2;
    for (qsizetype i = from; i < to; ++i) {
        const BlogPost &post = posts[i];
        estimate += 140 + post.title.size() + post.content.size() + post.description.size() + post.permalink.size();
    }

    JsonWriter writer;
    char *out = writer.reserve(estimate);
    if (from == 0)
        out = JsonWriter::literal(out, "[");
    for (qsizetype i = from; i < to; ++i) {
        const BlogPost &post = posts[i];
        // Texts edited since loading live in allocations of their own; fetching a later post's
        // texts ahead hides the memory latency that otherwise dominates encoding a large list.
        if (i + kPrefetchDistance < to) {
            const BlogPost &ahead = posts[i + kPrefetchDistance];
            for (const QString *text : {&ahead.title, &ahead.content, &ahead.description, &ahead.permalink})
                __builtin_prefetch(text->constData());
        }
        const qsizetype worst = 128 + JsonWriter::kMaxNumberBytes + JsonWriter::maxStringBytes(post.title.size())
            + JsonWriter::maxStringBytes(post.content.size()) + JsonWriter::maxStringBytes(post.description.size())
            + JsonWriter::maxStringBytes(post.permalink.size());
        writer.commit(out);
        out = writer.reserve(worst);
        if (i != 0)
            *out++ = ',';
        out = JsonWriter::literal(out, R"({"id":")");
        out = writeUuidText(out, post.id);
        out = JsonWriter::literal(out, R"(","title":)");
        out = JsonWriter::string(out, post.title);
        out = JsonWriter::literal(out, R"(,"content":)");
        out = JsonWriter::string(out, post.content);
        out = JsonWriter::literal(out, R"(,"date":)");
        out = JsonWriter::number(out, post.date);
        if (!out)
            return std::nullopt;
        out = JsonWriter::literal(out, R"(,"description":)");
        out = JsonWriter::string(out, post.description);
        out = JsonWriter::literal(out, R"(,"permalink":)");
        out = JsonWriter::string(out, post.permalink);
        *out++ = '}';
    }
    if (to == posts.size()) {
        writer.commit(out);
        out = writer.reserve(1);
        *out++ = ']';
    }
    writer.commit(out);
    return writer.take();
}

} // namespace

std::optional<std::vector<QByteArray>> encodePostsInParts(const QList<BlogPost> &posts, std::size_t parts)
{
    if (parts == 0)
        parts = parallelParts(static_cast<std::size_t>(posts.size()), kMinPartPosts);
    parts = std::clamp<std::size_t>(parts, 1, std::max<qsizetype>(posts.size(), 1));
    std::vector<std::optional<QByteArray>> encoded(parts);
    runInParallel(parts, [&](std::size_t k) {
        const auto from = qsizetype(std::size_t(posts.size()) * k / parts);
        const auto to = qsizetype(std::size_t(posts.size()) * (k + 1) / parts);
        encoded[k] = encodePart(posts, from, to);
    });
    std::vector<QByteArray> result;
    result.reserve(parts);
    for (std::optional<QByteArray> &part : encoded) {
        if (!part)
            return std::nullopt;
        result.push_back(std::move(*part));
    }
    return result;
}

std::optional<QByteArray> encodePosts(const QList<BlogPost> &posts)
{
    std::optional<std::vector<QByteArray>> parts = encodePostsInParts(posts, 1);
    if (!parts)
        return std::nullopt;
    return std::move(parts->front());
}

namespace {

// Below this many bytes per piece, starting a thread costs more than it saves.
constexpr qsizetype kMinLoadPieceBytes = 512 * 1024;

/// The posts of the root array from one element's start up to the first element starting at or
/// after `limit`. Pieces read at once guess where their first element starts; one whose guess is
/// wrong is read again from where the reading before it really arrived.
struct PostsPiece
{
    enum class Stop { AtLimit, Closed, Failed };

    explicit PostsPiece(const char *guess)
        : begin(guess)
    {
    }

    const char *begin;
    const char *limit = nullptr;
    QList<BlogPost> posts;
    TextArena texts;
    Stop stop = Stop::Failed;
    /// The start of the element after the last one read; after "]" when closed.
    const char *next = nullptr;

    void read(const StrictJsonReader &document, const char *from)
    {
        StrictJsonReader reader = document.continuedAt(from);
        posts.clear();
        while (reader.position() < limit) {
            const char *const start = reader.position();
            if (!readPost(reader, posts.emplaceBack(), texts)) {
                stop = Stop::Failed;
                return;
            }
            // Posts run much alike in size: the first tells about how many the rest of the
            // piece holds, and room for them all spares the copies of a list that grows.
            if (posts.size() == 1)
                posts.reserve(1 + (limit - reader.position()) * 9 / 8 / (reader.position() - start));
            if (!reader.nextElement()) {
                stop = reader.failed() ? Stop::Failed : Stop::Closed;
                next = reader.position();
                return;
            }
        }
        stop = Stop::AtLimit;
        next = reader.position();
    }
};

/// Where a guess for the piece from `from` on starts: the next object after a comma, which in the
/// written form is the next post.
const char *pieceStart(const char *from, const char *end)
{
    for (const char *p = from; p + 1 < end; ++p) {
        p = static_cast<const char *>(std::memchr(p, '{', std::size_t(end - p - 1)));
        if (!p)
            return end;
        if (p[1] == '"' && p[-1] == ',')
            return p;
    }
    return end;
}

} // namespace

std::optional<QList<BlogPost>> decodePosts(const QByteArray &json, std::size_t pieceCount)
{
    StrictJsonReader document(json);
    if (!document.enterArray())
        return std::nullopt;
    if (!document.nextElement())
        return document.atEnd() ? std::optional(QList<BlogPost> {}) : std::nullopt;
    const char *const first = document.position();
    const char *const end = document.end();

    if (pieceCount == 0)
        pieceCount = parallelParts(std::size_t(end - first), kMinLoadPieceBytes);
    std::vector<PostsPiece> pieces;
    pieces.reserve(pieceCount);
    pieces.emplace_back(first);
    for (std::size_t k = 1; k < pieceCount; ++k) {
        const char *const begin = pieceStart(std::max(pieces.back().begin + 1, first + (end - first) * qsizetype(k)
                                                                                  / qsizetype(pieceCount)), end);
        if (begin == end)
            break;
        pieces.back().limit = begin;
        pieces.emplace_back(begin);
    }
    pieces.back().limit = end;

    runInParallel(pieces.size(), [&](std::size_t k) { pieces[k].read(document, pieces[k].begin); });

    // In order, each piece must start where the one before it stopped; only for a guess that
    // fell inside a post (never in the written form) is a piece read twice.
    const char *at = first;
    qsizetype total = 0;
    std::size_t read = 0;
    for (PostsPiece &piece : pieces) {
        if (at != piece.begin)
            piece.read(document, at);
        ++read;
        total += piece.posts.size();
        if (piece.stop == PostsPiece::Stop::Failed)
            return std::nullopt;
        if (piece.stop == PostsPiece::Stop::Closed) {
            if (!document.continuedAt(piece.next).atEnd())
                return std::nullopt;
            break;
        }
        at = piece.next;
    }
    if (pieces[read - 1].stop != PostsPiece::Stop::Closed)
        return std::nullopt;

    if (read == 1) {
        QList<BlogPost> &posts = pieces.front().posts;
        // A first post much shorter than the others leaves too much room.
        if (posts.capacity() > 2 * posts.size())
            posts.squeeze();
        return std::move(posts);
    }
    QList<BlogPost> posts;
    posts.reserve(total);
    for (std::size_t k = 0; k < read; ++k)
        std::move(pieces[k].posts.begin(), pieces[k].posts.end(), std::back_inserter(posts));
    return posts;
}

QByteArray encodeSettings(const RSSSettings &settings)
{
    JsonWriter writer;
    char *out = writer.reserve(64 + JsonWriter::maxStringBytes(settings.title.size())
                               + JsonWriter::maxStringBytes(settings.link.size())
                               + JsonWriter::maxStringBytes(settings.description.size()));
    out = JsonWriter::literal(out, R"({"title":)");
    out = JsonWriter::string(out, settings.title);
    out = JsonWriter::literal(out, R"(,"link":)");
    out = JsonWriter::string(out, settings.link);
    out = JsonWriter::literal(out, R"(,"description":)");
    out = JsonWriter::string(out, settings.description);
    *out++ = '}';
    writer.commit(out);
    return writer.take();
}

std::optional<RSSSettings> decodeSettings(const QByteArray &json)
{
    StrictJsonReader reader(json);
    if (!reader.enterObject())
        return std::nullopt;

    RSSSettings settings;
    unsigned seen = 0;
    std::string_view key;
    while (reader.nextMember(key)) {
        bool ok;
        if (key == "title") {
            ok = reader.readString(settings.title);
            seen |= HasSettingsTitle;
        } else if (key == "link") {
            ok = reader.readString(settings.link);
            seen |= HasLink;
        } else if (key == "description") {
            ok = reader.readString(settings.description);
            seen |= HasSettingsDescription;
        } else {
            ok = reader.checkValue(kSettingsMemberDepth);
        }
        if (!ok)
            return std::nullopt;
    }
    if (seen != HasAllSettingsMembers || !reader.atEnd())
        return std::nullopt;
    return settings;
}
