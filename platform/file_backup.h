// A file kept under a second name while a set of files is replaced, so a
// failed replacement can put the old files back.
#pragma once

// The file's present bytes kept as "<path>.bak" beside it, the file itself
// untouched (a second name on the disk, a copy elsewhere): 1 when kept, 2
// when there is no file to keep, 0 when it failed.
int KeepGameFileBackup(const char* path);
// Moves "<path>.bak" back over path; 1 when done.
int RestoreGameFileBackup(const char* path);
// Removes "<path>.bak" if it is there; 1 when it is gone.
int RemoveGameFileBackup(const char* path);
// Removes the file if it is there (never a folder); 1 when no file is left
// at path.
int RemoveGameFile(const char* path);
