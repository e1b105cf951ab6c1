#include "BlogJson.h"

#include "platform/JsonWriter.h"
#include "platform/UuidText.h"

#include <simdjson.h>

static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);

namespace {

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

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool readString(simdjson::dom::element value, QString &into)
{
    std::string_view text;
    if (value.get_string().get(text))
        return false;
    into = toQString(text);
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
    return post;
}

} // namespace

std::optional<QByteArray> encodePosts(const QList<BlogPost> &posts)
{
    // The member names, braces, quotes, id and date take about 130 bytes a post.
    // Room for the longest text at its worst escaping keeps the buffer from ever being regrown.
    qsizetype estimate = 2;
    qsizetype longest = 0;
    for (const BlogPost &post : posts) {
        for (const QString *text : {&post.title, &post.content, &post.description, &post.permalink}) {
            estimate += text->size();
            longest = std::max(longest, text->size());
        }
        estimate += 140;
    }
    estimate += estimate / 8 + longest * 6;

    JsonWriter writer;
    writer.reserve(estimate);
    writer.raw('[');
    bool first = true;
    for (const BlogPost &post : posts) {
        if (!first)
            writer.raw(',');
        first = false;
        char id[kUuidTextLength];
        writeUuidText(id, post.id);
        writer.raw(R"({"id":")");
        writer.raw(std::string_view(id, kUuidTextLength));
        writer.raw(R"(","title":)");
        writer.string(post.title);
        writer.raw(R"(,"content":)");
        writer.string(post.content);
        writer.raw(R"(,"date":)");
        if (!writer.number(post.date))
            return std::nullopt;
        writer.raw(R"(,"description":)");
        writer.string(post.description);
        writer.raw(R"(,"permalink":)");
        writer.string(post.permalink);
        writer.raw('}');
    }
    writer.raw(']');
    return writer.take();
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
    writer.raw(R"({"title":)");
    writer.string(settings.title);
    writer.raw(R"(,"link":)");
    writer.string(settings.link);
    writer.raw(R"(,"description":)");
    writer.string(settings.description);
    writer.raw('}');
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
