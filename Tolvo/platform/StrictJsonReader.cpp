#include "StrictJsonReader.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// The text from `text` to its closing quote when no byte before the quote needs care.
std::optional<std::string_view> plainText(const char *text, const char *end)
{
    const char *p = text;
    for (;;) {
        const std::ptrdiff_t left = end - p;
        if (left <= 0)
            return std::nullopt;
        unsigned mask = JsonStringDecoder::plainRunEnds(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
        if (left < 16)
            mask |= ~0u << left;
        if (mask != 0) {
            p += __builtin_ctz(mask);
            if (p == end || *p != '"')
                return std::nullopt;
            return std::string_view(text, std::size_t(p - text));
        }
        p += 16;
    }
}

bool isJsonDigit(char c)
{
    return unsigned(c) - '0' < 10;
}

/// The DOM's own reading of a number, for the few whose range or rounding needs more than the
/// exact cases parseNumber() handles.
std::optional<double> readNumberThroughDom(std::string_view number)
{
    std::string array;
    array.reserve(number.size() + 2 + simdjson::SIMDJSON_PADDING);
    array.append(1, '[').append(number).append(1, ']');
    simdjson::dom::parser parser;
    double value;
    if (parser.parse(array).get_array().at(0).get_double().get(value))
        return std::nullopt;
    return value;
}

/// Reads the number at p, which ends where its grammar does: whatever follows is for the
/// container around it to accept or not.
std::optional<double> parseNumber(const char *&p, const char *const end)
{
    const char *const start = p;
    const bool negative = p < end && *p == '-';
    p += negative;

    // Wraps past 19 digits, which then go to the DOM.
    std::uint64_t mantissa = 0;
    const char *const integerStart = p;
    while (p < end && isJsonDigit(*p))
        mantissa = 10 * mantissa + std::uint64_t(*p++ - '0');
    const std::ptrdiff_t integerDigits = p - integerStart;
    if (integerDigits == 0 || (*integerStart == '0' && integerDigits > 1))
        return std::nullopt;

    bool integral = true;
    std::ptrdiff_t fractionDigits = 0;
    if (p < end && *p == '.') {
        integral = false;
        const char *const fractionStart = ++p;
        while (p < end && isJsonDigit(*p))
            mantissa = 10 * mantissa + std::uint64_t(*p++ - '0');
        fractionDigits = p - fractionStart;
        if (fractionDigits == 0)
            return std::nullopt;
    }

    std::int64_t exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        integral = false;
        ++p;
        const bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        const char *const exponentStart = p;
        // Capped: a larger exponent goes to the DOM all the same.
        while (p < end && isJsonDigit(*p)) {
            if (exponent < 1000000)
                exponent = 10 * exponent + (*p - '0');
            ++p;
        }
        if (p == exponentStart)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }

    const std::ptrdiff_t digits = integerDigits + fractionDigits;
    if (integral && digits <= 18)
        return double(negative ? -std::int64_t(mantissa) : std::int64_t(mantissa));
    // The exact case, computed as the DOM computes it: both operands are exact doubles, so one
    // correctly rounded operation gives the nearest double.
    const std::int64_t power = exponent - fractionDigits;
    if (!integral && digits <= 19 && mantissa < (std::uint64_t(1) << 53) && power >= -22 && power <= 22) {
        double value = double(mantissa);
        value = power < 0 ? value / kPowersOfTen[-power] : value * kPowersOfTen[power];
        return negative ? -value : value;
    }
    return readNumberThroughDom(std::string_view(start, std::size_t(p - start)));
}

} // namespace

StrictJsonReader::StrictJsonReader(const QByteArray &json)
{
    // Not capacity(): it also counts room before the bytes, which removing from the front leaves.
    // A shallow copy, as data_ptr() is not const.
    QByteArray shared = json;
    const char *data = json.constData();
    if (shared.data_ptr().freeSpaceAtEnd() < kPadding) {
        m_copy.reserve(json.size() + kPadding);
        m_copy.append(json.constData(), json.size());
        data = m_copy.constData();
    }
    m_p = data;
    m_end = data + json.size();
    // The DOM's limit on the size of a document.
    m_failed = std::size_t(json.size()) > simdjson::SIMDJSON_MAXSIZE_BYTES;
}

bool StrictJsonReader::fail()
{
    m_failed = true;
    return false;
}

bool StrictJsonReader::enter(char open)
{
    skipSpace();
    if (m_failed || peek() != open)
        return fail();
    ++m_p;
    m_atContainerStart = true;
    return true;
}

bool StrictJsonReader::nextMember(std::string_view &key)
{
    if (!nextItem('}'))
        return false;
    if (peek() != '"')
        return fail();
    const char *const text = m_p + 1;
    if (const auto plain = plainText(text, m_end)) {
        key = *plain;
        m_p = text + plain->size() + 1;
    } else if (!readDecodedKey(key)) {
        return false;
    }
    skipSpace();
    if (peek() != ':')
        return fail();
    ++m_p;
    skipSpace();
    return true;
}

bool StrictJsonReader::readDecodedKey(std::string_view &key)
{
    QString decoded;
    const char *const after = JsonStringDecoder::decode(m_p + 1, m_end, decoded);
    if (!after)
        return fail();
    m_key = decoded.toStdString();
    key = m_key;
    m_p = after;
    return true;
}

bool StrictJsonReader::readString(QString &into, TextArena *arena)
{
    skipSpace();
    if (m_failed || peek() != '"')
        return fail();
    // Every post the editor writes has a content of one space: they share one copy of it.
    static const QString singleSpace = QStringLiteral(" ");
    if (m_end - m_p >= 3 && m_p[1] == ' ' && m_p[2] == '"') {
        into = singleSpace;
        m_p += 3;
        return true;
    }
    const char *const after = JsonStringDecoder::decode(m_p + 1, m_end, into, arena);
    if (!after)
        return fail();
    m_p = after;
    return true;
}

std::optional<std::string_view> StrictJsonReader::readPlainString()
{
    skipSpace();
    if (m_failed || peek() != '"')
        return std::nullopt;
    const auto text = plainText(m_p + 1, m_end);
    if (text)
        m_p += text->size() + 2;
    return text;
}

std::optional<double> StrictJsonReader::readNumber()
{
    skipSpace();
    if (m_failed)
        return std::nullopt;
    // A local cursor stays in a register; the member would be stored at every digit.
    const char *p = m_p;
    const std::optional<double> value = parseNumber(p, m_end);
    m_p = p;
    if (!value)
        fail();
    return value;
}

bool StrictJsonReader::checkValue(int depth)
{
    skipSpace();
    if (m_failed)
        return false;
    switch (peek()) {
    case '[':
        if (!enterArray())
            return false;
        while (nextElement()) {
            if (depth >= kMaxDepth)
                return fail();
            if (!checkValue(depth + 1))
                return false;
        }
        return !m_failed;
    case '{': {
        if (!enterObject())
            return false;
        std::string_view key;
        while (nextMember(key)) {
            if (depth >= kMaxDepth)
                return fail();
            if (!checkValue(depth + 1))
                return false;
        }
        return !m_failed;
    }
    case '"': {
        QString text;
        return readString(text);
    }
    case 't':
        return skipExactly("true") || fail();
    case 'f':
        return skipExactly("false") || fail();
    case 'n':
        return skipExactly("null") || fail();
    default:
        return readNumber().has_value();
    }
}

bool StrictJsonReader::atEnd()
{
    skipSpace();
    return !m_failed && m_p == m_end;
}
