#pragma once

#include <chrono>
#include <functional>

namespace os {

// How long the program waits on a file system that has stopped answering (a network share
// whose server has gone) before it gives up on it: a few seconds, never for ever.
inline constexpr std::chrono::milliseconds AnswerWait{3000};

// Runs work on a thread of its own and waits for it to end for as long as it keeps
// answering: work calls answered() after each step, and patience without a step ends the
// wait. True when the work ended. Otherwise it goes on alone until its call returns: what it
// uses must be its own (held by shared pointers), and nothing it does after must matter.
bool waitWhileAnswering(std::function<void(const std::function<void()>& answered)> work,
                        std::chrono::milliseconds patience = AnswerWait);

}  // namespace os
