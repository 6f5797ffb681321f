#pragma once
// Tables of places probed in turn, as the folder listings and the name sets
// keep them: per place a 32-bit hash in the high half and an index + 1 in the
// low half (0: free), a power of two long and never full.

#include <QtGlobal>

#include <vector>

namespace platform {

// Puts Entry in the first free place from where its hash points.
inline void putInPlace(std::vector<quint64>& places, quint64 entry)
{
    const size_t mask = places.size() - 1;
    size_t at = quint32(entry >> 32) & mask;
    while (places[at] != 0)
        at = (at + 1) & mask;
    places[at] = entry;
}

}  // namespace platform
