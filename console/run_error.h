#pragma once

#include <cstdint>

namespace zelkpick {

// Run-time error numbers, as the one-line report shows them.
inline constexpr std::int16_t errorIllegalFunctionCall = 5;
inline constexpr std::int16_t errorOverflow = 6;
inline constexpr std::int16_t errorDivisionByZero = 11;

// The places in the console and clock services that notice errors. Each has its own fixed
// number in the report; the Simulation's own statement checks number from 1000 on.
namespace location {
inline constexpr std::uint32_t setColourForeground = 101;
inline constexpr std::uint32_t setColourBackground = 102;
inline constexpr std::uint32_t locateCursor = 103;
inline constexpr std::uint32_t substringArguments = 104;
inline constexpr std::uint32_t numberTextValue = 105;
inline constexpr std::uint32_t setTimeOfDayText = 106;
}  // namespace location

// A raised run-time error travels up to the program's top level, which writes the report and
// ends the program. Nothing between catches it.
struct RuntimeError {
    std::int16_t number;
    std::uint32_t location;
};

// Every run ends by this travelling up to the top level (see endProgram).
struct ProgramEnd {
    int exitStatus;
};

[[noreturn]] void raiseRuntimeError(std::int16_t number, std::uint32_t location);

}  // namespace zelkpick
