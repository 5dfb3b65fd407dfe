#pragma once

#include <string>

typedef struct _GstElement GstElement;

// Plays "<folder>/ZURizOdo/<fileName>" from its beginning and returns at once.
// One player per process: a new request stops and frees the sound before it,
// whoever asked for that one. `owner` (a page's handler) is the only one whose
// release stops this sound. At its end the sound stops, closing its file and
// audio stream, but the player stays until the next request or release.
// False when the path is refused or playback could not even start. A sound
// that cannot be heard, found now or while it plays, writes one trace line
// "Sound <path> failed: <cause>" to stderr, unless an earlier sound failed and
// none has played since; the first sound that plays after a failure traces
// "Sound <path> plays again". The main context must run for what is found
// after the call.
bool PlayNotificationSound(const char* fileName, const void* owner = nullptr);

// Makes the player for the first "<folder>/ZURizOdo/<fileName>" on a thread of
// its own (GStreamer's start and its plugins are the slow part of a first
// sound), so that the first request only starts it. The prepared player holds
// no audio stream. A request made meanwhile waits for it; one for another
// file or sink makes its own.
void PrepareNotificationSound(const char* fileName);

// Stops the current sound and frees the player when `owner` started it;
// harmless otherwise.
void ReleaseNotificationSound(const void* owner = nullptr);

// The folder that holds "ZURizOdo". The player runs in the web engine's
// process, whose executable is the engine's, so the host hands its resource
// folder in; until then (or when empty) the running executable's folder is used.
void SetNotificationSoundFolder(const std::string& folder);

// Audio sink factory for later sounds, e.g. "fakesink" where there is no sound
// card; it plays in real time. A factory that does not exist makes the sounds
// fail. Null goes back to playbin's default sink.
void SetNotificationSoundSink(const char* sinkFactory);

// The current pipeline, borrowed, or null: lets tests watch the player.
GstElement* CurrentNotificationSoundPipeline();

// Assigns the sound file's path, of any length, to `path`. False, leaving
// `path` alone, when there is no name.
bool NotificationSoundPath(const std::string& folder, const char* fileName, std::string& path);
