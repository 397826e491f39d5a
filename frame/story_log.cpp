#include "frame/story_log.h"

#include <cstdio>

void (*StoryLogSink)(const char* line) = nullptr;

void SendFormattedLine(void (*sink)(const char* line), const char* format, va_list args) {
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  sink(line);
}

void StoryLog(const char* format, ...) {
  if (!StoryLogSink) return;
  va_list args;
  va_start(args, format);
  SendFormattedLine(StoryLogSink, format, args);
  va_end(args);
}
