#include "platform/linux/utf8_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace velzor {

namespace {

bool selectIfUtf8(const char* name) {
  return std::setlocale(LC_ALL, name) != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

const char* chooseUtf8Locale(const std::function<bool(const char* name)>& select) {
  if (select("")) return "";
  for (const char* name : kUtf8Locales) {
    if (select(name)) return name;
  }
  return nullptr;
}

bool selectUtf8Locale() {
  const char* chosen = chooseUtf8Locale(selectIfUtf8);
  if (chosen == nullptr) return false;
  if (*chosen != '\0') setenv("LC_ALL", chosen, 1);
  return true;
}

}  // namespace velzor
