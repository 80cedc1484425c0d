#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace bridge {

// The user's language as "xx-YY": the first entry of LANGUAGE, else LC_ALL, LC_MESSAGES, LANG,
// without encoding or modifier and with "_" written "-". `env` reads one variable (null: unset).
std::string language_identifier(const std::function<const char*(const char*)>& env);

struct LanguageRow {
  const char* searched;  // found anywhere in the identifier, case-sensitive
  const char* strings_file;
};

// clang-format off
inline constexpr std::array<LanguageRow, 8> kLanguageTable = {{
    {"en",    "MacStrings.txt"},
    {"es-MX", "MacStrings_MEX.TXT"},
    {"pt-BR", "MacStrings_BP.TXT"},
    {"es",    "MacStrings_EUSPA.TXT"},
    {"fr",    "MacStrings_FRA.TXT"},
    {"de",    "MacStrings_GER.TXT"},
    {"it",    "MacStrings_ITA.TXT"},
    {"pt",    "MacStrings_PT.TXT"},
}};
// clang-format on
inline constexpr const char* kDefaultStringsFile = "MacStrings.txt";

// The strings file of the first row found in the identifier; none when no row matches.
std::optional<std::string> strings_file_for(const std::string& language);

}  // namespace bridge
