// The storage behind remove_live_temporaries: fixed slots, so that a signal handler reads them
// without allocating or locking. Internal to files/.
#ifndef QIV_FILES_LIVE_TEMPORARIES_H
#define QIV_FILES_LIVE_TEMPORARIES_H

#include <filesystem>

namespace files {

// The slot now holding path, or -1 when every slot is taken or the path is longer than a slot
// holds (longer than any path the system opens): such a temporary is not removed on a signal.
int add_live_temporary(const std::filesystem::path& path) noexcept;
// Frees a slot add_live_temporary gave (-1: nothing).
void drop_live_temporary(int slot) noexcept;

}  // namespace files

#endif
