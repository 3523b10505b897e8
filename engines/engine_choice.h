#pragma once

namespace zelkpick {

// Which implementation makes the draws: all make exactly the same ones. The literal loop is the
// readable reference; the fast engine is what the program runs by default.
enum class DrawEngine { fast, literal };

}  // namespace zelkpick
