/*
 * Shows a fighter's battle line as a speech bubble by its body, with an art's name as the bubble's
 * inserted word. SpawnLinePopup stores the actor, target, art (Param1), line (Param2) and style
 * (Param3) in a record. UpdateArtNamePopup then runs it every frame: on the first unheld frame it
 * removes the actor's older popups, and on every frame with a timer of 0 or more it draws the
 * bubble at the stage ArtNamePopupStage gives. The record ends once its timer reaches
 * ArtNamePopupFrames, which is measured again from the same texts on every frame.
 */
#include "effects/arts/art_name_popup.h"

#include <cstring>

#include "effects/arts/art_protocol.h"
#include "effects/effect_kit.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/ui/speech_bubbles.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"

namespace {

constexpr int kLineCount = 32;

// The speaker's line, or nullptr for a line number outside 0..31 or no speaker.
const char* LineOf(int character, int line, int* bytes) {
  *bytes = 0;
  // An unknown speaker or line gives nullptr and leaves bytes at 0, so the length below counts
  // only the art name and the padding.
  if (!IsCharacterId(character) || line < 0 || line >= kLineCount) return nullptr;
  const char* text = CharacterLineSets[character].Lines[line].Text;
  *bytes = static_cast<int>(strnlen(text, sizeof CharacterLineSets[character].Lines[line].Text));
  return text;
}

// An art outside the table falls back to row 0 instead of reading past it.
const char* ArtNameOf(int art) { return ArtNames[art >= 0 && art < kArtRows ? art : 0].Text; }

}  // namespace

int ArtNamePopupFrames(const Effect& e) {
  int bytes = 0;
  LineOf(ActingCharacter, e.Param2, &bytes);
  // Example: a 10-byte line gives 13, and an 8-byte art name makes 21, raised to 25; a 30-byte
  // line with a 12-byte name gives 45, cut to 40.
  int length = bytes + 3;
  if (e.Param1 > 0) {
    length += static_cast<int>(strnlen(ArtNameOf(e.Param1), sizeof ArtNames[0].Text));
  }
  if (length < kPopupMinFrames) length = kPopupMinFrames;
  if (length > kPopupMaxFrames) length = kPopupMaxFrames;
  return length;
}

// Example with 25 frames: t 0, 1, 2 give stages 0, 1, 2; t 3 to 22 give 3; t 23 gives 1 and t 24
// gives 0, so the bubble grows and shrinks in its last two frames.
int ArtNamePopupStage(int t, int frames) {
  if (t <= 2) return t;
  if (t == frames - 2) return 1;
  if (t == frames - 1) return 0;
  return 3;
}

void UpdateArtNamePopup(Effect& e) {
  const int held = e.HoldMark == 1;
  // Only the newest popup survives: other records of this kind with the same acting unit are
  // cleared when this one starts, and the current index is skipped so it never removes itself.
  if (e.Timer == 0 && !held) {
    // A fighter shows one bubble at a time: the newest.
    for (int i = 0; i < kEffectCount; i++) {
      if (i != CurrentEffectIndex && Effects[i].Id == kArtNamePopupEffectId &&
          Effects[i].ActingUnit == e.ActingUnit) {
        Effects[i].Id = 0;
      }
    }
  }
  const int frames = ArtNamePopupFrames(e);
  // A negative timer is a start delay: nothing is drawn, but the timer still counts up toward 0.
  if (e.Timer >= 0) {
    int bytes = 0;
    const char* line = LineOf(ActingCharacter, e.Param2, &bytes);
    const Effect* body = ArtBody(ActingUnitSprite);
    if (line != nullptr && body != nullptr) {
      // The buffers are one byte longer than the fields, so a text that fills its whole field
      // still gets a terminator.
      char text[sizeof CharacterLineSets[0].Lines[0].Text + 1];
      std::memcpy(text, line, bytes);
      text[bytes] = 0;
      char word[sizeof ArtNames[0].Text + 1];
      const char* name = ArtNameOf(e.Param1);
      const size_t nameBytes = strnlen(name, sizeof ArtNames[0].Text);
      std::memcpy(word, name, nameBytes);
      word[nameBytes] = 0;
      const int x = body->X + (body->Mirror == 1 ? 8 : 20);
      const int y = body->Y + 5;
      const int style = CharacterLineFlagSets[ActingCharacter].Flags[e.Param2];
      const int second = e.TargetUnit > 0 ? TargetCharacter : 0;
      // The font is set back to NormalFont after drawing, not to whatever font was set before.
      CurrentFont = SmallFont;
      DrawBubbleText(ActingCharacter, second, text, x, y, body->Mirror + e.Param3, style,
                     kPopupUnitsPerLine, ArtNamePopupStage(e.Timer, frames), word);
      CurrentFont = NormalFont;
    }
  }
  // A held popup keeps its timer and keeps being drawn; the end check still runs.
  if (!held) e.Timer++;
  if (e.Timer >= frames) e.Id = 0;
}

int SpawnLinePopup(int actor, int target, int art, int line, int style) {
  int index = SpawnEffectRecord(kArtNamePopupEffectId, 4, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& p = Effects[index];
  p.WaitClass = 1;
  p.ActingUnit = actor;
  p.TargetUnit = target;
  p.Param1 = art;
  p.Param2 = line;
  p.Param3 = style;
  return index;
}
