#pragma once
// Octets placed right before an inaccessible memory page, so that a read past their end stops
// the test with a fault instead of going unnoticed.

#include <QByteArray>

#include <cstddef>

class GuardedBuffer {
public:
    explicit GuardedBuffer(const QByteArray& octets);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    // The octets as a QByteArray that does not copy them.
    QByteArray bytes() const;

private:
    char* m_map = nullptr;
    size_t m_mapSize = 0;
    const char* m_data = nullptr;
    int m_size = 0;
};
