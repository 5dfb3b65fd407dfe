#pragma once

// How long a load the host starts waits for the console's first response
// before the console counts as unreachable: long enough for a slow back end,
// short enough that a console that accepts the request and never answers does
// not leave the operator with a blank window.
constexpr int kConsoleLoadDeadlineSeconds = 60;

// The deadline in force: `configured` seconds when positive (test builds set
// it), else the built-in one.
int LoadDeadlineSeconds(int configured);

// What has happened to a main-frame load, as far as its deadline cares.
enum class LoadStep {
    Started,        // the request went out
    FirstResponse,  // the main document's response arrived (the load committed)
    OperatorAsked,  // the engine waits for the operator: sign-in, certificate choice
    Ended,          // finished, failed or replaced by another load
};

// Whether the deadline runs after `step` of a load. Only a load the host
// started itself is timed, and only until the console first answers or the
// operator is asked: frames, images, long polls, event streams and sockets
// come after that, and what the page started (a navigation, an export that
// becomes a download) is the page's own business.
bool DeadlineRunsAfter(LoadStep step, bool startedByHost);
