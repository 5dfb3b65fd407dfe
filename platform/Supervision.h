#pragma once

// What a host process started by its supervisor (a parent that runs the same
// executable and starts it again after a crash) needs of it.

// The bytes a host writes to its supervisor's pipe.
constexpr char kDeliberateEndNotice = 'x';  // the end that follows is asked for
constexpr char kOwnExitNotice = 'e';        // written as the process exits through exit()

// Marks this process as supervised: `noticeFd` is the pipe to the supervisor.
// From here on an exit through exit() tells the supervisor it is the host's
// own; an _exit() (the toolkit's end for a lost display) and a signal do not.
void SetSupervisorNotice(int noticeFd);

// True in a host that its supervisor started.
bool IsSupervised();

// Tells the supervisor that the end that follows is asked for (the exit
// command), so it is not taken for a crash. Harmless when not supervised.
void AnnounceDeliberateEnd();
