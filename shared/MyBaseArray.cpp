/*
 * Each item lives in its own heap block of ItemSize octets owned by a unique_ptr, so removing or
 * clearing an item frees its copy. Every read and write moves exactly ItemSize octets with memcpy,
 * and the typed templates check sizeof against that size first.
 */
#include "MyBaseArray.h"

#include "StationError.h"

tMyBaseArray::tMyBaseArray(int Capacity, int ItemSize) : m_itemSize(ItemSize)
{
    if (ItemSize <= 0 || Capacity < 0)
        throw RangeError(QStringLiteral("Недопустимый размер элемента списка: %1").arg(ItemSize));
    m_items.reserve(size_t(Capacity));
}

void tMyBaseArray::checkIndex(int Index, int Limit) const
{
    // Limit is inclusive: reads and deletes pass Count-1, while insertion passes Count, which
    // allows inserting at the end.
    if (Index < 0 || Index > Limit)
        throw RangeError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
}

void tMyBaseArray::checkType(size_t Size) const
{
    if (Size != size_t(m_itemSize))
        throw RangeError(QStringLiteral("Размер записи %1 не равен размеру элемента списка %2")
                             .arg(Size)
                             .arg(m_itemSize));
}

std::unique_ptr<uint8_t[]> tMyBaseArray::copyOf(const void* Source) const
{
    std::unique_ptr<uint8_t[]> block(new uint8_t[size_t(m_itemSize)]);
    std::memcpy(block.get(), Source, size_t(m_itemSize));
    return block;
}

void tMyBaseArray::GetItem(int Index, void* Dest) const
{
    checkIndex(Index, Count() - 1);
    std::memcpy(Dest, m_items[size_t(Index)].get(), size_t(m_itemSize));
}

int tMyBaseArray::AddItem(const void* Source)
{
    m_items.push_back(copyOf(Source));
    return Count() - 1;
}

void tMyBaseArray::InsertItem(int Index, const void* Source)
{
    checkIndex(Index, Count());
    m_items.insert(m_items.begin() + Index, copyOf(Source));
}

void tMyBaseArray::Delete(int Index)
{
    checkIndex(Index, Count() - 1);
    m_items.erase(m_items.begin() + Index);
}

void tMyBaseArray::CopyFrom(const tMyBaseArray& Other)
{
    // Without this return, Clear would empty the source before it is copied.
    if (&Other == this)
        return;
    Clear();
    // Clearing first means that a list with another item size leaves this one empty rather than
    // unchanged.
    if (Other.m_itemSize != m_itemSize)
        return;
    m_items.reserve(Other.m_items.size());
    for (const auto& item : Other.m_items)
        m_items.push_back(copyOf(item.get()));
}
