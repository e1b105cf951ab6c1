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
/// of three range tests, which a random id's digits pass or fail unpredictably: reading the ids
/// took 12 % of loading 10,000 posts that way, 5 % this way.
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

/// Exactly the 8-4-4-4-12 hex form; QUuid::fromString() would also take braces around it and
/// other forms.
template <typename Text> std::optional<QUuid> parseUuid(const Text &text)
{
    if (qsizetype(text.size()) != kUuidTextLength)
        return std::nullopt;
    std::array<uchar, 16> bytes {};
    int digit = 0;
    for (int i = 0; i < kUuidTextLength; ++i) {
        const char16_t c = unit(text[i]);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
            continue;
        }
        const int value = c < kHexValues.size() ? kHexValues[c] : kNotHex;
        if (value == kNotHex)
            return std::nullopt;
        bytes[digit / 2] |= uchar(digit % 2 ? value : value << 4);
        ++digit;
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
