#pragma once

#include <QByteArray>
#include <QStringView>

#include <string_view>

/// A compact JSON writer in the stored files' form: no spaces, "/" written as "\/",
/// non-ASCII as UTF-8, numbers in their shortest round-trip form.
class JsonWriter
{
public:
    void reserve(qsizetype bytes);

    void raw(char c);
    void raw(std::string_view text);
    void string(QStringView text);
    /// Writes `"key":`.
    void key(std::string_view key);
    /// Fails (writing nothing) for NaN and infinities, which JSON cannot hold.
    [[nodiscard]] bool number(double value);

    [[nodiscard]] QByteArray take();

private:
    char *room(qsizetype bytes);

    QByteArray m_bytes;
    qsizetype m_size = 0;
};
