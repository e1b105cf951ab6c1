#include "BlogJson.h"

#include "platform/JsonWriter.h"
#include "platform/UuidText.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

using simdjson::dom::element;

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

bool readText(element value, std::string_view &into)
{
    return !value.get_string().get(into);
}

QString toText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool readText(element value, QString &into)
{
    std::string_view text;
    if (!readText(value, text))
        return false;
    into = toText(text);
    return true;
}

bool readId(element value, QUuid &into)
{
    std::string_view text;
    if (value.get_string().get(text))
        return false;
    const std::optional<QUuid> id = parseUuidText(text);
    if (!id)
        return false;
    into = *id;
    return true;
}

/// An integer becomes the nearest double, as does any other number.
bool readDate(element value, double &into)
{
    return !value.get_double().get(into);
}

/// The content of the post read before, as text in the file and as read; none before the first.
struct PreviousContent
{
    std::optional<std::string_view> text;
    QString content;
};

bool readPost(element value, BlogPost &post, PreviousContent &previous)
{
    simdjson::dom::object object;
    if (value.get_object().get(object))
        return false;
    // The texts stay in the parser's buffer until every member is read: equal ones are found
    // before any is converted.
    std::string_view title;
    std::string_view content;
    std::string_view description;
    std::string_view permalink;
    unsigned seen = 0;
    for (const simdjson::dom::key_value_pair member : object) {
        bool ok = true;
        if (member.key == "id") {
            ok = readId(member.value, post.id);
            seen |= HasId;
        } else if (member.key == "title") {
            ok = readText(member.value, title);
            seen |= HasTitle;
        } else if (member.key == "content") {
            ok = readText(member.value, content);
            seen |= HasContent;
        } else if (member.key == "date") {
            ok = readDate(member.value, post.date);
            seen |= HasDate;
        } else if (member.key == "description") {
            ok = readText(member.value, description);
            seen |= HasDescription;
        } else if (member.key == "permalink") {
            ok = readText(member.value, permalink);
            seen |= HasPermalink;
        }
        if (!ok)
            return false;
    }
    if (seen != HasAllPostMembers)
        return false;
    post.title = toText(title);
    post.description = toText(description);
    post.permalink = toText(permalink);
    // Imported posts hold their description as their content too, and posts written here all
    // hold the same one (a single space): one copy serves them all, not one text per post
    // (10,000 allocations and 3 % of the memory fewer for 10,000 posts written here).
    if (content == description)
        post.content = post.description;
    else if (content == previous.text)
        post.content = previous.content;
    else
        post.content = toText(content);
    previous = { content, post.content };
    return true;
}

/// Writes the posts' array; with a sink, hands the bytes on after every post that fills a piece
/// and writes on in the same room. False once the sink refused a piece, or at a date JSON cannot
/// hold.
bool writePostsArray(JsonWriter &writer, const QList<BlogPost> &posts, const FileSink *sink)
{
    const auto handOn = [&](bool last) {
        if (!sink || (writer.written().size() < kFilePieceBytes && !last))
            return true;
        const bool kept = (*sink)(writer.written());
        writer.restart();
        return kept;
    };
    char *out = writer.reserve(1);
    *out++ = '[';
    for (qsizetype i = 0; i < posts.size(); ++i) {
        const BlogPost &post = posts[i];
        const qsizetype worst = 128 + JsonWriter::kMaxNumberBytes
            + JsonWriter::maxStringBytes(post.title.size()) + JsonWriter::maxStringBytes(post.content.size())
            + JsonWriter::maxStringBytes(post.description.size())
            + JsonWriter::maxStringBytes(post.permalink.size());
        writer.commit(out);
        if (!handOn(false))
            return false;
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
            return false;
        out = JsonWriter::literal(out, R"(,"description":)");
        out = JsonWriter::string(out, post.description);
        out = JsonWriter::literal(out, R"(,"permalink":)");
        out = JsonWriter::string(out, post.permalink);
        *out++ = '}';
    }
    writer.commit(out);
    out = writer.reserve(1);
    *out++ = ']';
    writer.commit(out);
    return handOn(true);
}

} // namespace

bool postsStorable(const QList<BlogPost> &posts)
{
    return std::all_of(
        posts.cbegin(), posts.cend(), [](const BlogPost &post) { return std::isfinite(post.date); });
}

std::optional<QByteArray> encodePosts(const QList<BlogPost> &posts)
{
    qsizetype estimate = 2;
    for (const BlogPost &post : posts)
        estimate += 140 + post.title.size() + post.content.size() + post.description.size()
            + post.permalink.size();
    JsonWriter writer;
    (void)writer.reserve(estimate);
    if (!writePostsArray(writer, posts, nullptr))
        return std::nullopt;
    return writer.take();
}

bool writePosts(const QList<BlogPost> &posts, const FileSink &sink)
{
    JsonWriter writer;
    // A piece and room for the post that fills it, so an ordinary post never grows the buffer.
    (void)writer.reserve(kFilePieceBytes + kFilePieceBytes / 8);
    return writePostsArray(writer, posts, &sink);
}

std::optional<QList<BlogPost>> decodePosts(const QByteArray &json)
{
    simdjson::dom::parser parser;
    simdjson::dom::array array;
    if (parser.parse(json.constData(), std::size_t(json.size())).get_array().get(array))
        return std::nullopt;
    QList<BlogPost> posts;
    posts.reserve(qsizetype(array.size()));
    PreviousContent previous;
    for (const element value : array) {
        if (!readPost(value, posts.emplaceBack(), previous))
            return std::nullopt;
    }
    return posts;
}

QByteArray encodeSettings(const RSSSettings &settings)
{
    JsonWriter writer;
    char *out = writer.reserve(96 + JsonWriter::maxStringBytes(settings.title.size())
        + JsonWriter::maxStringBytes(settings.link.size())
        + JsonWriter::maxStringBytes(settings.description.size())
        + JsonWriter::maxStringBytes(settings.feedURL.size())
        + JsonWriter::maxStringBytes(settings.publishTarget.size()));
    out = JsonWriter::literal(out, R"({"title":)");
    out = JsonWriter::string(out, settings.title);
    out = JsonWriter::literal(out, R"(,"link":)");
    out = JsonWriter::string(out, settings.link);
    out = JsonWriter::literal(out, R"(,"description":)");
    out = JsonWriter::string(out, settings.description);
    // Left out when not set, so a blog that never sets it keeps the three-member file.
    if (!settings.feedURL.isEmpty()) {
        out = JsonWriter::literal(out, R"(,"feedURL":)");
        out = JsonWriter::string(out, settings.feedURL);
    }
    // Written only when set, so a file without publishing reads as it did before there was any.
    if (!settings.publishTarget.isEmpty()) {
        out = JsonWriter::literal(out, R"(,"publishTarget":)");
        out = JsonWriter::string(out, settings.publishTarget);
    }
    if (settings.autoPublish)
        out = JsonWriter::literal(out, R"(,"autoPublish":true)");
    *out++ = '}';
    writer.commit(out);
    return writer.take();
}

std::optional<RSSSettings> decodeSettings(const QByteArray &json)
{
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    if (parser.parse(json.constData(), std::size_t(json.size())).get_object().get(object))
        return std::nullopt;
    RSSSettings settings;
    unsigned seen = 0;
    for (const simdjson::dom::key_value_pair member : object) {
        bool ok = true;
        if (member.key == "title") {
            ok = readText(member.value, settings.title);
            seen |= HasSettingsTitle;
        } else if (member.key == "link") {
            ok = readText(member.value, settings.link);
            seen |= HasLink;
        } else if (member.key == "description") {
            ok = readText(member.value, settings.description);
            seen |= HasSettingsDescription;
        } else if (member.key == "feedURL") {
            ok = readText(member.value, settings.feedURL); // may be absent, never another type
        } else if (member.key == "publishTarget") {
            ok = readText(member.value, settings.publishTarget);
        } else if (member.key == "autoPublish") {
            ok = !member.value.get_bool().get(settings.autoPublish);
        }
        if (!ok)
            return std::nullopt;
    }
    if (seen != HasAllSettingsMembers)
        return std::nullopt;
    return settings;
}
