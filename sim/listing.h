#pragma once
// Listings of simulator images: text in, MemoryImageFile bytes out (one run of words from the
// lowest address written to the highest; words not written are zero).
//
//   # comment (to the end of the line; a "#" inside quotes is text)
//   name:               a label: the address of the next word (it may stand before a statement)
//   org A               the next word goes to address A
//   org A at L          the words that follow are made for address A (labels and "." count from
//                       there) but placed from address L on, for the program to copy them to A
//   word V              a data word, V 64 bits
//   text "..."          characters in the machine's code (sim/character_code.h), 8 a word, the
//                       first in the high byte; blanks fill the last word
//   message "..." [N]   the same, and the last word ends in a 0 byte (how an OS message ends);
//                       with N (a multiple of 8) blanks fill it to N characters, the 0 included
//   stop C | jump A | signal | set R S V | load A | store A | loop A | jumpnz A
//   copy FROM TO N      (two words)                               (sim/instruction_set.h)
// Operands are numbers (0x.., 0o.. or decimal), labels and "." (the address of the word being
// made), joined by + and - without blanks: list+2, end-0o5000000. A label may be used before
// the line that defines it, except in org. Every word gets tag 0 with its check bits.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velzor::sim {

struct AssembledImage {
  std::vector<uint8_t> file;  // empty when error is set
  std::string error;          // "line N: ..." for the first fault
};

AssembledImage assembleListing(std::string_view text);

}  // namespace velzor::sim
