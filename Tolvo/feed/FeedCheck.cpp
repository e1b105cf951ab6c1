#include "FeedCheck.h"

#include "XmlText.h"

#include <QCoreApplication>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using Severity = FeedFinding::Severity;
using Field = FeedFinding::Field;

// Dates readers and the validator take for mistakes: before 1990, or more than a day ahead.
constexpr double kEarliestPlausibleDate = -347155200.0; // 1990-01-01T00:00:00Z

constexpr bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// The scheme of a URL ("https", "mailto"), or nothing when it has none: then it is relative.
QStringView schemeOf(QStringView url)
{
    for (qsizetype i = 0; i < url.size(); ++i) {
        const QChar c = url[i];
        if (c == u':')
            return i > 0 && isAsciiLetter(url[0]) ? url.first(i) : QStringView();
        if (!isAsciiLetter(c) && !c.isDigit() && c != u'+' && c != u'-' && c != u'.')
            return {};
    }
    return {};
}

/// Whether the text is the lower-case ASCII word in any letter case. Schemes, tag and attribute
/// names are ASCII here, and Qt's case-insensitive compare (full case folding) costs more than the
/// rest of a post's check.
bool isAsciiWord(QStringView text, std::u16string_view lowerCase)
{
    if (std::size_t(text.size()) != lowerCase.size())
        return false;
    for (std::size_t i = 0; i < lowerCase.size(); ++i) {
        const char16_t c = text[qsizetype(i)].unicode();
        if (c != lowerCase[i] && !(c >= u'A' && c <= u'Z' && char16_t(c + 32) == lowerCase[i]))
            return false;
    }
    return true;
}

bool isWebScheme(QStringView scheme)
{
    return isAsciiWord(scheme, u"http") || isAsciiWord(scheme, u"https");
}

bool containsSpace(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

/// Whether the URL, of that scheme, is http or https with a host.
bool isWebAddressWithHost(QStringView url, QStringView scheme)
{
    if (!isWebScheme(scheme))
        return false;
    const QStringView rest = url.sliced(scheme.size() + 1);
    return rest.startsWith(u"//") && rest.size() > 2 && rest[2] != u'/' && rest[2] != u'?' && rest[2] != u'#';
}

/// Whether the text is an absolute http or https URL with a host, without white space.
bool isFullWebAddress(QStringView url)
{
    return !containsSpace(url) && isWebAddressWithHost(url, schemeOf(url));
}

/// The first character of the URL that a link cannot hold as it is (validators refuse it: "ü",
/// "|", "[") with the %-escapes it is written as, or nothing. Spaces have a finding of their own.
std::optional<std::pair<QString, QString>> unencodedCharacter(QStringView url)
{
    // A table, not a search of the punctuation for every character of every permalink.
    static constexpr std::array<bool, 128> kAllowed = [] {
        std::array<bool, 128> allowed {};
        for (char16_t c = 0; c < 128; ++c)
            allowed[c] = isAsciiLetter(QChar(c)) || (c >= u'0' && c <= u'9')
                || std::u16string_view(u";/?:@&=+$.-_!~*'()%,#").find(c) != std::u16string_view::npos;
        return allowed;
    }();
    for (qsizetype i = 0; i < url.size(); ++i) {
        const QChar c = url[i];
        if (c.unicode() < kAllowed.size() && kAllowed[c.unicode()])
            continue;
        const qsizetype length
            = c.isHighSurrogate() && i + 1 < url.size() && url[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = url.sliced(i, length).toString();
        return std::pair(character, QString::fromLatin1(QUrl::toPercentEncoding(character)));
    }
    return std::nullopt;
}

/// Whether the text holds an HTML tag (readers show a title's tags as they are): "<" then a
/// letter, "/" or "!", and a ">" after it. "1 < 2" is no tag.
bool containsMarkup(QStringView text)
{
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + 1 < text.size();
         at = text.indexOf(u'<', at + 1)) {
        const QChar next = text[at + 1];
        if ((isAsciiLetter(next) || next == u'/' || next == u'!') && text.indexOf(u'>', at + 2) > 0)
            return true;
    }
    return false;
}

/// Whether the text is Latin-1 whose bytes read as UTF-8: text stored twice as UTF-8, told apart
/// as the validator does from Latin-1 that merely holds "Ã" ("SÃO PAULO").
bool isUtf8ReadAsLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; })
        && text.toLatin1().isValidUtf8();
}

/// Whether the text holds what text decoded in the wrong encoding leaves, which validators flag:
/// C1 control characters (a Windows quote read as Latin-1), U+FFFD, the replacement character, or
/// UTF-8 read as Latin-1 ("CafÃ©"). Or C0 controls, which XML cannot hold: the writer drops them.
bool containsGarbledCharacters(QStringView text)
{
    // One pass without branches, which the compiler turns into vector compares: texts are mostly
    // letters. The few with a UTF-8 trail byte as a character (U+00A0–U+00BF) are read again.
    const char16_t *const units = text.utf16();
    // Flags as wide as the characters, so that the vectors need no widening.
    char16_t garbled = 0;
    char16_t trailByte = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = units[i];
        garbled |= char16_t((u < 0x20) & (u != u'\t') & (u != u'\n') & (u != u'\r'))
            | char16_t(char16_t(u - 0x80) < 0x20) | char16_t(u == 0xFFFD);
        trailByte |= char16_t(char16_t(u - 0xA0) < 0x20);
    }
    if (garbled != 0)
        return true;
    if (trailByte == 0)
        return false;
    // The validator tests each run of character data its XML parser hands over, and a run ends at
    // every character reference ("&", "<" as the feed holds them) and line break: a "€" in one run
    // clears no other. The UTF-8 test costs a copy: only a lead byte before a trail byte calls for it.
    const auto endsRun = [](char16_t u) { return u == u'&' || u == u'<' || u == u'\n' || u == u'\r'; };
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!(char16_t(units[i] - 0xA0) < 0x20 && (units[i - 1] == 0xC2 || units[i - 1] == 0xC3)))
            continue;
        qsizetype start = i - 1;
        while (start > 0 && !endsRun(units[start - 1]))
            --start;
        qsizetype end = i + 1;
        while (end < text.size() && !endsRun(units[end]))
            ++end;
        if (isUtf8ReadAsLatin1(text.sliced(start, end - start)))
            return true;
        i = end;
    }
    return false;
}

// What the validator knows of HTML, by lower-case name: each element it takes for HTML and
// whether readers keep it, the attributes and CSS properties readers keep, and the values they keep
// in background, border, margin and padding besides those isPlainCssValue() allows.
struct HtmlElement
{
    std::u16string_view name;
    bool kept;
};

constexpr auto kHtmlElements = std::to_array<HtmlElement>({ { u"a", true }, { u"abbr", true },
    { u"acronym", true }, { u"address", true }, { u"applet", false }, { u"area", true }, { u"article", true },
    { u"aside", true }, { u"audio", true }, { u"b", true }, { u"base", false }, { u"basefont", false },
    { u"bdi", true }, { u"bdo", false }, { u"big", true }, { u"blockquote", true }, { u"body", false },
    { u"br", true }, { u"button", true }, { u"canvas", true }, { u"caption", true }, { u"center", true },
    { u"cite", true }, { u"code", true }, { u"col", true }, { u"colgroup", true }, { u"command", true },
    { u"comment", false }, { u"data", true }, { u"datagrid", true }, { u"datalist", true }, { u"dd", true },
    { u"del", true }, { u"details", true }, { u"dfn", true }, { u"dialog", true }, { u"dir", true },
    { u"div", true }, { u"dl", true }, { u"dt", true }, { u"em", true }, { u"embed", false },
    { u"eventsource", true }, { u"fieldset", true }, { u"figcaption", true }, { u"figure", true },
    { u"font", true }, { u"footer", true }, { u"form", true }, { u"frame", false }, { u"frameset", false },
    { u"h1", true }, { u"h2", true }, { u"h3", true }, { u"h4", true }, { u"h5", true }, { u"h6", true },
    { u"head", false }, { u"header", true }, { u"hgroup", true }, { u"hr", true }, { u"html", false },
    { u"i", true }, { u"iframe", false }, { u"img", true }, { u"input", true }, { u"ins", true },
    { u"isindex", false }, { u"kbd", true }, { u"label", true }, { u"legend", true }, { u"li", true },
    { u"link", false }, { u"listing", false }, { u"m", true }, { u"main", true }, { u"map", true },
    { u"mark", true }, { u"menu", true }, { u"meta", false }, { u"meter", true }, { u"nav", true },
    { u"noframes", false }, { u"noscript", true }, { u"object", false }, { u"ol", true },
    { u"optgroup", true }, { u"option", true }, { u"output", true }, { u"p", true }, { u"param", false },
    { u"picture", true }, { u"plaintext", false }, { u"pre", true }, { u"progress", true }, { u"q", true },
    { u"rp", true }, { u"rt", true }, { u"ruby", true }, { u"s", true }, { u"samp", true },
    { u"script", false }, { u"section", true }, { u"select", true }, { u"slot", false }, { u"small", true },
    { u"source", true }, { u"span", true }, { u"strike", true }, { u"strong", true }, { u"style", false },
    { u"sub", true }, { u"summary", true }, { u"sup", true }, { u"table", true }, { u"tbody", true },
    { u"td", true }, { u"template", true }, { u"textarea", true }, { u"tfoot", true }, { u"th", true },
    { u"thead", true }, { u"time", true }, { u"title", false }, { u"tr", true }, { u"track", true },
    { u"tt", true }, { u"u", true }, { u"ul", true }, { u"var", true }, { u"video", true }, { u"wbr", true },
    { u"xmp", false } });

constexpr auto kKeptAttributes = std::to_array<std::u16string_view>({ u"abbr", u"accept", u"accept-charset",
    u"accesskey", u"action", u"align", u"allow", u"allowfullscreen", u"allowpaymentrequest", u"alt", u"as",
    u"autocapitalize", u"autocomplete", u"autofocus", u"autoplay", u"axis", u"background", u"balance",
    u"bgcolor", u"bgproperties", u"border", u"bordercolor", u"bordercolordark", u"bordercolorlight",
    u"bottompadding", u"cellpadding", u"cellspacing", u"ch", u"challenge", u"char", u"charoff", u"charset",
    u"checked", u"choff", u"cite", u"class", u"clear", u"color", u"cols", u"colspan", u"compact",
    u"contenteditable", u"coords", u"crossorigin", u"data", u"datafld", u"datapagesize", u"datasrc",
    u"datetime", u"decoding", u"default", u"delay", u"dir", u"dirname", u"disabled", u"download",
    u"draggable", u"dynsrc", u"enctype", u"end", u"enterkeyhint", u"face", u"for", u"form", u"formenctype",
    u"frame", u"galleryimg", u"gutter", u"headers", u"height", u"hidden", u"hidefocus", u"high", u"href",
    u"hreflang", u"hspace", u"icon", u"id", u"inputmode", u"is", u"ismap", u"itemid", u"itemprop", u"itemref",
    u"itemscope", u"itemtype", u"keytype", u"kind", u"label", u"lang", u"leftspacing", u"list", u"loading",
    u"longdesc", u"loop", u"loopcount", u"loopend", u"loopstart", u"low", u"lowsrc", u"max", u"maxlength",
    u"media", u"method", u"min", u"minlength", u"multiple", u"muted", u"name", u"nohref", u"nonce",
    u"noshade", u"nowrap", u"open", u"optimum", u"pattern", u"ping", u"placeholder", u"playsinline",
    u"point-size", u"poster", u"pqg", u"preload", u"prompt", u"radiogroup", u"readonly", u"referrerpolicy",
    u"rel", u"repeat-max", u"repeat-min", u"replace", u"required", u"rev", u"reversed", u"rightspacing",
    u"rows", u"rowspan", u"rules", u"scope", u"selected", u"shape", u"size", u"sizes", u"span", u"spellcheck",
    u"src", u"srclang", u"srcset", u"start", u"step", u"summary", u"suppress", u"tabindex", u"target",
    u"template", u"title", u"toppadding", u"translate", u"type", u"unselectable", u"urn", u"usemap",
    u"valign", u"value", u"variable", u"volume", u"vrml", u"vspace", u"width", u"wrap", u"xml:lang",
    u"xmlns" });

constexpr auto kKeptCssProperties = std::to_array<std::u16string_view>({ u"azimuth", u"background",
    u"background-color", u"border", u"border-bottom", u"border-bottom-color", u"border-bottom-style",
    u"border-bottom-width", u"border-collapse", u"border-color", u"border-left", u"border-left-color",
    u"border-left-style", u"border-left-width", u"border-right", u"border-right-color", u"border-right-style",
    u"border-right-width", u"border-spacing", u"border-style", u"border-top", u"border-top-color",
    u"border-top-style", u"border-top-width", u"border-width", u"clear", u"color", u"cursor", u"direction",
    u"display", u"elevation", u"float", u"font", u"font-family", u"font-size", u"font-style", u"font-variant",
    u"font-weight", u"height", u"letter-spacing", u"line-height", u"list-style-type", u"margin",
    u"margin-bottom", u"margin-left", u"margin-right", u"margin-top", u"overflow", u"padding",
    u"padding-bottom", u"padding-left", u"padding-right", u"padding-top", u"pause", u"pause-after",
    u"pause-before", u"pitch", u"pitch-range", u"richness", u"speak", u"speak-header", u"speak-numeral",
    u"speak-punctuation", u"speech-rate", u"stress", u"text-align", u"text-decoration", u"text-indent",
    u"unicode-bidi", u"vertical-align", u"voice-family", u"volume", u"white-space", u"width" });

constexpr auto kKeptCssKeywords = std::to_array<std::u16string_view>({ u"!important", u"aqua", u"auto",
    u"black", u"block", u"blue", u"bold", u"both", u"bottom", u"brown", u"center", u"collapse", u"dashed",
    u"dotted", u"fuchsia", u"gray", u"green", u"italic", u"left", u"lime", u"maroon", u"medium", u"navy",
    u"none", u"normal", u"nowrap", u"olive", u"pointer", u"purple", u"red", u"right", u"silver", u"solid",
    u"teal", u"top", u"transparent", u"underline", u"white", u"yellow" });

// A longer name is on no list, so it needs no copy to look up.
constexpr std::size_t kLongestListedName = 20;

template <typename List, typename Name = std::identity>
constexpr bool isLookUpList(const List &list, Name name = {})
{
    return std::ranges::is_sorted(list, {}, name) && std::ranges::all_of(list, [&](const auto &entry) {
        return std::invoke(name, entry).size() <= kLongestListedName;
    });
}
static_assert(isLookUpList(kHtmlElements, &HtmlElement::name));
static_assert(isLookUpList(kKeptAttributes));
static_assert(isLookUpList(kKeptCssProperties));
static_assert(isLookUpList(kKeptCssKeywords));

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

/// The entry of the list for the name in any ASCII letter case, as the validator lower-cases names,
/// or null.
template <typename List, typename Name = std::identity>
const typename List::value_type *findListed(const List &list, QStringView name, Name entryName = {})
{
    if (name.isEmpty() || std::size_t(name.size()) > kLongestListedName)
        return nullptr;
    std::array<char16_t, kLongestListedName> buffer;
    std::transform(name.begin(), name.end(), buffer.begin(), [](QChar c) { return asciiLower(c.unicode()); });
    const std::u16string_view key(buffer.data(), std::size_t(name.size()));
    const auto at = std::ranges::lower_bound(list, key, {}, entryName);
    return at != list.end() && std::invoke(entryName, *at) == key ? &*at : nullptr;
}

bool isListed(const auto &list, QStringView name)
{
    return findListed(list, name) != nullptr;
}

bool sameAsciiName(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](QChar x, QChar y) {
        return asciiLower(x.unicode()) == asciiLower(y.unicode());
    });
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

/// Whether the style is made of the pieces the validator allows: ASCII letters and digits, white
/// space and ":,;#%.!" one by one, a hyphen between two word characters, words in quotes and
/// numbers in parentheses. A hyphen takes the characters on both sides, so "a-b-c" is not allowed.
bool isMadeOfPlainPieces(QStringView style)
{
    constexpr std::u16string_view kPunctuation = u":,;#%.!";
    const qsizetype size = style.size();
    // Whether the first i characters split into such pieces.
    QVarLengthArray<bool, 256> splits(size + 1, false);
    splits[0] = true;
    for (qsizetype i = 0; i < size; ++i) {
        if (!splits[i])
            continue;
        const QChar c = style[i];
        if (isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c.isSpace()
            || kPunctuation.find(c.unicode()) != kPunctuation.npos)
            splits[i + 1] = true;
        if (i + 2 < size && isWordCharacter(c) && style[i + 1] == u'-' && isWordCharacter(style[i + 2]))
            splits[i + 3] = true;
        if (c == u'\'' || c == u'"' || c == u'(') {
            const bool quoted = c != u'(';
            qsizetype end = i + 1;
            while (end < size
                && (style[end].isSpace()
                    || (quoted ? isWordCharacter(style[end]) : style[end].isDigit() || style[end] == u',')))
                ++end;
            if (end > i + 1 && end < size && style[end] == (quoted ? c : QChar(u')')))
                splits[end + 1] = true;
        }
    }
    return splits[size];
}

/// Whether the CSS value is one the validator allows besides its keywords: a hex colour, rgb(…)
/// as it reads one, or a number of up to three digits (at most one before a point, two after)
/// with a unit, "%", "," or ")" or none.
bool isPlainCssValue(QStringView value)
{
    const qsizetype size = value.size();
    const auto isDigitAt = [&](qsizetype i) { return i < size && value[i] >= u'0' && value[i] <= u'9'; };
    if (size > 1 && value[0] == u'#') {
        return std::all_of(value.begin() + 1, value.end(), [](QChar c) {
            const char16_t lower = asciiLower(c.unicode());
            return (lower >= u'0' && lower <= u'9') || (lower >= u'a' && lower <= u'f');
        });
    }
    qsizetype i = 0;
    const auto skipDigits = [&] {
        const qsizetype from = i;
        while (isDigitAt(i))
            ++i;
        return i > from;
    };
    const auto skip = [&](char16_t c) {
        if (i < size && value[i] == c)
            ++i;
    };
    if (size >= 4 && isAsciiWord(value.first(4), u"rgb(")) {
        i = 4;
        if (!skipDigits())
            return false;
        skip(u'%');
        if (i == size || value[i] != u',')
            return false;
        ++i;
        skipDigits();
        skip(u'%');
        skip(u',');
        skipDigits();
        skip(u'%');
        skip(u')');
        return i == size;
    }
    while (isDigitAt(i) || (i < size && value[i] == u'.'))
        ++i;
    const QStringView number = value.first(i);
    const qsizetype point = number.indexOf(u'.');
    const qsizetype decimals = number.size() - point - 1;
    if (point < 0 ? number.isEmpty() || number.size() > 3
                  : point > 1 || decimals < 1 || decimals > 2 || number.indexOf(u'.', point + 1) >= 0)
        return false;
    const QStringView unit = value.sliced(i);
    constexpr auto kUnits = std::to_array<std::u16string_view>(
        { u"", u"%", u",", u")", u"cm", u"em", u"ex", u"in", u"mm", u"pc", u"pt", u"px" });
    return std::any_of(
        kUnits.begin(), kUnits.end(), [&](std::u16string_view u) { return isAsciiWord(unit, u); });
}

/// What of a declaration the validator calls dangerous, in lower case, or nothing: a property off
/// its list or, in background, border, margin and padding, a value off its keywords and patterns.
QString unsafeDeclaration(QStringView property, QStringView value)
{
    if (!isListed(kKeptCssProperties, property))
        return property.toString().toLower();
    const qsizetype hyphen = property.indexOf(u'-');
    const QStringView family = hyphen < 0 ? property : property.first(hyphen);
    if (!isAsciiWord(family, u"background") && !isAsciiWord(family, u"border")
        && !isAsciiWord(family, u"margin") && !isAsciiWord(family, u"padding"))
        return {};
    for (qsizetype i = 0; i < value.size();) {
        if (value[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < value.size() && !value[i].isSpace())
            ++i;
        const QStringView keyword = value.sliced(start, i - start);
        if (!isListed(kKeptCssKeywords, keyword) && !isPlainCssValue(keyword))
            return keyword.toString().toLower();
    }
    return {};
}

/// What of a style attribute the validator calls dangerous, as it names it, or nothing: the whole
/// style unless it is made of plain pieces and reads as "property: value" declarations, each but
/// the last ended by ";", else the first unsafeDeclaration().
QString unsafeStyle(QStringView style)
{
    if (!isMadeOfPlainPieces(style))
        return style.toString();
    const qsizetype size = style.size();
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < size && style[i].isSpace())
            ++i;
    };
    QString unsafe;
    // To the end, or to a line feed that ends the style: the validator's pattern ends with "$".
    while (i < size && !(i == size - 1 && style[i] == u'\n')) {
        skipSpace();
        const qsizetype propertyStart = i;
        while (i < size && (isWordCharacter(style[i]) || style[i] == u'-'))
            ++i;
        const QStringView property = style.sliced(propertyStart, i - propertyStart);
        skipSpace();
        if (property.isEmpty() || i == size || style[i] != u':')
            return style.toString();
        ++i;
        skipSpace();
        const qsizetype valueStart = i;
        while (i < size && style[i] != u':' && style[i] != u';')
            ++i;
        if (i < size && style[i] == u':')
            return style.toString();
        if (unsafe.isEmpty())
            unsafe = unsafeDeclaration(property, style.sliced(valueStart, i - valueStart));
        if (i < size)
            ++i; // the ";"
    }
    return unsafe;
}

/// A quoted attribute value as the validator's HTML parser reads it, with character references
/// decoded. XML's entities are those a style holds; any other stays as written.
QString decodedValue(QStringView value)
{
    if (!value.contains(u'&'))
        return value.toString();
    const QByteArray bytes = value.toUtf8();
    return decodeXmlText({ bytes.constData(), std::size_t(bytes.size()) });
}

int digitValue(QChar c, int base)
{
    const char16_t lower = asciiLower(c.unicode());
    if (lower >= u'0' && lower <= u'9')
        return lower - u'0';
    if (base == 16 && lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return -1;
}

/// The first numeric character reference in html[from, end) that stands for a C1 control or
/// U+FFFD, as text read in the wrong encoding leaves, or nothing: "&#150;", "&#x96;". Read as the
/// validator's HTML parser reads one: digits, then any character but a hex digit, ";" or not.
QStringView garbledReference(QStringView html, qsizetype from, qsizetype end)
{
    const QStringView text = html.first(end);
    for (qsizetype at = text.indexOf(u'&', from); at >= 0; at = text.indexOf(u'&', at + 1)) {
        if (at + 2 >= end || html[at + 1] != u'#')
            continue;
        const bool hex = html[at + 2] == u'x' || html[at + 2] == u'X';
        const int base = hex ? 16 : 10;
        const qsizetype digits = at + 2 + hex;
        qsizetype i = digits;
        char32_t value = 0;
        while (i < end && digitValue(html[i], base) >= 0) {
            // Past the last code point the value only has to stay out of range, not grow.
            if (value <= 0x10FFFF)
                value = value * char32_t(base) + char32_t(digitValue(html[i], base));
            ++i;
        }
        if (i == digits || i == html.size() || digitValue(html[i], 16) >= 0)
            continue;
        if ((value >= 0x80 && value <= 0x9F) || value == 0xFFFD)
            return html.sliced(at, i - at + (html[i] == u';'));
    }
    return {};
}

/// Where the comment whose text starts at `from` ends: past "--", white space and ">". The end of
/// the html when it never does.
qsizetype commentEnd(QStringView html, qsizetype from)
{
    for (qsizetype dashes = html.indexOf(u"--", from); dashes >= 0;
         dashes = html.indexOf(u"--", dashes + 1)) {
        qsizetype i = dashes + 2;
        while (i < html.size() && html[i].isSpace())
            ++i;
        if (i < html.size() && html[i] == u'>')
            return i + 1;
    }
    return html.size();
}

/// What readers drop or break in a description's HTML, and what else the validator warns of in
/// it: the first of each kind, as written.
struct HtmlFaults
{
    bool script = false;
    bool style = false;
    bool embedded = false; // iframe, object, embed
    bool eventHandler = false;
    bool relativeReference = false;
    QStringView removedElement; // another element readers remove: "meta", "link"
    QStringView unknownTag; // a tag that names no HTML element: "custom-box"
    QStringView removedAttribute; // an attribute readers remove ("data-id"), on attributeElement
    QStringView attributeElement;
    QString unsafeStyle; // the property, value or style readers take for unsafe
    QStringView garbledReference;
};

bool isNameCharacter(QChar c)
{
    return isAsciiLetter(c) || c.isDigit() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

/// Closes the innermost open element of the name and every one opened after it, as the
/// validator's HTML parser does at an end tag; an end tag of no open element closes nothing.
void closeElement(QVarLengthArray<QStringView, 32> &open, QStringView name)
{
    for (qsizetype i = open.size(); i-- > 0;) {
        if (sameAsciiName(open[i], name)) {
            open.resize(i);
            return;
        }
    }
}

/// A start tag as readers' sanitisers and the validator's parser read one: the name and the
/// attributes in any letter case, values quoted or not.
struct StartTag
{
    QStringView name;
    qsizetype end = 0; // where its ">" stands, or the end of the html when it has none
    bool closesItself = false; // "<br/>", but not "<a href=/>"
};

/// The name of the tag whose "<" is at `at`.
QStringView tagName(QStringView html, qsizetype at)
{
    const qsizetype end = std::find_if_not(html.begin() + at + 1, html.end(), isNameCharacter) - html.begin();
    return html.sliced(at + 1, end - at - 1);
}

/// Reads the start tag at `at` ("<" and a letter), handing each attribute's name, value and
/// whether it was quoted to `attribute`.
template <typename Attribute> StartTag readStartTag(QStringView html, qsizetype at, Attribute &&attribute)
{
    const qsizetype size = html.size();
    StartTag tag { tagName(html, at) };
    qsizetype i = at + 1 + tag.name.size();
    qsizetype afterValue = i; // a "/" before the ">" closes the element unless a value holds it
    while (i < size && html[i] != u'>') {
        if (!isNameCharacter(html[i])) {
            ++i;
            continue;
        }
        const qsizetype nameStart = i;
        while (i < size && isNameCharacter(html[i]))
            ++i;
        const QStringView name = html.sliced(nameStart, i - nameStart);
        while (i < size && html[i].isSpace())
            ++i;
        QStringView value;
        bool quoted = false;
        if (i < size && html[i] == u'=') {
            ++i;
            while (i < size && html[i].isSpace())
                ++i;
            if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
                const qsizetype close = html.indexOf(html[i], i + 1);
                const qsizetype valueEnd = close < 0 ? size : close;
                value = html.sliced(i + 1, valueEnd - i - 1);
                quoted = true;
                i = close < 0 ? size : close + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < size && !html[i].isSpace() && html[i] != u'>')
                    ++i;
                value = html.sliced(valueStart, i - valueStart);
            }
            afterValue = i;
        }
        attribute(name, value, quoted);
    }
    tag.end = i;
    tag.closesItself = i < size && html[i - 1] == u'/' && i - 1 >= afterValue;
    return tag;
}

bool isRelativeReference(QStringView attribute, QStringView value)
{
    return (isAsciiWord(attribute, u"src") || isAsciiWord(attribute, u"href"))
        && schemeOf(value.trimmed()).isEmpty();
}

/// Whether a tag in the text has a relative src or href. For comments and the content of scripts
/// and style sheets, which the validator's HTML check skips but its check of addresses does not.
bool containsRelativeReference(QStringView text)
{
    bool relative = false;
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + 1 < text.size() && !relative;
         at = text.indexOf(u'<', at + 1)) {
        if (isAsciiLetter(text[at + 1])) {
            at = readStartTag(text, at, [&](QStringView attribute, QStringView value, bool) {
                relative = relative || isRelativeReference(attribute, value);
            }).end;
        }
    }
    return relative;
}

/// Reads the HTML as the validator's HTML parser does, and as a reader's sanitiser looks at it:
/// start tags, end tags, comments and declarations; the text between them is looked at only for
/// character references, and comments and the content of scripts and style sheets only for
/// relative addresses.
HtmlFaults htmlFaults(QStringView html)
{
    HtmlFaults faults;
    const qsizetype size = html.size();
    // The open elements: within an embed or object the validator names no element readers remove.
    QVarLengthArray<QStringView, 32> open;
    qsizetype text = 0; // where the text before the next markup starts
    const auto endText = [&](qsizetype end) {
        if (faults.garbledReference.isEmpty())
            faults.garbledReference = garbledReference(html, text, end);
    };
    // What the HTML check skips, the check of addresses reads.
    const auto skip = [&](qsizetype from, qsizetype end) {
        faults.relativeReference
            = faults.relativeReference || containsRelativeReference(html.sliced(from, end - from));
        return end;
    };
    for (qsizetype at = html.indexOf(u'<'); at >= 0 && at + 1 < size; at = html.indexOf(u'<', at)) {
        const QChar next = html[at + 1];
        if (next == u'!' && html.sliced(at).startsWith(u"<!--")) {
            endText(at);
            at = text = skip(at + 4, commentEnd(html, at + 4));
            continue;
        }
        if (next == u'!' || next == u'?') {
            endText(at);
            const qsizetype close = html.indexOf(u'>', at + 2);
            at = text = close < 0 ? size : close + 1;
            continue;
        }
        if (next == u'/') {
            endText(at);
            qsizetype i = at + 2;
            while (i < size && html[i].isSpace())
                ++i;
            const qsizetype nameStart = i;
            while (i < size && isNameCharacter(html[i]))
                ++i;
            closeElement(open, html.sliced(nameStart, i - nameStart));
            const qsizetype close = html.indexOf(u'>', i);
            at = text = close < 0 ? size : close + 1;
            continue;
        }
        if (!isAsciiLetter(next)) {
            ++at; // a "<" in the text
            continue;
        }
        endText(at);
        const QStringView name = tagName(html, at);
        const bool script = isAsciiWord(name, u"script");
        const bool styleSheet = isAsciiWord(name, u"style");
        const bool embedded
            = isAsciiWord(name, u"iframe") || isAsciiWord(name, u"object") || isAsciiWord(name, u"embed");
        faults.script = faults.script || script;
        faults.style = faults.style || styleSheet;
        faults.embedded = faults.embedded || embedded;
        const HtmlElement *const element = findListed(kHtmlElements, name, &HtmlElement::name);
        const bool kept = element && element->kept;
        QStringView removedAttribute;
        QString styleFault;
        const StartTag tag = readStartTag(
            html, at, [&](QStringView attribute, QStringView value, bool quoted) {
                const bool eventHandler = attribute.size() > 2 && isAsciiWord(attribute.first(2), u"on");
                faults.eventHandler = faults.eventHandler || eventHandler;
                faults.relativeReference = faults.relativeReference || isRelativeReference(attribute, value);
                if (!kept || eventHandler)
                    return;
                if (isAsciiWord(attribute, u"style")) {
                    if (styleFault.isEmpty() && faults.unsafeStyle.isEmpty())
                        styleFault = unsafeStyle(quoted ? decodedValue(value) : value.toString());
                } else if (removedAttribute.isEmpty() && !isListed(kKeptAttributes, attribute)) {
                    removedAttribute = attribute;
                }
            });
        if (tag.end == size) { // never closed: no tag to the validator
            text = size;
            break;
        }
        if (!element) {
            if (faults.unknownTag.isEmpty())
                faults.unknownTag = name;
        } else if (!kept) {
            const bool embeddedOpen = std::any_of(open.begin(), open.end(),
                [](QStringView e) { return isAsciiWord(e, u"embed") || isAsciiWord(e, u"object"); });
            if (faults.removedElement.isEmpty() && !script && !styleSheet && !embedded && !embeddedOpen)
                faults.removedElement = name;
        } else {
            if (faults.removedAttribute.isEmpty() && !removedAttribute.isEmpty()) {
                faults.removedAttribute = removedAttribute;
                faults.attributeElement = name;
            }
            if (faults.unsafeStyle.isEmpty())
                faults.unsafeStyle = styleFault;
        }
        qsizetype after = tag.end + 1;
        if (!tag.closesItself) {
            open.append(name);
            // Their content is text to the next end tag, whatever it holds.
            if (script || styleSheet) {
                const qsizetype endTag = html.indexOf(u"</", after);
                after = skip(after, endTag < 0 ? size : endTag);
            }
        }
        at = text = after;
    }
    endText(size);
    return faults;
}

class Findings
{
public:
    void add(Severity severity, const QUuid &post, Field field, const QString &message)
    {
        m_list.append({ severity, post, field, message });
    }

    /// Problems first, each kind in the order found.
    [[nodiscard]] QList<FeedFinding> take()
    {
        std::stable_partition(m_list.begin(), m_list.end(),
            [](const FeedFinding &finding) { return finding.severity == Severity::Problem; });
        return std::move(m_list);
    }

private:
    QList<FeedFinding> m_list;
};

QString garbledMessage()
{
    return QCoreApplication::translate("FeedCheck",
        "The text contains control characters, “�” or pairs such as “Ã©” for “é”, left by text read in "
        "the wrong encoding. Retype the characters around them.");
}

/// Adds what unencodedCharacter() found in the address of `field`, if anything.
void checkEncoding(QStringView url, const QUuid &post, Field field, Findings &found)
{
    if (const auto character = unencodedCharacter(url)) {
        found.add(Severity::Problem, post, field,
            QCoreApplication::translate(
                "FeedCheck", "The address contains “%1”, which a link cannot hold as it is. Write it as %2.")
                .arg(character->first, character->second));
    }
}

void checkChannel(const RSSSettings &channel, Findings &found)
{
    const QUuid none;
    if (isBlankOnceWritten(channel.title))
        found.add(Severity::Problem, none, Field::Title,
            QCoreApplication::translate(
                "FeedCheck", "The blog has no title. Give it one in the feed settings."));
    if (isBlankOnceWritten(channel.link)) {
        found.add(Severity::Problem, none, Field::Link,
            QCoreApplication::translate("FeedCheck",
                "The blog has no link. Enter the address of its home page in the feed settings."));
    } else if (!isFullWebAddress(channel.link)) {
        found.add(Severity::Problem, none, Field::Link,
            QCoreApplication::translate("FeedCheck",
                "The blog link is not a full web address. Enter one that starts with https://."));
    } else {
        checkEncoding(channel.link, none, Field::Link, found);
    }
    if (containsMarkup(channel.title)) {
        found.add(Severity::Problem, none, Field::Title,
            QCoreApplication::translate("FeedCheck",
                "The blog title contains HTML tags, which readers show as they are. Write it as plain "
                "text."));
    }
    if (isBlankOnceWritten(channel.description)) {
        found.add(Severity::Problem, none, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The blog has no description. Say in a sentence what it is about in the feed settings."));
    } else if (containsMarkup(channel.description)) {
        found.add(Severity::Problem, none, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The blog description contains HTML tags, which readers show as they are. Write it as plain "
                "text."));
    }
    for (const auto &[text, field] :
        { std::pair(&channel.title, Field::Title), std::pair(&channel.description, Field::Description) }) {
        if (containsGarbledCharacters(*text))
            found.add(Severity::Problem, none, field, garbledMessage());
    }
    if (channel.feedURL.isEmpty()) {
        found.add(Severity::Advice, none, Field::FeedURL,
            QCoreApplication::translate("FeedCheck",
                "No feed address is set, so readers cannot tell where the feed lives and its posts carry no "
                "guid. Enter the address the feed is published at in the feed settings."));
    } else if (!isFullWebAddress(channel.feedURL)) {
        found.add(Severity::Problem, none, Field::FeedURL,
            QCoreApplication::translate("FeedCheck",
                "The feed address is not a full web address. Enter the one readers fetch the feed from, "
                "starting with https://."));
    } else {
        checkEncoding(channel.feedURL, none, Field::FeedURL, found);
    }
}

void checkPostOnItsOwn(const BlogPost &post, double now, Findings &found)
{
    const QString &permalink = post.permalink;
    const QStringView scheme = schemeOf(permalink);
    if (isBlankOnceWritten(permalink)) {
        found.add(Severity::Problem, post.id, Field::Permalink,
            QCoreApplication::translate(
                "FeedCheck", "The post has no permalink. Enter the full address where it can be read."));
    } else if (containsSpace(permalink)) {
        found.add(Severity::Problem, post.id, Field::Permalink,
            QCoreApplication::translate(
                "FeedCheck", "The permalink contains spaces. Remove them or write them as %20."));
    } else if (scheme.isEmpty()) {
        found.add(Severity::Problem, post.id, Field::Permalink,
            QCoreApplication::translate(
                "FeedCheck", "The permalink is relative. Enter the full address, starting with https://."));
    } else if (!isWebAddressWithHost(permalink, scheme)) {
        found.add(Severity::Problem, post.id, Field::Permalink,
            QCoreApplication::translate(
                "FeedCheck", "The permalink is not a web address. Enter one that starts with https://."));
    } else {
        checkEncoding(permalink, post.id, Field::Permalink, found);
    }

    if (isBlankOnceWritten(post.title) && isBlankOnceWritten(post.description)) {
        found.add(Severity::Problem, post.id, Field::Title,
            QCoreApplication::translate("FeedCheck",
                "The post has neither a title nor a description. Give it at least one of them."));
    } else if (containsMarkup(post.title)) {
        found.add(Severity::Problem, post.id, Field::Title,
            QCoreApplication::translate("FeedCheck",
                "The title contains HTML tags, which readers show as they are. Write it as plain text."));
    }

    for (const auto &[text, field] :
        { std::pair(&post.title, Field::Title), std::pair(&post.description, Field::Description) }) {
        if (containsGarbledCharacters(*text))
            found.add(Severity::Problem, post.id, field, garbledMessage());
    }

    if (!(post.date >= kEarliestPlausibleDate)) {
        found.add(Severity::Problem, post.id, Field::Date,
            QCoreApplication::translate(
                "FeedCheck", "The date lies before 1990, which readers take for a mistake. Check it."));
    } else if (post.date > now + kDateAllowedAhead) {
        found.add(Severity::Problem, post.id, Field::Date,
            QCoreApplication::translate(
                "FeedCheck", "The date lies more than a day in the future. Check it."));
    }

    const HtmlFaults faults = htmlFaults(post.description);
    if (faults.script) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate(
                "FeedCheck", "The description contains a script, which readers remove. Take it out."));
    }
    if (faults.style) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description contains a style sheet, which readers remove: they show posts in their own "
                "styles. Take it out."));
    }
    if (faults.embedded) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description embeds content (iframe, object or embed), which readers remove. Link to it "
                "instead."));
    }
    if (faults.eventHandler) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description has event-handler attributes (such as onclick), which readers remove. Take "
                "them out."));
    }
    if (faults.relativeReference) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description links to a relative address, which breaks in readers. Use full addresses in "
                "its "
                "links and images."));
    }
    if (!faults.removedElement.isEmpty()) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate(
                "FeedCheck", "The description contains the element “%1”, which readers remove. Take it out.")
                .arg(faults.removedElement.toString().toLower()));
    }
    if (!faults.unknownTag.isEmpty()) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description contains the tag “%1”, which is not HTML: readers drop it or show it as "
                "text. Take it out.")
                .arg(faults.unknownTag.toString().toLower()));
    }
    if (!faults.removedAttribute.isEmpty()) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description gives the element “%1” the attribute “%2”, which readers remove. Take it "
                "out.")
                .arg(faults.attributeElement.toString().toLower(),
                    faults.removedAttribute.toString().toLower()));
    }
    if (!faults.unsafeStyle.isEmpty()) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "A style attribute in the description contains “%1”, which readers remove as unsafe. Take "
                "it out.")
                .arg(faults.unsafeStyle));
    }
    if (!faults.garbledReference.isEmpty()) {
        found.add(Severity::Problem, post.id, Field::Description,
            QCoreApplication::translate("FeedCheck",
                "The description contains “%1”, which stands for a control character or “�”, as text read "
                "in the wrong encoding leaves. Write the character meant instead.")
                .arg(faults.garbledReference.toString()));
    }
}

void addSharedPermalink(const BlogPost &post, Findings &found)
{
    found.add(Severity::Problem, post.id, Field::Permalink,
        QCoreApplication::translate("FeedCheck",
            "Another post has the same permalink, so readers may show only one of them. Give each post its "
            "own."));
}

} // namespace

QList<FeedFinding> checkFeed(const RSSSettings &channel, const QList<BlogPost> &posts, double now)
{
    Findings found;
    checkChannel(channel, found);
    // One look-up per post: a permalink seen before marks both this post and the first with it.
    std::vector<bool> sharesPermalink(std::size_t(posts.size()));
    // Qt's hash keeps its entries in blocks, not a node each: no allocation per post.
    QHash<QStringView, std::size_t> firstWithPermalink;
    firstWithPermalink.reserve(posts.size());
    for (std::size_t i = 0; i < sharesPermalink.size(); ++i) {
        const QString &permalink = posts[qsizetype(i)].permalink;
        if (permalink.isEmpty())
            continue;
        // One past the first post's index: 0 is the new entry's value.
        std::size_t &firstPlusOne = firstWithPermalink[QStringView(permalink)];
        if (firstPlusOne == 0) {
            firstPlusOne = i + 1;
        } else {
            sharesPermalink[firstPlusOne - 1] = true;
            sharesPermalink[i] = true;
        }
    }
    for (std::size_t i = 0; i < sharesPermalink.size(); ++i) {
        checkPostOnItsOwn(posts[qsizetype(i)], now, found);
        if (sharesPermalink[i])
            addSharedPermalink(posts[qsizetype(i)], found);
    }
    return found.take();
}

QList<FeedFinding> checkPost(const BlogPost &post, const QSet<QString> &otherPermalinks, double now)
{
    Findings found;
    checkPostOnItsOwn(post, now, found);
    if (!post.permalink.isEmpty() && otherPermalinks.contains(post.permalink))
        addSharedPermalink(post, found);
    return found.take();
}

QHash<FeedFinding::Field, QString> findingsByField(const QList<FeedFinding> &findings)
{
    QHash<FeedFinding::Field, QString> byField;
    for (const FeedFinding &finding : findings) {
        QString &lines = byField[finding.field];
        if (!lines.isEmpty())
            lines += u'\n';
        lines += finding.message;
    }
    return byField;
}
