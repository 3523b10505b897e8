#include "console/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace zelkpick {
namespace {

struct PictureShape {
    std::size_t integerPositions;
    std::size_t fractionPositions;
    bool hasPoint;
};

PictureShape shapeOf(std::string_view picture) {
    const auto point = picture.find('.');
    const std::string_view before = picture.substr(0, point);
    const std::string_view after =
        point == std::string_view::npos ? std::string_view{} : picture.substr(point + 1);
    return {static_cast<std::size_t>(std::count(before.begin(), before.end(), '#')),
            static_cast<std::size_t>(std::count(after.begin(), after.end(), '#')),
            point != std::string_view::npos};
}

// The digits of a number text on either side of its point, after any exponent has moved it.
struct PlacedDigits {
    bool negative;
    std::string integer;
    std::string fraction;
};

PlacedDigits placeDigits(std::string_view number) {
    const bool negative = number.front() == '-';
    number.remove_prefix(1);
    const auto exponentMark = number.find('E');
    const std::string_view mantissa = number.substr(0, exponentMark);

    std::string digits;
    for (const char c : mantissa)
        if (c != '.') digits += c;
    long point = static_cast<long>(std::min(mantissa.find('.'), mantissa.size()));
    if (exponentMark != std::string_view::npos) {
        // "E+016" or "E-002": a sign and three digits.
        const std::string_view exponent = number.substr(exponentMark + 2);
        long shift = 0;
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), shift);
        point += number[exponentMark + 1] == '-' ? -shift : shift;
    }
    if (point < 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    const auto integerDigits = static_cast<std::size_t>(point);
    if (integerDigits > digits.size()) digits.resize(integerDigits, '0');
    return {negative, digits.substr(0, integerDigits), digits.substr(integerDigits)};
}

// Adds one in the last place; true when the carry runs out of the first digit.
bool addOneInLastPlace(std::string& digits) {
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return false;
        }
        *digit = '0';
    }
    return true;
}

// Only the one digit after the kept ones decides: the digits are those of the number text,
// already rounded once to 16 significant digits.
void roundFraction(PlacedDigits& number, std::size_t fractionPositions) {
    if (number.fraction.size() <= fractionPositions) {
        number.fraction.resize(fractionPositions, '0');
        return;
    }
    const bool roundUp = number.fraction[fractionPositions] >= '5';
    number.fraction.resize(fractionPositions);
    if (roundUp && addOneInLastPlace(number.fraction) && addOneInLastPlace(number.integer))
        number.integer.insert(0, 1, '1');
}

Text overflowText(const Text& number) {
    return "%" + (number.front() == ' ' ? number.substr(1) : number) + " ";
}

}  // namespace

Text formatPicture(const Text& picture, double value) {
    const PictureShape shape = shapeOf(picture);
    const Text number = numberText(value);
    if (!std::isfinite(value)) return number;
    PlacedDigits digits = placeDigits(number);
    roundFraction(digits, shape.fractionPositions);
    if (digits.integer.size() > shape.integerPositions) return overflowText(number);

    Text field = digits.negative ? "-" : "";
    field += digits.integer.empty() ? "0" : digits.integer;
    if (shape.hasPoint) field += '.';
    field += digits.fraction;
    const std::size_t width = shape.integerPositions + shape.hasPoint + shape.fractionPositions;
    // Only the "-" can be left without a place here; the digits were tested above.
    if (field.size() > width) return overflowText(number);
    return Text(width - field.size(), ' ') + field;
}

}  // namespace zelkpick
