#include "live_temporaries.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#if defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#else
#  include <unistd.h>
#endif

#include "whole_file.h"

namespace files {

namespace {

using Char = std::filesystem::path::value_type;

// More than a process ever has open at once: qivk path writes four outputs.
constexpr int LIVE_SLOTS = 64;
constexpr std::size_t NAME_CAPACITY = 4096;

enum : int { FREE, FILLING, LIVE };

// A slot's name is written only between FREE and LIVE, by the one thread that took it, and read
// only while LIVE. Constant-initialised: a handler may run before main.
struct Slot {
    std::atomic<int> state{FREE};
    Char name[NAME_CAPACITY];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

Slot live[LIVE_SLOTS];

}  // namespace

int add_live_temporary(const std::filesystem::path& path) noexcept {
    const std::filesystem::path::string_type& name = path.native();
    if (name.size() >= NAME_CAPACITY) return -1;
    for (int n = 0; n < LIVE_SLOTS; ++n) {
        int expected = FREE;
        if (!live[n].state.compare_exchange_strong(expected, FILLING, std::memory_order_acquire)) continue;
        std::copy(name.begin(), name.end(), live[n].name);
        live[n].name[name.size()] = Char{};
        live[n].state.store(LIVE, std::memory_order_release);
        return n;
    }
    return -1;
}

void drop_live_temporary(int slot) noexcept {
    if (slot >= 0 && slot < LIVE_SLOTS) live[slot].state.store(FREE, std::memory_order_release);
}

void remove_live_temporaries() noexcept {
    for (Slot& slot : live) {
        if (slot.state.load(std::memory_order_acquire) != LIVE) continue;
#if defined(_WIN32)
        // Best effort: Windows refuses to delete a file that is still open.
        DeleteFileW(slot.name);
#else
        unlink(slot.name);
#endif
    }
}

KnownTemporary::KnownTemporary(const std::filesystem::path& temporary) : registration_(add_live_temporary(temporary)) {}

KnownTemporary::~KnownTemporary() { drop_live_temporary(registration_); }

}  // namespace files
