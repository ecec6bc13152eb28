#include "engine/physics/PairTable.h"

#include <utility>

namespace engine {

PairTable::Lookup PairTable::FindOrInsert(std::uint64_t key) {
    // At most half full (markers included) keeps probe runs short and always leaves an empty slot.
    if ((_live + _erased + 1) * 2 > _entries.size()) {
        std::size_t capacity = 16;
        while (capacity < (_live + 1) * 4) {
            capacity *= 2;
        }
        Rebuild(capacity);
    }
    std::size_t index = Home(key);
    Entry* reusable = nullptr;
    while (_entries[index].key != EMPTY) {
        if (_entries[index].key == key) {
            return {&_entries[index], false};
        }
        if (_entries[index].key == ERASED && reusable == nullptr) {
            reusable = &_entries[index];
        }
        index = (index + 1) & _mask;
    }
    Entry* entry = &_entries[index];
    if (reusable != nullptr) {
        entry = reusable;
        --_erased;
    }
    *entry = Entry{key, 0, 0};
    ++_live;
    return {entry, true};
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

void PairTable::Erase(Entry& entry) {
    entry.key = ERASED;
    --_live;
    ++_erased;
}

void PairTable::Clear() {
    _entries.assign(16, Entry{});
    _mask = 15;
    _live = 0;
    _erased = 0;
}

void PairTable::Rebuild(std::size_t capacity) {
    _spare.assign(capacity, Entry{});
    std::swap(_spare, _entries);
    _mask = capacity - 1;
    _erased = 0;
    for (const Entry& old : _spare) {
        if (!old.live()) {
            continue;
        }
        std::size_t index = Home(old.key);
        while (_entries[index].key != EMPTY) {
            index = (index + 1) & _mask;
        }
        _entries[index] = old;
    }
}

} // namespace engine
