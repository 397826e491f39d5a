// The system record, the catalogue of obtained items and the registry files.
#pragma once

// Reads sy00.dat and sy01.dat, draws missing install ids and reads the
// registered characters.
void LoadSystemRecords();
