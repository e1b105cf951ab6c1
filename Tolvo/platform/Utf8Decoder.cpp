#include "Utf8Decoder.h"

QString decodeValidatedUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // A UTF-8 text never has more UTF-16 units than bytes.
    QString text(static_cast<qsizetype>(utf8.size()), Qt::Uninitialized);
    auto *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = begin;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    Utf8Widening::widen<>(p, p + utf8.size(), out);
    text.truncate(out - begin);
    return text;
}
