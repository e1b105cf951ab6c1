#include "BlogJson.h"

#include "platform/JsonWriter.h"
#include "platform/ParallelWork.h"
#include "platform/Utf8Decoder.h"
#include "platform/UuidText.h"

#include <simdjson.h>

#include <algorithm>

static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);

namespace {

constexpr qsizetype kPrefetchDistance = 4;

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

bool readString(simdjson::dom::element value, QString &into)
{
    std::string_view text;
    if (value.get_string().get(text))
        return false;
    // Posts written in the editor all carry a content of one space: share one copy of it.
    static const QString singleSpace = QStringLiteral(" ");
    into = text == " " ? singleSpace : decodeValidatedUtf8(text);
    return true;
}

simdjson::error_code parse(simdjson::dom::parser &parser, const QByteArray &json, simdjson::dom::element &root)
{
    const bool padded = size_t(json.capacity() - json.size()) >= simdjson::SIMDJSON_PADDING;
    return parser.parse(json.constData(), static_cast<size_t>(json.size()), !padded).get(root);
}

std::optional<BlogPost> readPost(simdjson::dom::element element)
{
    simdjson::dom::object object;
    if (element.get_object().get(object))
        return std::nullopt;

    BlogPost post;
    unsigned seen = 0;
    for (const auto field : object) {
        const std::string_view key = field.key;
        bool ok = true;
        if (key == "id") {
            std::string_view text;
            std::optional<QUuid> id;
            ok = !field.value.get_string().get(text) && (id = parseUuidText(text));
            if (ok)
                post.id = *id;
            seen |= HasId;
        } else if (key == "title") {
            ok = readString(field.value, post.title);
            seen |= HasTitle;
        } else if (key == "content") {
            ok = readString(field.value, post.content);
            seen |= HasContent;
        } else if (key == "date") {
            ok = !field.value.get_double().get(post.date);
            seen |= HasDate;
        } else if (key == "description") {
            ok = readString(field.value, post.description);
            seen |= HasDescription;
        } else if (key == "permalink") {
            ok = readString(field.value, post.permalink);
            seen |= HasPermalink;
        }
        if (!ok)
            return std::nullopt;
    }
    if (seen != HasAllPostMembers)
        return std::nullopt;
    // Imported posts hold their description twice; one shared copy halves their memory.
    if (post.content == post.description)
        post.content = post.description;
    return post;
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
        // Each text lives in its own allocation; fetching a later post's texts ahead hides the
        // memory latency that otherwise dominates encoding a large list.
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

std::optional<QList<BlogPost>> decodePosts(const QByteArray &json)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parse(parser, json, root))
        return std::nullopt;
    simdjson::dom::array array;
    if (root.get_array().get(array))
        return std::nullopt;

    QList<BlogPost> posts;
    posts.reserve(static_cast<qsizetype>(array.size()));
    for (const auto element : array) {
        auto post = readPost(element);
        if (!post)
            return std::nullopt;
        posts.append(std::move(*post));
    }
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
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parse(parser, json, root))
        return std::nullopt;
    simdjson::dom::object object;
    if (root.get_object().get(object))
        return std::nullopt;

    RSSSettings settings;
    unsigned seen = 0;
    for (const auto field : object) {
        const std::string_view key = field.key;
        bool ok = true;
        if (key == "title") {
            ok = readString(field.value, settings.title);
            seen |= HasSettingsTitle;
        } else if (key == "link") {
            ok = readString(field.value, settings.link);
            seen |= HasLink;
        } else if (key == "description") {
            ok = readString(field.value, settings.description);
            seen |= HasSettingsDescription;
        }
        if (!ok)
            return std::nullopt;
    }
    if (seen != HasAllSettingsMembers)
        return std::nullopt;
    return settings;
}
