#pragma once

// What a host process started by its supervisor (a parent that runs the same
// executable and starts it again after a crash) needs of it.

// Marks this process as supervised: `noticeFd` is the pipe to the supervisor.
void SetSupervisorNotice(int noticeFd);

// True in a host that its supervisor started.
bool IsSupervised();

// Tells the supervisor that the end that follows is asked for (the exit
// command), so it is not taken for a crash. Harmless when not supervised.
void AnnounceDeliberateEnd();
