// The size of a test on big inputs (ctest label heavy, given with qiv_add_test's HEAVY): full,
// unless QIV_HEAVY=small asks for the small one, as the memcheck stage does. Memcheck finds a
// memory fault at any size, and at full size those tests alone would take it most of its time.
#ifndef QIV_TESTS_SUPPORT_HEAVY_H
#define QIV_TESTS_SUPPORT_HEAVY_H

#include <cstdlib>
#include <cstring>

namespace support {

inline bool heavy_tests_small() {
    const char* size = std::getenv("QIV_HEAVY");
    return size != nullptr && std::strcmp(size, "small") == 0;
}

// full, or small where the heavy tests run small. small must still reach every boundary the test
// is about (more than a read block of 128 KiB for a long line, say).
template <typename Size>
Size heavy_size(Size full, Size small) {
    return heavy_tests_small() ? small : full;
}

}  // namespace support

#endif
