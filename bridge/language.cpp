/*
 * Builds a language tag from the locale variables, then looks that tag up in the table of strings
 * files.
 */
#include "bridge/language.h"

namespace bridge {

std::string language_identifier(const std::function<const char*(const char*)>& env) {
  std::string raw;
  if (const char* list = env("LANGUAGE")) {
    std::string all = list;
    size_t start = 0;
    while (raw.empty() && start <= all.size()) {
      size_t colon = all.find(':', start);
      if (colon == std::string::npos) colon = all.size();
      raw = all.substr(start, colon - start);
      start = colon + 1;
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!raw.empty()) break;
    if (const char* v = env(name)) raw = v;
  }
  // "pt_BR.UTF-8" is cut to "pt_BR"; with neither sign present, the search answers npos and the
  // whole text stays.
  raw = raw.substr(0, raw.find_first_of(".@"));
  for (char& c : raw) {
    if (c == '_') c = '-';
  }
  return raw;
}

std::optional<std::string> strings_file_for(const std::string& language) {
  for (const auto& row : kLanguageTable) {
    // "es-MX" also contains "es", so the regional row must stand before the plain one.
    if (language.find(row.searched) != std::string::npos) return row.strings_file;
  }
  return std::nullopt;
}

}  // namespace bridge
