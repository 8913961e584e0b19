// Reading the stand-in's line formats (dialog file, action script) word by word.
#ifndef QIV_STANDIN_WORDS_H
#define QIV_STANDIN_WORDS_H

#include <string_view>

namespace standin {

bool is_blank(char c);
// Splits off the next blank-separated word of rest (leading blanks skipped).
std::string_view next_word(std::string_view& rest);
// A whole decimal int and nothing else.
bool parse_int(std::string_view word, int& value);
// Letters, digits and '_', at least one.
bool is_item_name(std::string_view word);

}  // namespace standin

#endif
