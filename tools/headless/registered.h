// --registered N: registered characters of this installation for test runs.
#pragma once

constexpr int kMaxRegisteredFlag = 80;

// N from the flag's value (1..80); 0 when the value is bad.
int ParseRegisteredCount(const char* text);

// Fills registry entries 200 .. 199 + n with copies of the shipped entries
// from 100 up that have Nature 0 and a StartLevel, registered on this
// installation (its install ids, distinct CreatedAt, Kind 2, RegisteredClass
// = StartClass), and writes them and the system record. The number made.
int RegisterShippedCharacters(int n);

// Runs RegisterShippedCharacters(n) once, after start-up's loading and
// before the first scene-51 handler (title or test screen) starts.
void InstallRegisteredCharacters(int n);
