#include "UuidText.h"

#include <array>

namespace {

constexpr std::array<int, 4> kHyphenPositions = {8, 13, 18, 23};

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <typename CharAt>
std::optional<QUuid> parseUuid(qsizetype length, CharAt charAt)
{
    if (length != kUuidTextLength)
        return std::nullopt;
    std::array<uchar, 16> bytes {};
    int nibble = 0;
    int hyphen = 0;
    for (int i = 0; i < kUuidTextLength; ++i) {
        const char16_t c = charAt(i);
        if (hyphen < 4 && i == kHyphenPositions[hyphen]) {
            if (c != '-')
                return std::nullopt;
            ++hyphen;
            continue;
        }
        const int value = hexValue(c);
        if (value < 0)
            return std::nullopt;
        bytes[nibble / 2] = static_cast<uchar>(bytes[nibble / 2] | (nibble % 2 ? value : value << 4));
        ++nibble;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), bytes.size()));
}

} // namespace

std::optional<QUuid> parseUuidText(std::string_view text)
{
    return parseUuid(static_cast<qsizetype>(text.size()), [&](int i) { return char16_t(uchar(text[i])); });
}

std::optional<QUuid> parseUuidText(QStringView text)
{
    return parseUuid(text.size(), [&](int i) { return text[i].unicode(); });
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

QUuid makeRandomUuid()
{
    return QUuid::createUuid();
}
