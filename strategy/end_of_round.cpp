/*
 * Advances the game by one round and also holds country annexation and the phase banner
 * animations. ProcessEndOfRound steps the cycle counters and the turn and books each active
 * country's income. It then tests victory before any character step, so a winning round ends
 * without the character, production and division steps. Those steps change upkeep and counts, so
 * resources are recounted both before and after them. AnnexCountry hands a fallen country's
 * characters, divisions and bases to the winner and deletes the country, or ends the game when the
 * player's country falls.
 */
#include "strategy/end_of_round.h"

#include <algorithm>
#include <cstdint>

#include "dungeon/encounters.h"
#include "dungeon/rogue_placement.h"
#include "frame/chronicle.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/speech_bubbles.h"
#include "map/map_view.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"
#include "story/speech.h"
#include "story/story_events.h"
#include "strategy/shops.h"

// Optional; it is called on the event cycle when set, and null skips it.
void (*RegenerateDungeonTreasuresHook)() = nullptr;

namespace {

constexpr int kSkillRecovery = 79;
constexpr int kMusicGameOver = 10;

// Natures 2 and 3 are treated alike: these characters regain no Life, and each of them in the
// player's country costs 5 prestige a round.
int IsReviver(int character) {
  int nature = CharacterProfiles[character].Nature;
  return nature == 2 || nature == 3;
}

int CountryExists(int country) { return IsCountryId(country) && Countries[country].Sovereign > 0; }

// Subtracts in 64 bits, clamps to 32 bits and floors at 0, so a large amount empties prestige
// rather than wrapping.
void LosePrestige(int country, int amount) {
  if (!IsCountryId(country)) return;
  Countries[country].Prestige = std::max(0, Clamp32(int64_t{Countries[country].Prestige} - amount));
}

// Sums in 64 bits and clamps, so repeated bonuses cannot overflow Fund.
void AddFund(Country& k, int64_t amount) {
  k.Fund = Clamp32(static_cast<int64_t>(k.Fund) + amount);
}

// Step 4 of the round: income, catch-up bonuses and friendship of one country.
void BookCountry(int c) {
  Country& k = Countries[c];
  int player = ScenarioState.PlayerCountry;
  int hard = ScenarioState.HardMode == 1;
  k.TurnDone = 0;
  // Net income comes first. Computer countries then get catch-up money once the player holds 15 or
  // more castles and towns: at 20 that is 5000 + 5000 = 10000, doubled in hard mode.
  AddFund(k, static_cast<int64_t>(k.Income) - k.Upkeep);
  if (c != player) {
    if (hard) AddFund(k, 10000);
    if (IsCountryId(player)) {
      const Country& p = Countries[player];
      int64_t n = static_cast<int64_t>(p.CastleCount) + p.TownCount;
      if (n >= 15) {
        int64_t bonus = 5000 + 250 * n;
        AddFund(k, hard ? bonus * 2 : bonus);
        // A country with a castle also gains 1000 in each of the five tech fields where it trails
        // the player and is still under TechLevelCap * 1000.
        if (k.CastleCount >= 1) {
          for (int f = 0; f < 5; f++) {
            if (p.TechPoints[f] > k.TechPoints[f] &&
                static_cast<int64_t>(k.TechPoints[f]) <
                    static_cast<int64_t>(k.TechLevelCap) * 1000) {
              k.TechPoints[f] = Clamp32(static_cast<int64_t>(k.TechPoints[f]) + 1000);
            }
          }
        }
      }
    }
  }
  // Friendship above 100 drops by one a round, and every Negotiated mark is reset, so gifts and
  // alliances may be offered again.
  for (int j = 1; j <= kMaxCountryId; j++) {
    if (Countries[j].Sovereign <= 0) continue;
    if (Relations[c][j].Friendship > 100) {
      Relations[c][j].Friendship--;
      SyncCountryRelation(c, j);
    }
    Relations[c][j].Negotiated = 0;
  }
  ClampCountryValues(c);
}

// Step 6 of the round for one character in play.
void ProcessCharacter(int id) {
  CharacterState& s = CharacterStates[id];
  int country = s.Country;
  int player = ScenarioState.PlayerCountry;
  // Monster characters in status 1 leave at the end of the round. A leader in slot 0 disbands its
  // division first, and characters with a PersonalId are deleted.
  if (country == kMonsterCountry && s.Status == 1) {
    if (IsDivisionId(s.Division) && s.DivisionSlot == 0 && Divisions[s.Division].Members[0] == id) {
      DisbandDivision(s.Division);
    }
    if (CharacterProfiles[id].PersonalId != 0) DeleteCharacter(id);
    return;
  }
  // Recuperation counts down one a round, or two with the recovery skill, and at 0 the character
  // returns to status 1 at full HP and AP. With the skill, 3 turns become 1 and then -1, which
  // restores the character.
  if (s.Status == 4) {
    int64_t turns = int64_t{s.RecuperationTurns} - 1;
    if (CountCharacterSkill(id, kSkillRecovery) > 0) turns--;
    s.RecuperationTurns = Clamp32(turns);
    if (s.RecuperationTurns <= 0) {
      s.Status = 1;
      s.RecuperationTurns = 0;
      s.Hp = s.MaxHp;
      s.Ap = s.MaxAp;
    }
  }
  if (s.Status == 1) {
    // Characters in play regain half their maximum HP and AP each round, clamped to 32 bits.
    s.Hp = Clamp32(static_cast<int64_t>(s.Hp) + s.MaxHp / 2);
    s.Ap = Clamp32(static_cast<int64_t>(s.Ap) + s.MaxAp / 2);
    if (s.Life < 2 && !IsReviver(id)) s.Life++;
    if (country == 0) WanderFreeCharacter(id);
  }
  if (country == player && IsReviver(id)) LosePrestige(player, 5);
  int scenario = ScenarioState.ScenarioNumber;
  // In scenarios 3 to 5, computer characters under level 18 gain 100 - 5 x level experience. Level
  // 10 gains 50, so 20 rounds make one level.
  if (scenario >= 3 && scenario <= 5 && country != player && CharacterProfiles[id].Kind != 3 &&
      s.Status == 1 && s.Level < 18) {
    s.Exp = Clamp32(static_cast<int64_t>(s.Exp) + 100 - 5 * static_cast<int64_t>(s.Level));
    if (s.Exp >= 1000) {
      s.Exp = 0;
      s.Level++;
      RecalculateCharacter(id, 0);
    }
  }
  // Stationary is dropped once TotalTurn reaches 50.
  if (s.Stationary == 1 && ScenarioState.TotalTurn >= 50) s.Stationary = 0;
  ClampCharacterStats(id);
}

// Bases on terrain 8 or 10 add each of their specialty materials to the owner's stock: 1 unit, or
// 2 on a roll under 100 out of 1000.
void Produce() {
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    if (base.Cell <= 0 || !IsMapCell(base.Cell) || !IsCountryId(base.Owner)) continue;
    int terrain = MapCells[base.Cell].Terrain;
    if (terrain != 8 && terrain != 10) continue;
    for (int material : base.Specialties) {
      if (material <= 0 || material >= kMaterialWords) continue;
      int amount = RollRandom(1000) < 100 ? 2 : 1;
      MaterialStocks[base.Owner].Amounts[material] += amount;
    }
  }
}

// Clears Acted on every live division and counts consecutive rounds on the map, resetting to 0
// elsewhere. Monster divisions with 10 or more FieldPasses are disbanded.
void RefreshDivisions() {
  for (int d = 1; d <= kMaxDivisionId; d++) {
    Division& v = Divisions[d];
    if (v.Status <= 0) continue;
    v.Acted = 0;
    v.FieldRounds = v.Status == kDivisionOnMap ? v.FieldRounds + 1 : 0;
    if (v.Country == kMonsterCountry && v.FieldPasses >= 10) DisbandDivision(d);
  }
}

// A character of the fallen country: free, deleted or taken over.
// winner 0: no country takes over.
void TransferCharacter(int id, int winner, int loser, int kind) {
  CharacterState& s = CharacterStates[id];
  // Kind-0 characters of a story country always go free unless the annexation is
  // kAnnexJoinsPlayer.
  int storyUnique = CharacterProfiles[id].Kind == 0 && Countries[loser].StoryCountry == 1 &&
                    kind != kAnnexJoinsPlayer;
  int division = IsDivisionId(s.Division) ? s.Division : 0;
  if (storyUnique || winner == 0) {
    // Goes free where he stands.
    if (division > 0) DisbandDivision(division);
    // Characters with PersonalId 0 are left as they are once their division is disbanded.
    if (CharacterProfiles[id].PersonalId == 0) return;
    s.Status = 1;
    s.Country = 0;
    if (IsBaseId(s.Base)) s.Cell = Bases[s.Base].Cell;
    if (storyUnique) s.RecruitOffer = 2;
    return;
  }
  // When there is a winner, characters of nonzero Nature are removed rather than taken over.
  if (CharacterProfiles[id].Nature > 0) {
    if (division > 0) DisbandDivision(division);
    if (CharacterProfiles[id].PersonalId != 0) DeleteCharacter(id);
    return;
  }
  s.Status = 1;
  s.Country = winner;
  if (IsBaseId(s.Base)) s.Cell = Bases[s.Base].Cell;
  // A taken-over division is taken off its map cell and placed in its home base under the winner.
  if (division > 0) {
    Division& v = Divisions[division];
    if (v.Status == kDivisionOnMap && IsMapCell(v.Cell) && MapCells[v.Cell].Division == division) {
      MapCells[v.Cell].Division = 0;
    }
    v.Country = winner;
    if (IsBaseId(v.HomeBase)) v.Cell = Bases[v.HomeBase].Cell;
    v.Status = kDivisionInBase;
  }
}

void SayLastWords(int loser) {
  int sovereign = Countries[loser].Sovereign;
  if (!IsCharacterId(sovereign)) return;
  char line[kSpeechTextSize];
  const int style = ComposeSituationLine(line, sovereign, kSituationLastWords);
  const int slot = AddSpeechBubble(line, sovereign, -1, -1, 0, 0);
  SetSpeechBubble(line, style, slot);
  ShowSpeechBubbles();
  ClearSpeechBubbles(-1);
}

// Ghost copies shrink onto the word in frames 5 to 14.
int GhostCopies(int frame) { return frame >= 5 && frame <= 14 ? 27 - 3 * (frame - 5) : -1; }

// Whitening ramps 20, 40, 70 over frames 2 to 4, holds at 100 through frame 36, then fades 70, 30.
int DarkenStrength(int frame) {
  if (frame == 2) return 20;
  if (frame == 3) return 40;
  if (frame == 4) return 70;
  if (frame >= 5 && frame <= 36) return 100;
  if (frame == 37) return 70;
  if (frame == 38) return 30;
  return 0;
}

// Full 250 for frames 5 to 29, then 190, 150, 110, 70, 30 over frames 30 to 34.
int WordStrength(int frame) {
  if (frame >= 5 && frame <= 29) return 250;
  if (frame >= 30 && frame <= 34) return 190 - 40 * (frame - 30);
  return 0;
}

constexpr int kWordAX = 146, kWordAY = 174;  // 507 x 91
constexpr int kWordBX = 216, kWordBY = 266;  // 368 x 68

}  // namespace

void ProcessEndOfRound() {
  struct ScenarioState& st = ScenarioState;
  st.TurnPhase = 0;
  // ShopRestockCycle runs 0..3, so shops restock every fourth round. EventCycle runs 0..9, so
  // dungeons refresh every tenth round while TotalTurn is under 100.
  st.ShopRestockCycle = st.ShopRestockCycle + 1 > 3 ? 0 : st.ShopRestockCycle + 1;
  st.EventCycle = st.EventCycle + 1 > 9 ? 0 : st.EventCycle + 1;
  st.TotalTurn = std::min(999, st.TotalTurn + 1);
  // RevivalTurns counts up only once it has started above 0.
  if (st.RevivalTurns > 0) st.RevivalTurns++;
  for (int& invested : st.TechInvested) invested = 0;

  // From turn 200 on, the player loses 50 prestige a round.
  if (st.TotalTurn >= 200) LosePrestige(st.PlayerCountry, 50);
  RecountCountryResources(0);
  for (int c = 1; c <= kMaxCountryId; c++) {
    // Dormant countries are skipped, so they neither earn income nor lose friendship.
    if (Countries[c].Sovereign > 0 && Countries[c].Dormant == 0) BookCountry(c);
  }

  if (TestScenarioVictory()) {
    SceneId = kSceneEnding;
    return;
  }

  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (CharacterStates[id].Status > 0) ProcessCharacter(id);
  }
  Produce();
  RefreshDivisions();
  // Growth and removals changed upkeep and counts since the booking.
  RecountCountryResources(1);

  FadeOutMusic(0, 3);
  if (st.ShopRestockCycle == 0) RestockShops();
  if (st.EventCycle == 0 && st.TotalTurn < 100) {
    RefreshDungeonEncounters();
    if (RegenerateDungeonTreasuresHook != nullptr) RegenerateDungeonTreasuresHook();
    PlaceRogueInRandomDungeon();
  }

  PlayContextMusic(kMusicSituation, 0);
  MapViewMode = 1;
  RunStoryEvents();
  RunTurnWorldEvents();
  ShowPhaseBanner(kBannerStrategy);
}

// Scenario 1 is won when country 9 is gone, scenario 2 when countries 10 and 11 are both gone, and
// scenarios 3 to 5 when EventFlags[1] is 1. Any other scenario returns 0 here.
int TestScenarioVictory() {
  switch (ScenarioState.ScenarioNumber) {
    case 1:
      return Countries[9].Sovereign <= 0;
    case 2:
      return Countries[10].Sovereign <= 0 && Countries[11].Sovereign <= 0;
    case 3:
    case 4:
    case 5:
      return EventFlags[1] == 1;
    default:
      return 0;
  }
}

// On a roll under 128 of 1024, and outside scenarios 1 and 2, the character moves to another base
// within 10 of cell distance / 32. At least two candidates are needed, and the pick is
// RollRandom(count - 1).
void WanderFreeCharacter(int character) {
  if (!IsCharacterId(character)) return;
  if (RollRandom(1024) >= 128) return;
  if (ScenarioState.ScenarioNumber == 1 || ScenarioState.ScenarioNumber == 2) return;
  CharacterState& s = CharacterStates[character];
  int own = IsBaseId(s.Base) ? s.Base : 0;
  if (own == 0) return;
  int candidates[kBaseRows];
  int count = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Cell <= 0 || b == own) continue;
    if (GetCellDistance(Bases[own].Cell, Bases[b].Cell) / 32 <= 10) candidates[count++] = b;
  }
  if (count < 2) return;
  int pick = RollRandom(count - 1);
  if (pick < 0 || pick >= count) return;
  s.Base = candidates[pick];
  s.Cell = Bases[s.Base].Cell;
}

// The player's own loss ends the game before any transfer. Otherwise characters, leftover
// divisions and bases pass to taker, which gains an eighth of the loser's prestige, and then the
// loser is deleted and resources recounted.
void AnnexCountry(int winner, int loser, int kind) {
  if (!IsCountryId(loser) || loser == winner) return;
  int player = ScenarioState.PlayerCountry;
  if (kind != kAnnexJoinsPlayer) AppendChronicleEntry(2, loser);
  if (loser == player) {
    if (Countries[loser].StoryCountry == 0) {
      ShowAideMessage("我が軍の最後の拠点が奪われました、もはやこれまでです…。", 0);
    }
    ShowGameOver();
    SceneId = kSceneReturnToTitle;
    return;
  }

  // A winner that is no country (or the monster side) takes no share.
  int taker = CountryExists(winner) || winner == kMonsterCountry ? winner : 0;
  char text[kSpeechTextSize];
  const char* loserName = CountryNames[loser].Text;
  const char* winnerName = CountryNames[taker].Text;
  if (kind == kAnnexConquered) {
    JoinTextMedium(text, loserName, "は敗亡しました。");
  } else if (kind == kAnnexAbsorbed) {
    JoinTextMedium(text, loserName, "の領土と軍は");
    JoinTextMedium(text, text, winnerName);
    JoinTextMedium(text, text, "に組み込まれました。");
  } else {
    JoinTextMedium(text, loserName, "の領土と軍は我が国に組み込まれました。");
  }
  ShowAideMessage(text, 0);
  // Last words are said only when the player conquers a country whose StoryCountry is 0.
  if (kind == kAnnexConquered && taker == player && taker > 0 &&
      Countries[loser].StoryCountry == 0) {
    SayLastWords(loser);
  }
  if (ScenarioState.ScenarioNumber == 3 && player == 7 && loser == 14 && EventFlags[316] == 0) {
    PlayRivalDefeatScene();
  }

  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (CharacterStates[id].Status > 0 && CharacterStates[id].Country == loser) {
      TransferCharacter(id, taker, loser, kind);
    }
  }
  // Divisions of the loser that no member took along (leaderless rows).
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Status > 0 && Divisions[d].Country == loser) DisbandDivision(d);
  }
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Owner == loser) Bases[b].Owner = taker;
  }
  if (taker > 0) {
    Countries[taker].Prestige =
        Clamp32(static_cast<int64_t>(Countries[taker].Prestige) + Countries[loser].Prestige / 8);
  }
  DeleteCountry(loser);
  RecountCountryResources(0);
}

// Plays 40 frames: a whitening box, the two solid words, and ghost copies that shrink onto them,
// with the sound at frame 5. A failed BeginFrame ends the loop, and each loaded image is deleted
// at the end.
void ShowPhaseBanner(int kind) {
  static const char* const kWords[3][2] = {
      {"gdata\\mozi00.bmp", "gdata\\mozi01.bmp"},
      {"gdata\\mozi02.bmp", "gdata\\mozi03.bmp"},
      {"gdata\\mozi04.bmp", "gdata\\mozi05.bmp"},
  };
  if (kind < 0 || kind > 2 || QuitFlag == 1) return;
  int wordA = LoadImageToHandle(kWords[kind][0], 0);
  int wordB = LoadImageToHandle(kWords[kind][1], 0);
  for (int frame = 0; frame < 40; frame++) {
    if (!BeginFrame(kFrameSkipInput, 5)) break;
    if (frame == 5) PlayUiSound(18);
    DrawSceneBackground();
    int dark = DarkenStrength(frame);
    if (dark > 0) DrawBlendedBox(0, 0, 800, 600, MakeColor(255, 255, 255), 0, 3, dark);
    SetDrawBlendMode(kBlendNone, 255);
    int strength = WordStrength(frame);
    if (strength > 0) {
      DrawImageRotated(5, kWordAX, kWordAY, strength, wordA, 0, 0, 1.0);
      DrawImageRotated(5, kWordBX, kWordBY, strength, wordB, 0, 0, 1.0);
    }
    for (int j = 0; j <= GhostCopies(frame); j++) {
      // j 0 gives scale 1.1, and frame 5's count of 27 reaches 3.8; the largest copy shrinks as
      // GhostCopies falls.
      double scale = (110 + 10 * j) / 100.0;
      DrawImageRotated(5, kWordAX, kWordAY, 50, wordA, 0, 0, scale);
      DrawImageRotated(5, kWordBX, kWordBY, 50, wordB, 0, 0, scale);
    }
    EndFrame();
  }
  if (wordA != -1) DeleteImage(wordA);
  if (wordB != -1) DeleteImage(wordB);
}

// Runs 230 frames. The background is drawn through frame 100 under a whitening that reaches about
// 252 at frame 99, and from frame 100 a black box covers it.
void ShowGameOver() {
  if (QuitFlag == 1) return;
  int wordA = LoadImageToHandle("gdata\\mozi06.bmp", 0);
  int wordB = LoadImageToHandle("gdata\\mozi07.bmp", 0);
  PlayContextMusic(kMusicGameOver, 1);
  for (int f = 0; f < 230; f++) {
    if (!BeginFrame(kFrameSkipInput, 5)) break;
    if (f <= 100) DrawSceneBackground();
    if (f >= 2 && f <= 99)
      DrawBlendedBox(0, 0, 800, 600, MakeColor(255, 255, 255), 0, 3, f * 255 / 100);
    if (f >= 100) DrawBlendedBox(0, 0, 800, 600, MakeColor(0, 0, 0), 0, 0, 255);
    SetDrawBlendMode(kBlendNone, 255);
    if (f >= 10) {
      // Strength climbs 3 a frame from 10 up to a cap of 130, reached at frame 50. From frame 190
      // it drops 4 a frame, reaching 0 at frame 220.
      int strength = f < 190 ? std::min(10 + 3 * (f - 10), 130) : 880 - 4 * f;
      if (strength > 0) {
        // Copies slide in from both sides at 30 pixels a frame. slide turns negative at frame 37,
        // after which min and max pin both copies on the word's place.
        int slide = 800 - 30 * (f - 10);
        DrawImageRotated(5, std::min(kWordAX, kWordAX - slide), kWordAY, strength, wordA, 0, 0,
                         1.0);
        DrawImageRotated(5, std::max(kWordAX, kWordAX + slide), kWordAY, strength, wordA, 0, 0,
                         1.0);
        DrawImageRotated(5, std::min(kWordBX, kWordBX - slide), kWordBY, strength, wordB, 0, 0,
                         1.0);
        DrawImageRotated(5, std::max(kWordBX, kWordBX + slide), kWordBY, strength, wordB, 0, 0,
                         1.0);
      }
    }
    EndFrame();
  }
  if (wordA != -1) DeleteImage(wordA);
  if (wordB != -1) DeleteImage(wordB);
}
