#pragma once
// tMyBaseArray: a list of fixed-size plain records that the list owns. Each item is a copy made
// on adding or inserting and freed when the list removes it (delete, clear, destruction).

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

class tMyBaseArray {
public:
    tMyBaseArray(int Capacity, int ItemSize);

    int ItemSize() const { return m_itemSize; }
    int Count() const { return int(m_items.size()); }

    // Copies item Index (ItemSize octets) to Dest; RangeError outside 0..Count-1.
    void GetItem(int Index, void* Dest) const;
    // Appends a copy of ItemSize octets at Source; returns its index.
    int AddItem(const void* Source);
    // Inserts a copy at Index (0..Count); RangeError otherwise.
    void InsertItem(int Index, const void* Source);
    void Delete(int Index);
    void Clear() { m_items.clear(); }
    // Clears this list; when Other has the same item size, copies Other's items in order,
    // else the list stays empty.
    void CopyFrom(const tMyBaseArray& Other);

    // Typed access for callers whose record type has exactly the item size.
    template <class T>
    T Item(int Index) const
    {
        static_assert(std::is_trivially_copyable<T>::value, "items are plain records");
        checkType(sizeof(T));
        T out;
        GetItem(Index, &out);
        return out;
    }
    template <class T>
    int Add(const T& Source)
    {
        static_assert(std::is_trivially_copyable<T>::value, "items are plain records");
        checkType(sizeof(T));
        return AddItem(&Source);
    }

private:
    void checkIndex(int Index, int Limit) const;
    void checkType(size_t Size) const;
    std::unique_ptr<uint8_t[]> copyOf(const void* Source) const;

    int m_itemSize;
    std::vector<std::unique_ptr<uint8_t[]>> m_items;
};
