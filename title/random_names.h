// Made-up names of the random free characters: western-sounding names of
// syllables and an ending, or Japanese-style names of two parts.
#pragma once

// Builds the character's name from its class and gender into CharacterNames.
void GenerateCharacterName(int id);

// Each appends one table entry to the text, whole characters only, as far as
// size (the buffer's bytes, terminator included) allows.
void AppendNameSyllable(char* text, int size, int mode);  // mode 1: short syllables too
void AppendMaleNameEnding(char* text, int size);
void AppendFemaleNameEnding(char* text, int size);
void AppendJapaneseMaleNameHead(char* text, int size);
void AppendJapaneseMaleNameTail(char* text, int size);
void AppendJapaneseFemaleNameHead(char* text, int size);
void AppendJapaneseFemaleNameTail(char* text, int size);

// The clean-up of a raw name: doubled and awkward characters dropped, at most
// nine characters read. The result fits out (size bytes).
void CleanUpRawName(const char* raw, char* out, int size);

// Length of a name in 2-byte characters.
int NameLength(const char* text);
