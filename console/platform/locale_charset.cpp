#include "console/platform/locale_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace zelkpick {

namespace {

// "UTF-8", "utf8", "Utf-8" alike.
bool isUtf8Codeset(std::string_view codeset) {
    std::string folded;
    for (const char c : codeset) {
        if (c != '-') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded == "utf8";
}

// The name the environment gives: the first of the variables that is set and not empty.
std::string_view environmentLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

}  // namespace

bool localeNameIsUtf8(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view codeset = name.substr(dot + 1);
    return isUtf8Codeset(codeset.substr(0, codeset.find('@')));
}

bool environmentLocaleIsUtf8() {
    // A locale object of its own, so that the process's locale stays the C locale.
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        return localeNameIsUtf8(environmentLocaleName());
    }
    const bool utf8 = isUtf8Codeset(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
    return utf8;
}

}  // namespace zelkpick
