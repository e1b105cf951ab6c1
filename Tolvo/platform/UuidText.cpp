#include "UuidText.h"

#include <array>

namespace {

char16_t unit(char c)
{
    return static_cast<unsigned char>(c);
}

char16_t unit(QChar c)
{
    return c.unicode();
}

constexpr signed char kNotHex = -1;

/// Each Latin-1 character's hex value, kNotHex for all but 0-9, a-f and A-F. One look-up in place
/// of three range tests, which the digits of random ids (as QUuid::createUuid makes them) pass or
/// fail unpredictably: reading such ids took 13 % of loading 10,000 posts that way, 1.4 % this way.
constexpr std::array<signed char, 256> kHexValues = [] {
    std::array<signed char, 256> values {};
    values.fill(kNotHex);
    for (int i = 0; i < 10; ++i)
        values[size_t('0' + i)] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        values[size_t('a' + i)] = static_cast<signed char>(10 + i);
        values[size_t('A' + i)] = static_cast<signed char>(10 + i);
    }
    return values;
}();

int hexValue(char16_t c)
{
    return c < kHexValues.size() ? kHexValues[c] : kNotHex;
}

/// Where the first of each byte's two digits stands in the 8-4-4-4-12 form.
constexpr std::array<int, 16> kBytePositions = { 0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34 };

/// Exactly the 8-4-4-4-12 hex form; QUuid::fromString() would also take braces around it and
/// other forms.
template <typename Text> std::optional<QUuid> parseUuid(const Text &text)
{
    if (qsizetype(text.size()) != kUuidTextLength)
        return std::nullopt;
    for (const int dash : { 8, 13, 18, 23 }) {
        if (unit(text[dash]) != u'-')
            return std::nullopt;
    }
    std::array<uchar, 16> bytes {};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexValue(unit(text[kBytePositions[i]]));
        const int low = hexValue(unit(text[kBytePositions[i] + 1]));
        if (high == kNotHex || low == kNotHex)
            return std::nullopt;
        bytes[i] = uchar(high << 4 | low);
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), bytes.size()));
}

} // namespace

std::optional<QUuid> parseUuidText(std::string_view text)
{
    return parseUuid(text);
}

std::optional<QUuid> parseUuidText(QStringView text)
{
    return parseUuid(text);
}

char *writeUuidText(char *out, const QUuid &id)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto hex = [&out](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *out++ = kDigits[(value >> shift) & 0xF];
    };
    hex(id.data1, 8);
    *out++ = '-';
    hex(id.data2, 4);
    *out++ = '-';
    hex(id.data3, 4);
    *out++ = '-';
    hex((quint64(id.data4[0]) << 8) | id.data4[1], 4);
    *out++ = '-';
    quint64 node = 0;
    for (int i = 2; i < 8; ++i)
        node = (node << 8) | id.data4[i];
    hex(node, 12);
    return out;
}

QString uuidText(const QUuid &id)
{
    char buffer[kUuidTextLength];
    writeUuidText(buffer, id);
    return QString::fromLatin1(buffer, kUuidTextLength);
}
