// A character's own greeting line and battle lines by speech type.
#pragma once

// Writes line 0 of a generated character (its flag untouched) and its
// battle lines with their flags.
void GenerateCharacterLines(int id);
// Draws a kinship word for the character and appends it to text (size
// bytes), whole characters only.
void AppendKinshipTerm(int id, char* text, int size);

// The rows of the own-line table: key, n (a speech type, an index or "*"),
// text; nullptr when the table has no such row.
const char* GreetingText(const char* key, int n);
// The template of a roll of RollRandom (8399): 1..84.
int GreetingTemplateOfRoll(int roll);
// Line 0 for template t (1..84), without drawing the template.
void ComposeTemplateLine(int id, int t, char* out, int size);
