#pragma once
// Keys typed for a test: the bytes go through a pipe into a KeyInput, as a terminal's would.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "console/keyboard_state.h"
#include "console/platform/key_input.h"
#include "console/platform/system_call.h"

namespace zelkpick {

class TypedKeys {
  public:
    explicit TypedKeys(KeyboardState& keyboard) {
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        input = KeyInput(fds[0]);
        keyboard.input = &input;
    }
    ~TypedKeys() {
        if (later.joinable()) later.join();
        for (const int fd : fds)
            if (fd >= 0) close(fd);
    }
    TypedKeys(const TypedKeys&) = delete;
    TypedKeys& operator=(const TypedKeys&) = delete;

    void type(std::string_view bytes) { writeAll(fds[1], bytes.data(), bytes.size()); }
    // The bytes typed so far are read now; the next ones arrive no sooner than the pause after,
    // so that a lone Esc at the end of these is told from the start of a sequence.
    void typeAfterPause(std::string_view bytes, int milliseconds = 100) {
        input.keyWaiting();
        if (later.joinable()) later.join();
        later = std::thread([this, text = std::string(bytes), milliseconds] {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            type(text);
        });
    }
    // The terminal goes away: what was typed is still read, then no key can come.
    void hangUp() {
        if (later.joinable()) later.join();
        close(fds[1]);
        fds[1] = -1;
    }

    KeyInput input;

  private:
    int fds[2] = {-1, -1};
    std::thread later;
};

}  // namespace zelkpick
