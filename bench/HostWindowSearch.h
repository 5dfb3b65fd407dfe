#pragma once

// Mean time of one full host window search (FindHostWindow) measured with
// `crowdSize` other windows on the desktop, in µs; 0 when it has not run.
double FullSearchMicroseconds(int crowdSize);
