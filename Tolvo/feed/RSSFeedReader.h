#pragma once

#include <string_view>
#include <vector>

/// The raw texts of one item's elements, exactly as they stand between the tags.
struct RSSItemText
{
    std::string_view title;
    std::string_view link;
    std::string_view description;
    std::string_view pubDate;
};

/// Finds the items of an RSS document by plain text matching, not XML parsing:
/// - an item runs from a literal "<item>" (anywhere, even inside a comment or another element) to
///   the first "</item>" after it; the next item is looked for after that. An item tag with
///   attributes is not one, and an "<item>" never closed ends the search.
/// - in the text of an item, an element's text runs from the first literal "<tag>" to the first
///   "</tag>" after it. Tags are case-sensitive and carry no attributes; a self-closing or missing
///   element, or one not closed inside the item, gives empty text.
/// Takes time linear in the document's size.
class RSSItemScanner
{
public:
    /// Scans from `from`, as though an item had just ended there.
    explicit RSSItemScanner(std::string_view document, std::size_t from = 0)
        : m_document(document)
        , m_searchFrom(from)
    {
    }

    /// Where the next item's "<item>" starts, or npos when no further item opens.
    [[nodiscard]] std::size_t nextOpening();

    /// The next item, in document order; false once there is none.
    bool next(RSSItemText &item);

    /// How far the search has come: just past the last item's "</item>", or the document's end
    /// once an item was never closed.
    [[nodiscard]] std::size_t scanned() const { return m_searchFrom; }

private:
    static constexpr std::size_t kUnknown = std::string_view::npos - 1;

    std::string_view m_document;
    std::size_t m_searchFrom = 0;
    std::size_t m_nextOpening = kUnknown;
};

/// Every item of the document, found as RSSItemScanner does.
[[nodiscard]] std::vector<RSSItemText> findRSSItems(std::string_view document);
