#pragma once

// What a host process started by its supervisor (a parent that executes the
// same program again and starts it again after a crash) needs of it.

// The environment entry that gives a host its end of the notice pipe to the
// supervisor ("<name>=<descriptor>"), and the one that asks a fresh copy to
// tell the operator that the host kept failing at start ("<name>=<signal>").
constexpr const char* kSupervisorNoticeVariable = "VARNHOLT_SUPERVISOR_NOTICE";
constexpr const char* kStartFailureVariable = "VARNHOLT_START_FAILURE";

// The notices a host writes to its supervisor, one byte each.
constexpr char kNoticeDeliberateEnd = 'x';
constexpr char kNoticeConsoleShown = 'u';
constexpr char kNoticeOwnExit = 'e';  // written as the process exits through exit()

// Takes the supervisor's notice pipe from the environment when this process
// is a host its supervisor started (the entry names a pipe, and the parent
// runs the same executable); the entry is removed either way, so no child of
// the host sees it. Call once, before anything starts a thread or a child.
// From then on an exit through exit() tells the supervisor it is the host's
// own; an _exit() (the toolkit's end for a lost display) and a signal do not.
void TakeSupervisorNotice();

// True in a host that its supervisor started.
bool IsSupervised();

// Tells the supervisor that the end that follows is asked for (the exit
// command), so it is not taken for a crash. Harmless when not supervised.
void AnnounceDeliberateEnd();

// Tells the supervisor that the host got as far as showing a page, so a
// crash from now on is not a failure to start. Harmless when not supervised.
void AnnounceConsoleShown();
