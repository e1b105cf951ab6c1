#include "TextArena.h"

#include <algorithm>

namespace {

// Large enough that allocations are rare, small enough that a few texts kept after their
// neighbours are gone do not hold much.
constexpr qsizetype kBlockUnits = 8192 - 16;

} // namespace

void TextArena::startBlock(qsizetype units)
{
    release();
    const auto [block, data] = QTypedArrayData<char16_t>::allocate(std::max(units, kBlockUnits));
    Q_CHECK_PTR(block);
    m_block = block;
    m_next = data;
    m_end = data + block->allocatedCapacity();
}

void TextArena::release()
{
    if (m_block && !m_block->deref())
        QTypedArrayData<char16_t>::deallocate(m_block);
    m_block = nullptr;
    m_next = m_end = nullptr;
}
