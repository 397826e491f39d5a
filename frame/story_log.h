// The story log of the test tools: one text line per story event (the
// ending, registrations, the system save, story flags), written only while a
// sink is set. Logging changes nothing in the game.
#pragma once

extern void (*StoryLogSink)(const char* line);

// Formats one line (at most 511 bytes, no newline) and hands it to the sink.
void StoryLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
