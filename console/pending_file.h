#pragma once

#include <optional>
#include <string>

namespace zelkpick {

// A file written under a temporary name beside its target, then moved onto it. While the
// object lives, a signal that ends the program removes the file before the program ends (the
// signals at their default get a handler that does so; the headless stop's own handler does it
// when it ends the program), and the destructor removes it unless it was kept. One at a time.
// Made in console/platform/signals.cpp, with the other signal handlers.
class PendingFile {
  public:
    explicit PendingFile(std::string path);
    ~PendingFile() noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    // Moves the file onto `target`; what went wrong, or nothing.
    std::optional<std::string> keepAs(const std::string& target);

  private:
    std::string path_;
    bool watched_ = false;  // the signals remove it: the one pending file of the program
    bool kept_ = false;
};

// Removes the pending file, if there is one; safe in a signal handler.
void removePendingFile() noexcept;

}  // namespace zelkpick
