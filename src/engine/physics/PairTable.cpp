#include "engine/physics/PairTable.h"

namespace engine {

void PairTable::Reset(std::size_t expected) {
    std::size_t capacity = 16;
    // At most half full keeps probe runs short.
    while (capacity < expected * 2) {
        capacity *= 2;
    }
    _entries.assign(capacity, Entry{});
    _mask = capacity - 1;
}

PairTable::Entry& PairTable::Insert(std::uint64_t key) {
    std::size_t index = Home(key);
    while (_entries[index].key != EMPTY && _entries[index].key != ERASED) {
        index = (index + 1) & _mask;
    }
    _entries[index] = Entry{key, 0};
    return _entries[index];
}

PairTable::Entry* PairTable::Find(std::uint64_t key) {
    std::size_t index = Home(key);
    while (_entries[index].key != EMPTY) {
        if (_entries[index].key == key) {
            return &_entries[index];
        }
        index = (index + 1) & _mask;
    }
    return nullptr;
}

} // namespace engine
