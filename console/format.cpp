#include "console/format.h"

#include "console/run_error.h"

namespace zelkpick {

// Placeholder until value formatting is built.
Text numberText(double value) {
    return (value < 0 ? "-" : " ") + std::to_string(value);
}
Text formatPicture(const Text&, double value) {
    return numberText(value);
}
Text substring(const Text& text, std::int16_t start, std::int16_t count) {
    if (count < 0 || start < 1)
        raiseRuntimeError(errorIllegalFunctionCall, location::substringArguments);
    return static_cast<std::size_t>(start) > text.size() ? Text{} : text.substr(start - 1, count);
}
Text upperCase(const Text& text) {
    return text;
}
bool textEquals(const Text& left, const Text& right) {
    return left == right;
}

}  // namespace zelkpick
