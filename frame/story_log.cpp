/*
 * Formats a line into a 512-byte buffer, truncating longer text, and hands it to any set sink.
 */
#include "frame/story_log.h"

#include <cstdarg>
#include <cstdio>

void (*StoryLogSink)(const char* line) = nullptr;

void StoryLog(const char* format, ...) {
  if (!StoryLogSink) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  StoryLogSink(line);
}
