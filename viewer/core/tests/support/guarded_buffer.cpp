/*
 * Copies the octets into an anonymous private mapping so that their last byte sits just before one
 * page made inaccessible. bytes() wraps them without copying, so the result is only usable while
 * the buffer lives, and the destructor unmaps the whole region.
 */
#include "guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

GuardedBuffer::GuardedBuffer(const QByteArray& octets) : m_size(octets.size())
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t dataPages = (size_t(m_size) + page - 1) / page;
    m_mapSize = (dataPages + 1) * page;
    void* map =
        mmap(nullptr, m_mapSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    m_map = static_cast<char*>(map);
    if (mprotect(m_map + dataPages * page, page, PROT_NONE) != 0)
        throw std::runtime_error("mprotect failed");
    // With 10 octets and 4096-byte pages there is one data page in a two-page map, and the data
    // starts at offset 4086, so octet 10 would be the first byte of the guard page.
    char* data = m_map + dataPages * page - size_t(m_size);
    std::memcpy(data, octets.constData(), size_t(m_size));
    m_data = data;
}

GuardedBuffer::~GuardedBuffer()
{
    munmap(m_map, m_mapSize);
}

QByteArray GuardedBuffer::bytes() const
{
    return QByteArray::fromRawData(m_data, m_size);
}
