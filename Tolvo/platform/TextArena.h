#pragma once

#include <QString>

#include <utility>

/// One allocation shared by many texts read at once: reading thousands of short texts from a
/// file, an allocation each costs about as much as decoding them. Every string holds a reference
/// to its block, which lives as long as any of them does; a string changed later is given a block
/// of its own, as any shared string is.
class TextArena
{
public:
    TextArena() = default;
    TextArena(TextArena &&other) noexcept
        : m_block(std::exchange(other.m_block, nullptr))
        , m_next(std::exchange(other.m_next, nullptr))
        , m_end(std::exchange(other.m_end, nullptr))
    {
    }
    TextArena &operator=(TextArena &&other) noexcept
    {
        if (this != &other) {
            release();
            m_block = std::exchange(other.m_block, nullptr);
            m_next = std::exchange(other.m_next, nullptr);
            m_end = std::exchange(other.m_end, nullptr);
        }
        return *this;
    }
    ~TextArena() { release(); }

    /// Room for a text of at most `units` units, valid until the next call.
    [[nodiscard]] char16_t *room(qsizetype units)
    {
        // One unit more for the terminating null every QString has.
        if (m_end - m_next <= units)
            startBlock(units + 1);
        return m_next;
    }
    /// All the room left in the current block, at least `units`, for a text whose length is not
    /// known yet; `capacity` is set to its size.
    [[nodiscard]] char16_t *spare(qsizetype units, qsizetype &capacity)
    {
        char16_t *const room = this->room(units);
        capacity = m_end - m_next - 1;
        return room;
    }
    /// The first `size` units of the last room, as a string; a null one for none.
    [[nodiscard]] QString take(qsizetype size)
    {
        if (size == 0)
            return QString();
        m_next[size] = u'\0';
        m_block->ref();
        QString text(QStringPrivate(m_block, m_next, size));
        m_next += size + 1;
        return text;
    }

private:
    void startBlock(qsizetype units);
    void release();

    QTypedArrayData<char16_t> *m_block = nullptr;
    char16_t *m_next = nullptr;
    char16_t *m_end = nullptr;
};
