#pragma once
// The token viewers and scripts present with --web-keys: 128 random bits made at start, or the
// first line of --web-token-file, a file that only its owner may read or write.
#include <string>

namespace velzor {

// The shortest token a file may give.
inline constexpr std::size_t kShortestWebToken = 16;

// 32 hexadecimal digits from the host's random source; "" (error set) when it gave none.
std::string randomWebToken(std::string& error);
// The token of the file's first line; "" with error set when the file is refused.
std::string webTokenFromFile(const std::string& path, std::string& error);

}  // namespace velzor
