// The one table of the art routines (the arts' battle animations, their
// chained records and the battle moves drawn with them): each file of the
// arts keeps its routines, and only this file knows them all.
#pragma once

// Enters every art routine into the dispatcher's table.
void RegisterArtRoutines();
