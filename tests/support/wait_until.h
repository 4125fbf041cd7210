// Waiting for a state of the code under test that the test can see (a flag,
// a counter, a file, a line of the log): looked at again and again, a short
// sleep apart, until it holds or a deadline that only a hang reaches.
#pragma once
#include <chrono>
#include <functional>

namespace forge {

// Long enough for any wait of a test on a busy machine (a sanitized build on
// two cores that a dozen other jobs share): what has not come by then does
// not come.
inline constexpr std::chrono::milliseconds hang_deadline{std::chrono::seconds(90)};

// Whether holds() held before the deadline, looked at every step.
bool wait_until(const std::function<bool()>& holds, std::chrono::milliseconds deadline = hang_deadline,
                std::chrono::milliseconds step = std::chrono::milliseconds(2));

}  // namespace forge
