#include "RSSFeedReader.h"

#include <array>
#include <cstring>

#include <emmintrin.h>

namespace {

constexpr std::string_view kItemOpen = "<item>";
constexpr std::string_view kItemClose = "</item>";

enum Element { Title, Link, Description, PubDate, ElementCount };

/// Whether the bytes at `at` spell `text`; a literal, so the comparison compiles to a few loads.
template <std::size_t N>
bool spells(const char *at, const char *end, const char (&text)[N])
{
    return static_cast<std::size_t>(end - at) >= N - 1 && std::memcmp(at, text, N - 1) == 0;
}

/// Yields each "<" in turn, found sixteen bytes at a time: items hold a tag every few dozen bytes,
/// and a library search per tag costs more in call overhead than the scanning itself.
class LessThanScanner
{
public:
    LessThanScanner(const char *from, const char *end)
        : m_block(from)
        , m_end(end)
    {
        load();
    }

    /// The next "<", or nullptr when there is none.
    const char *next()
    {
        while (m_mask == 0) {
            if (m_end - m_block <= 16)
                return nullptr;
            m_block += 16;
            load();
        }
        const char *found = m_block + __builtin_ctz(m_mask);
        m_mask &= m_mask - 1;
        return found;
    }

private:
    void load()
    {
        if (m_end - m_block >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_block));
            m_mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<'))));
            return;
        }
        m_mask = 0;
        for (std::ptrdiff_t i = 0; i < m_end - m_block; ++i)
            m_mask |= unsigned(m_block[i] == '<') << i;
    }

    const char *m_block;
    const char *m_end;
    unsigned m_mask = 0;
};

/// Reads the item whose text starts at `from`, visiting each "<" once. Returns where its
/// "</item>" starts, or nullptr when it is never closed.
const char *readItem(const char *from, const char *end, RSSItemText &item)
{
    std::array<const char *, ElementCount> textStart {};
    std::array<std::string_view, ElementCount> text {};
    std::array<bool, ElementCount> closed {};

    LessThanScanner scanner(from, end);
    while (const char *at = scanner.next()) {
        const char *name = at + 1;
        const bool closing = name < end && *name == '/';
        if (closing)
            ++name;
        if (name == end)
            return nullptr;

        // The names' first letters differ, so one letter picks the name to compare.
        Element element;
        std::size_t nameLength;
        switch (*name) {
        case 't':
            if (!spells(name, end, "title>"))
                continue;
            element = Title;
            nameLength = 6;
            break;
        case 'l':
            if (!spells(name, end, "link>"))
                continue;
            element = Link;
            nameLength = 5;
            break;
        case 'd':
            if (!spells(name, end, "description>"))
                continue;
            element = Description;
            nameLength = 12;
            break;
        case 'p':
            if (!spells(name, end, "pubDate>"))
                continue;
            element = PubDate;
            nameLength = 8;
            break;
        case 'i':
            if (closing && spells(name, end, "item>")) {
                item = {text[Title], text[Link], text[Description], text[PubDate]};
                return at;
            }
            continue;
        default:
            continue;
        }
        if (!closing) {
            if (!textStart[element])
                textStart[element] = name + nameLength;
        } else if (textStart[element] && !closed[element]) {
            closed[element] = true;
            text[element] = std::string_view(textStart[element], static_cast<std::size_t>(at - textStart[element]));
        }
    }
    return nullptr;
}

} // namespace

std::size_t RSSItemScanner::nextOpening()
{
    if (m_nextOpening == kUnknown)
        m_nextOpening = m_searchFrom >= m_document.size() ? m_document.npos : m_document.find(kItemOpen, m_searchFrom);
    return m_nextOpening;
}

bool RSSItemScanner::next(RSSItemText &item)
{
    const std::size_t open = nextOpening();
    m_nextOpening = kUnknown;
    if (open == m_document.npos) {
        m_searchFrom = m_document.size();
        return false;
    }
    const char *const end = m_document.data() + m_document.size();
    const char *close = readItem(m_document.data() + open + kItemOpen.size(), end, item);
    if (!close) {
        m_searchFrom = m_document.size();
        return false;
    }
    m_searchFrom = static_cast<std::size_t>(close - m_document.data()) + kItemClose.size();
    return true;
}

std::vector<RSSItemText> findRSSItems(std::string_view document)
{
    std::vector<RSSItemText> items;
    RSSItemScanner scanner(document);
    RSSItemText item;
    while (scanner.next(item))
        items.push_back(item);
    return items;
}
