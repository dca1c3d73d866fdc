#pragma once
// The terminal frontend writes UTF-8 and reads typed UTF-8 whatever the environment's locale
// says, so the program selects a UTF-8 locale for itself: the environment's when it is one,
// else the first of ours that the C library has.
#include <array>
#include <functional>

namespace velzor {

// Tried in order after the environment's locale; C.UTF-8 is there on every Debian system.
inline constexpr std::array<const char*, 4> kUtf8Locales = {"C.UTF-8", "C.utf8", "en_US.UTF-8", "ru_RU.UTF-8"};

// select(name) makes name the program's locale ("" is the environment's) and says whether it
// could and its character set is UTF-8. Returns the first name for which it did, or null.
const char* chooseUtf8Locale(const std::function<bool(const char* name)>& select);

// The same with the C library. A locale other than the environment's goes into LC_ALL as well,
// so the terminal library and the host commands, whose output is read as UTF-8, use it too.
// False when no UTF-8 locale can be selected.
bool selectUtf8Locale();

}  // namespace velzor
