#include "UuidText.h"

#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <cstring>

#include <emmintrin.h>

#include <sys/random.h>

namespace {

constexpr std::array<signed char, 256> kHexValues = [] {
    std::array<signed char, 256> values {};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        values[c] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        values[c] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        values[c] = static_cast<signed char>(c - 'A' + 10);
    return values;
}();

// Positions of the 32 hex digits in the 8-4-4-4-12 form.
constexpr std::array<int, 32> kDigitPositions = [] {
    std::array<int, 32> positions {};
    int digit = 0;
    for (int i = 0; i < kUuidTextLength; ++i) {
        if (i != 8 && i != 13 && i != 18 && i != 23)
            positions[digit++] = i;
    }
    return positions;
}();

template <typename CharAt>
std::optional<QUuid> parseUuid(qsizetype length, CharAt charAt)
{
    if (length != kUuidTextLength || charAt(8) != '-' || charAt(13) != '-' || charAt(18) != '-' || charAt(23) != '-')
        return std::nullopt;
    std::array<uchar, 16> bytes {};
    int invalid = 0;
    for (int i = 0; i < 16; ++i) {
        const char16_t high = charAt(kDigitPositions[2 * i]);
        const char16_t low = charAt(kDigitPositions[2 * i + 1]);
        const int h = high < 256 ? kHexValues[high] : -1;
        const int l = low < 256 ? kHexValues[low] : -1;
        invalid |= h | l;
        bytes[i] = static_cast<uchar>((h << 4) | (l & 0xF));
    }
    if (invalid < 0)
        return std::nullopt;
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), bytes.size()));
}

/// Fills words from the kernel's generator in as few calls as it allows. QRandomGenerator::system()
/// prefers RDRAND, which virtual machines often trap: one word at a time it costs more than the rest
/// of the import together.
void fillRandom(quint32 *words, std::size_t count)
{
    auto *bytes = reinterpret_cast<char *>(words);
    std::size_t left = count * sizeof(quint32);
    while (left > 0) {
        const ssize_t got = getrandom(bytes, left, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes), qsizetype(left / sizeof(quint32)));
            return;
        }
        bytes += got;
        left -= std::size_t(got);
    }
}

/// Four random words as a version 4, DCE variant id.
QUuid uuidFromRandomWords(const quint32 *w)
{
    return QUuid(w[0], ushort(w[1]), ushort(((w[1] >> 16) & 0x0FFF) | 0x4000), uchar((w[2] & 0x3F) | 0x80),
                 uchar(w[2] >> 8), uchar(w[2] >> 16), uchar(w[2] >> 24), uchar(w[3]), uchar(w[3] >> 8),
                 uchar(w[3] >> 16), uchar(w[3] >> 24));
}

} // namespace

std::optional<QUuid> parseUuidText(std::string_view text)
{
    // Every stored post has an id: its 32 digits are checked and packed sixteen at a time.
    if (text.size() != std::size_t(kUuidTextLength) || text[8] != '-' || text[13] != '-' || text[18] != '-'
        || text[23] != '-')
        return std::nullopt;
    std::array<char, 32> digits;
    std::memcpy(digits.data(), text.data(), 8);
    std::memcpy(digits.data() + 8, text.data() + 9, 4);
    std::memcpy(digits.data() + 12, text.data() + 14, 4);
    std::memcpy(digits.data() + 16, text.data() + 19, 4);
    std::memcpy(digits.data() + 20, text.data() + 24, 12);
    const auto nibbles = [](__m128i characters, bool &valid) {
        const __m128i digit = _mm_sub_epi8(characters, _mm_set1_epi8('0'));
        const __m128i letter = _mm_sub_epi8(_mm_or_si128(characters, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        // Unsigned: digit <= 9, letter <= 5.
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
        const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
        valid = valid && _mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) == 0xFFFF;
        const __m128i value = _mm_or_si128(_mm_and_si128(isDigit, digit),
                                           _mm_andnot_si128(isDigit, _mm_add_epi8(letter, _mm_set1_epi8(10))));
        // Each pair of digits, as a 16-bit lane, becomes the byte they spell.
        return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0x00FF)), 4), _mm_srli_epi16(value, 8));
    };
    bool valid = true;
    const __m128i high = nibbles(_mm_loadu_si128(reinterpret_cast<const __m128i *>(digits.data())), valid);
    const __m128i low = nibbles(_mm_loadu_si128(reinterpret_cast<const __m128i *>(digits.data() + 16)), valid);
    if (!valid)
        return std::nullopt;
    std::array<char, 16> bytes;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes.data()), _mm_packus_epi16(high, low));
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), bytes.size()));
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

QUuid RandomUuidSource::next()
{
    if (m_used == m_words.size()) {
        fillRandom(m_words.data(), m_words.size());
        m_used = 0;
    }
    const QUuid id = uuidFromRandomWords(&m_words[m_used]);
    m_used += 4;
    return id;
}

std::vector<QUuid> makeRandomUuids(std::size_t count)
{
    std::vector<quint32> words(count * 4);
    fillRandom(words.data(), words.size());
    std::vector<QUuid> ids;
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(uuidFromRandomWords(&words[i * 4]));
    return ids;
}

QUuid makeRandomUuid()
{
    return makeRandomUuids(1).front();
}
