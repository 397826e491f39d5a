// Saving and loading a campaign slot as the game does it: the slot's files
// (model/save_files.h) with the scene, the map view, the turn progress, the
// music and the transitions around them.
#pragma once

// Saves into slot index 0..7; 1 when saved. Shows "セーブ完了" or the failure.
int WriteCampaignSave(int index);

// Loads slot index 0..7 and resumes its scene; 0 (after a notice) when the
// slot is damaged or missing.
int ReadCampaignSave(int index);
