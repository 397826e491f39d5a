// --registered N of tarnveil-headless: registry entries 200 to 199 + N
// become registered copies of shipped characters, for tests of joining and
// new countries.
#pragma once

constexpr int kMaxHeadlessRegistered = 80;

// 1 when argv[*i] was --registered with a count 1..80 (i moved past it), 0
// when it was another flag, -1 for a bad or missing count.
int ParseRegisteredFlag(int argc, char** argv, int* i, int* count);
// Fills entries 200.. with copies of the shipped entries from 100 up that
// have Nature 0 and a start level, registered by this install (its ids,
// distinct creation times, Kind 2, RegisteredClass = StartClass), and writes
// them and the system record. The number of entries made.
int RegisterHeadlessCharacters(int count);
// Runs RegisterHeadlessCharacters once, after start-up's loading, when the
// title scene first opens. count 0 installs nothing.
void InstallRegisteredCharacters(int count);
