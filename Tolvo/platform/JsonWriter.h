#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstring>
#include <string_view>

/// A compact JSON writer in the stored files' form: no spaces, "/" written as "\/",
/// non-ASCII as UTF-8, numbers in their shortest round-trip form.
///
/// Writing goes through a cursor: reserve room for a whole record once, write its pieces with the
/// static functions, then commit. That keeps capacity checks out of the per-value work.
class JsonWriter
{
public:
    /// Worst-case bytes of a string value of `units` UTF-16 units, quotes included.
    [[nodiscard]] static constexpr qsizetype maxStringBytes(qsizetype units) { return units * 6 + 2; }
    static constexpr qsizetype kMaxNumberBytes = 32;

    /// A cursor with room for at least `bytes` more bytes.
    [[nodiscard]] char *reserve(qsizetype bytes);
    /// Ends the writing that began at the last reserve().
    void commit(char *cursor);

    template <size_t N> static char *literal(char *out, const char (&text)[N])
    {
        std::memcpy(out, text, N - 1);
        return out + N - 1;
    }
    static char *string(char *out, QStringView text);
    /// nullptr for NaN and infinities, which JSON cannot hold.
    [[nodiscard]] static char *number(char *out, double value);

    /// The bytes committed since the writer was made or last restarted.
    [[nodiscard]] QByteArrayView written() const { return { m_bytes.constData(), m_size }; }
    /// Writes on from the start of the same room, once what was written has been handed on.
    void restart() { m_size = 0; }

    [[nodiscard]] QByteArray take();

private:
    QByteArray m_bytes;
    qsizetype m_size = 0;
};
