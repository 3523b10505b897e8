/*
 * Runs writeAll and readSome against a fake terminal, so that interruptions, short writes and
 * errors come on demand. startScript loads the answers and resets the shared state; a fake read or
 * write then takes its next answer through answer(), while the fakes record the bytes written and
 * the polls made. That state is global, so startScript has to run before each case.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console/platform/system_call.h"

namespace zelkpick {
namespace {

// A terminal that answers each call with the next scripted result: a count of bytes taken or
// given, or -1 with an errno.
struct Answer {
    ssize_t result;
    int error = 0;
};
std::vector<Answer> script;
std::size_t nextAnswer = 0;
std::string written;
int polls = 0;

// A script that has run out answers 0 and leaves errno alone. A count is cut to the length asked
// for; otherwise fakeWrite would read, and fakeRead would write, past the caller's buffer.
ssize_t answer(std::size_t length) {
    if (nextAnswer >= script.size()) return 0;
    const Answer a = script[nextAnswer++];
    errno = a.error;
    return a.result < 0 ? -1 : std::min<ssize_t>(a.result, static_cast<ssize_t>(length));
}

ssize_t fakeWrite(int, const void* bytes, std::size_t length) {
    const ssize_t count = answer(length);
    if (count > 0) written.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}

ssize_t fakeRead(int, void* bytes, std::size_t length) {
    const ssize_t count = answer(length);
    if (count > 0) std::memset(bytes, 'k', static_cast<std::size_t>(count));
    return count;
}

// The terminal is ready at once.
int fakePoll(pollfd* fds, nfds_t, int) {
    ++polls;
    fds[0].revents = fds[0].events;
    return 1;
}

constexpr SystemCalls fakeCalls{fakeRead, fakeWrite, fakePoll};

void startScript(std::vector<Answer> answers) {
    script = std::move(answers);
    nextAnswer = 0;
    written.clear();
    polls = 0;
}

TEST(SystemCalls, WriteAllRetriesUntilEveryByteIsTakenOrTheTerminalFails) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool ok;
        std::string written;
        int polls;
    };
    // In the busy case the terminal takes "abcd" and then "ef", with one poll before each part.
    // EINTR is retried without a poll, and after EIO the bytes already taken stay written.
    const Case cases[] = {
        {"whole", {{6}}, true, "abcdef", 0},
        {"interrupted", {{-1, EINTR}, {6}}, true, "abcdef", 0},
        {"short writes", {{2}, {1}, {3}}, true, "abcdef", 0},
        {"busy, then ready", {{-1, EAGAIN}, {4}, {-1, EAGAIN}, {2}}, true, "abcdef", 2},
        {"gone", {{2}, {-1, EIO}}, false, "ab", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startScript(c.answers);
        EXPECT_EQ(writeAll(1, "abcdef", 6, fakeCalls), c.ok);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(polls, c.polls);
    }
}

TEST(SystemCalls, ReadSomeRetriesOnlyAfterAnInterruption) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        ssize_t result;
        int error;
    };
    const Case cases[] = {
        {"bytes", {{3}}, 3, 0},
        {"interrupted", {{-1, EINTR}, {-1, EINTR}, {2}}, 2, 0},
        {"nothing yet", {{-1, EAGAIN}}, -1, EAGAIN},
        {"gone", {{-1, EIO}}, -1, EIO},
        {"end of file", {{0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startScript(c.answers);
        char bytes[8];
        errno = 0;
        EXPECT_EQ(readSome(0, bytes, sizeof bytes, fakeCalls), c.result);
        // errno means something only after a failure, so it is not compared for a count or for end
        // of file.
        if (c.result < 0) {
            EXPECT_EQ(errno, c.error);
        }
    }
}

}  // namespace
}  // namespace zelkpick
