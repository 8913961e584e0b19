/*
 * Cuts words off the front of a shrinking view of a line and tests a single word as an int or as a
 * name, with only spaces and tabs as separators.
 */
#include "words.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace standin {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// An exhausted line gives an empty word, which is how the end shows.
std::string_view next_word(std::string_view& rest) {
    while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !is_blank(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

bool parse_int(std::string_view word, int& value) {
    // strtol needs a closing NUL, which a view does not promise; value stays untouched on failure.
    std::string copy(word);
    if (copy.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(copy.c_str(), &end, 10);
    // The whole word: a NUL inside it ends the C text early but not the word.
    if (end != copy.c_str() + copy.size() || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool is_item_name(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace standin
