#pragma once
// The program's own input from the host: a file (or standard input) read whole up to a bound,
// and standard input, output and error kept open, so no file the program opens later can take
// their place.
#include <cstddef>
#include <string>

namespace velzor {

struct BoundedRead {
  std::string text;
  bool tooLong = false;  // it holds more than the limit
  bool othersMayWrite = false;  // a file that every user may write
  std::string error;     // the host's reason when it could not be read
};

// Reads the file named (standard input for "-") whole, or refuses it, having read at most
// limit + 1 bytes, when it holds more than limit.
BoundedRead readBounded(const std::string& name, std::size_t limit);

// A standard stream that is closed gets /dev/null in its place, opened the other way round
// (standard input for writing, output and error for reading), so reading or writing it fails as
// it would have failed closed, and a file opened later never becomes standard output.
void reserveStandardStreams();

}  // namespace velzor
