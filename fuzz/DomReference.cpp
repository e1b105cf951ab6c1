/*
 * Decodes posts and settings by parsing the whole JSON text into a simdjson tree and then walking
 * its objects member by member. Each known member is converted by type and sets a bit in a mask,
 * and a record counts only once its mask is full. The first error gives nullopt, never a partial
 * result. Members with other names are skipped whatever their type.
 */
#include "DomReference.h"

#include "platform/Utf8Decoder.h"
#include "platform/UuidText.h"

#include <simdjson.h>

#include <string_view>

namespace {

// One bit per required member, with the All value as their sum: a new required member needs its
// own bit and a larger All value.
enum PostMember : unsigned { Id = 1, Title = 2, Content = 4, Date = 8, Description = 16, Permalink = 32, AllPost = 63 };
enum SettingsMember : unsigned { SettingsTitle = 1, Link = 2, SettingsDescription = 4, AllSettings = 7 };

// Fails on anything but a JSON string, null included, and then leaves the target as it was.
bool readString(simdjson::dom::element value, QString &into)
{
    std::string_view text;
    if (value.get_string().get(text))
        return false;
    into = decodeValidatedUtf8(text);
    return true;
}

simdjson::error_code parse(simdjson::dom::parser &parser, const QByteArray &json, simdjson::dom::element &root)
{
    // Always a padded copy: the reference does not depend on the caller's capacity.
    return parser.parse(json.constData(), static_cast<std::size_t>(json.size()), true).get(root);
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
            // simdjson's error code is zero on success, hence the negation; the UUID is parsed
            // only if the value was a string.
            ok = !field.value.get_string().get(text) && (id = parseUuidText(text));
            if (ok)
                post.id = *id;
            seen |= Id;
        } else if (key == "title") {
            ok = readString(field.value, post.title);
            seen |= Title;
        } else if (key == "content") {
            ok = readString(field.value, post.content);
            seen |= Content;
        } else if (key == "date") {
            // get_double also takes integers, so a date written as 700000000 is accepted.
            ok = !field.value.get_double().get(post.date);
            seen |= Date;
        } else if (key == "description") {
            ok = readString(field.value, post.description);
            seen |= Description;
        } else if (key == "permalink") {
            ok = readString(field.value, post.permalink);
            seen |= Permalink;
        }
        if (!ok)
            return std::nullopt;
    }
    // A repeated member sets the same bit again and its last value stays, while a missing one
    // leaves a gap: without permalink the mask is 31, not 63.
    if (seen != AllPost)
        return std::nullopt;
    return post;
}

} // namespace

namespace DomReference {

std::optional<QList<BlogPost>> decodePosts(const QByteArray &json)
{
    // The parser owns the memory that root and its strings point into, so it must outlive the
    // walk.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::dom::array array;
    if (parse(parser, json, root) || root.get_array().get(array))
        return std::nullopt;
    QList<BlogPost> posts;
    for (const auto element : array) {
        auto post = readPost(element);
        // One bad post rejects the whole list, whereas an empty array gives an empty list.
        if (!post)
            return std::nullopt;
        posts.append(std::move(*post));
    }
    return posts;
}

std::optional<RSSSettings> decodeSettings(const QByteArray &json)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::dom::object object;
    if (parse(parser, json, root) || root.get_object().get(object))
        return std::nullopt;
    RSSSettings settings;
    unsigned seen = 0;
    for (const auto field : object) {
        const std::string_view key = field.key;
        bool ok = true;
        if (key == "title") {
            ok = readString(field.value, settings.title);
            seen |= SettingsTitle;
        } else if (key == "link") {
            ok = readString(field.value, settings.link);
            seen |= Link;
        } else if (key == "description") {
            ok = readString(field.value, settings.description);
            seen |= SettingsDescription;
        }
        if (!ok)
            return std::nullopt;
    }
    // Only these three members are required; the other settings keep their defaults.
    if (seen != AllSettings)
        return std::nullopt;
    return settings;
}

} // namespace DomReference
