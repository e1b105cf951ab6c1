#include "RSSFeedReader.h"

#include <array>
#include <cstring>

namespace {

constexpr std::string_view kItemOpen = "<item>";
constexpr std::string_view kItemClose = "</item>";
constexpr std::string_view kItemName = kItemClose.substr(2);

enum Element { Title, Link, Description, PubDate, ElementCount };

// Each name with its closing ">"; their first letters differ, which picks the one to compare.
constexpr std::array<std::string_view, ElementCount> kElementNames = {"title>", "link>", "description>", "pubDate>"};

bool startsWith(const char *at, const char *end, std::string_view text)
{
    return static_cast<std::size_t>(end - at) >= text.size() && std::memcmp(at, text.data(), text.size()) == 0;
}

/// Reads the item whose text starts at `from`, visiting each "<" once. Returns where its
/// "</item>" starts, or nullptr when it is never closed.
const char *readItem(const char *from, const char *end, RSSItemText &item)
{
    std::array<const char *, ElementCount> textStart {};
    std::array<std::string_view, ElementCount> text {};
    std::array<bool, ElementCount> closed {};

    for (const char *at = from; (at = static_cast<const char *>(std::memchr(at, '<', end - at))); ++at) {
        const char *name = at + 1;
        const bool closing = name < end && *name == '/';
        if (closing)
            ++name;
        if (name == end)
            return nullptr;

        Element element;
        switch (*name) {
        case 't':
            element = Title;
            break;
        case 'l':
            element = Link;
            break;
        case 'd':
            element = Description;
            break;
        case 'p':
            element = PubDate;
            break;
        case 'i':
            if (closing && startsWith(name, end, kItemName)) {
                item = {text[Title], text[Link], text[Description], text[PubDate]};
                return at;
            }
            continue;
        default:
            continue;
        }
        const std::string_view elementName = kElementNames[element];
        if (!startsWith(name, end, elementName))
            continue;
        if (!closing) {
            if (!textStart[element])
                textStart[element] = name + elementName.size();
        } else if (textStart[element] && !closed[element]) {
            closed[element] = true;
            text[element] = std::string_view(textStart[element], static_cast<std::size_t>(at - textStart[element]));
        }
    }
    return nullptr;
}

} // namespace

std::vector<RSSItemText> findRSSItems(std::string_view document)
{
    std::vector<RSSItemText> items;
    const char *const end = document.data() + document.size();
    std::size_t searchFrom = 0;
    while (true) {
        const std::size_t open = document.find(kItemOpen, searchFrom);
        if (open == document.npos)
            break;
        RSSItemText item;
        const char *close = readItem(document.data() + open + kItemOpen.size(), end, item);
        if (!close)
            break;
        items.push_back(item);
        searchFrom = static_cast<std::size_t>(close - document.data()) + kItemClose.size();
    }
    return items;
}
