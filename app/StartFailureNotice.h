#pragma once

#include <string>

// The operator's text, in the operator's language, for a console that cannot
// start because the host ended by `signal` each of the times it started.
std::string StartFailureText(int signal);

// Shows that text in a dialog (on standard error without a display) and
// returns once the operator has closed it.
void TellStartFailure(int signal);
