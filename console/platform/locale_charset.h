#pragma once

#include <string_view>

namespace zelkpick {

// Whether the locale that the environment names for characters (LC_ALL, else LC_CTYPE, else
// LANG, as every terminal program reads them) writes UTF-8. A locale the system does not have
// is judged by its name.
bool environmentLocaleIsUtf8();

// Whether a locale name's character set, the part after the dot, is UTF-8 ("en_US.UTF-8",
// "C.utf8", "de_DE.UTF-8@euro").
bool localeNameIsUtf8(std::string_view name);

}  // namespace zelkpick
