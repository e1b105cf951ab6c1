#include "XmlText.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view kCDataStart = "<![CDATA[";
constexpr std::string_view kCDataEnd = "]]>";

struct PredefinedEntity
{
    std::string_view nameAndSemicolon;
    char character;
};

constexpr std::array<PredefinedEntity, 5> kPredefinedEntities = { {
    { "amp;", '&' },
    { "lt;", '<' },
    { "gt;", '>' },
    { "quot;", '"' },
    { "apos;", '\'' },
} };

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

struct Reference
{
    char32_t codePoint = 0;
    std::size_t length = 0; // 0: not a reference to decode
};

/// The entity or character reference whose "&" starts `text`.
Reference readReference(std::string_view text)
{
    const std::string_view rest = text.substr(1);
    if (!rest.starts_with('#')) {
        for (const PredefinedEntity &entity : kPredefinedEntities) {
            if (rest.starts_with(entity.nameAndSemicolon))
                return { char32_t(entity.character), 1 + entity.nameAndSemicolon.size() };
        }
        return {};
    }

    const bool hex = rest.size() > 1 && rest[1] == 'x';
    const std::size_t firstDigit = hex ? 2 : 1;
    std::size_t at = firstDigit;
    char32_t value = 0;
    for (; at < rest.size(); ++at) {
        const char c = rest[at];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digit = unsigned((c | 0x20) - 'a' + 10);
        else
            break;
        // Past the last code point the value only has to stay out of range, not grow.
        if (value <= 0x10FFFF)
            value = value * (hex ? 16 : 10) + digit;
    }
    if (at == firstDigit || at == rest.size() || rest[at] != ';' || !isXmlCharacter(value))
        return {};
    return { value, 1 + at + 1 };
}

/// One ASCII character always stands for itself; sharing one copy of each keeps a feed of many
/// tiny items from paying an allocation per text.
const QString *sharedAsciiText(std::string_view text)
{
    static const std::array<QString, 128> kCharacters = [] {
        std::array<QString, 128> characters;
        for (std::size_t c = 0; c < characters.size(); ++c)
            characters[c] = QString(QChar(char16_t(c)));
        return characters;
    }();
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80)
        return &kCharacters[static_cast<unsigned char>(text[0])];
    return nullptr;
}

} // namespace

std::size_t findXmlMarkup(std::string_view text, std::size_t from)
{
    // A plain loop: std::string_view::find_first_of calls memchr once per character.
    const auto at = std::find_if(text.begin() + std::ptrdiff_t(std::min(from, text.size())), text.end(),
        [](char c) { return c == '&' || c == '<'; });
    return at == text.end() ? text.npos : std::size_t(at - text.begin());
}

QString decodeXmlText(std::string_view text)
{
    // Empty, not null, as the texts of a feed always were, even for an element that is missing.
    if (text.empty())
        return QStringLiteral("");
    if (const QString *shared = sharedAsciiText(text))
        return *shared;

    // Decoding never needs more UTF-16 units than the text has bytes.
    QString decoded(qsizetype(text.size()), Qt::Uninitialized);
    QChar *const start = decoded.data();
    QChar *out = start;
    // An initial byte order mark is text here like any other character.
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const auto widen = [&](std::string_view run) {
        out = utf8.appendToBuffer(out, QByteArrayView(run.data(), qsizetype(run.size())));
    };
    // Once a CDATA end marker is missing it is missing for every later start too; looking again
    // would make text full of unterminated sections quadratic.
    bool cdataEndMayFollow = true;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t markup = findXmlMarkup(text, at);
        widen(text.substr(at, markup - at));
        if (markup == text.npos)
            break;
        at = markup;
        const std::string_view rest = text.substr(at);
        if (rest[0] == '&') {
            if (const Reference reference = readReference(rest); reference.length != 0) {
                if (QChar::requiresSurrogates(reference.codePoint)) {
                    *out++ = QChar(QChar::highSurrogate(reference.codePoint));
                    *out++ = QChar(QChar::lowSurrogate(reference.codePoint));
                } else {
                    *out++ = QChar(char16_t(reference.codePoint));
                }
                at += reference.length;
                continue;
            }
        } else if (cdataEndMayFollow && rest.starts_with(kCDataStart)) {
            const std::size_t close = rest.find(kCDataEnd, kCDataStart.size());
            if (close != rest.npos) {
                widen(rest.substr(kCDataStart.size(), close - kCDataStart.size()));
                at += close + kCDataEnd.size();
                continue;
            }
            cdataEndMayFollow = false;
        }
        *out++ = QChar(char16_t(rest[0]));
        ++at;
    }
    decoded.truncate(out - start);
    return decoded;
}

QString withoutXmlSpaceAround(const QString &text)
{
    const auto isXmlSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isXmlSpace(text[start]))
        ++start;
    while (end > start && isXmlSpace(text[end - 1]))
        --end;
    return start == 0 && end == text.size() ? text : text.sliced(start, end - start);
}

bool isBlankOnceWritten(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return false;
        const bool leftOut
            = c.unicode() < 0x20 || c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
        if (!leftOut && !c.isSpace())
            return false;
    }
    return true;
}
