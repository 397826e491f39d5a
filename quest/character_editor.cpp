/*
 * Runs the screen that creates a new character in a work slot or edits an existing one.
 * RunCharacterEditor loops one frame at a time: DrawEditor draws the windows and the items of
 * kEditorItems and returns the code under the pointer, a left click passes it to RunEditorItem,
 * and a right click goes to EditorRightClick. In create mode the slot is cleared and rolled by
 * StartNewCharacter, which sets the bonus points and the floors that StepBaseValue trades against.
 * FinishCharacterCreation then runs the class change, the card and the confirmation, and undoes
 * its changes if the character is not placed. Every path out of create mode clears the work slot.
 */
#include "quest/character_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "quest/quest_hooks.h"
#include "quest/quest_tavern.h"
#include "roster/character_detail.h"
#include "roster/class_change.h"
#include "roster/face_slots.h"
#include "story/battle_lines.h"

// Indexed by CharacterProfile::SpeechType; the popup menu returns the 1-based position in this
// list.
const char* const kSpeechTypeNames[kSpeechTypesOffered] = {
    "普通（男）",   "普通（女）",   "粗野（男）",   "おてんば（女）",
    "慇懃（男）",   "高飛車（女）", "クール（男）", "クール（女）",
    "真面目（男）", "気弱（女）",   "年寄り（男）", "丁寧（女）",
};

const char* const kLineKindNames[kLineKinds] = {
    "ステータス画面", "通常攻撃",   "技１",       "技２",           "魔法１",         "魔法２",
    "回復",           "被回復",     "自分回復",   "補助",           "被補助",         "自分補助",
    "ダメージ小",     "ダメージ中", "ダメージ大", "戦闘不能",       "勝利",           "回避",
    "反撃",           "追撃",       "ガード",     "戦闘開始（攻）", "戦闘開始（受）",
};

namespace {

constexpr int kStartClass = 18;
// Per base value in field order from BaseHp (Hp, Ap, Str, Vit, Dex, Agi, Mag, Com): the rolled
// start, which is also the floor a refund stops at, the growth before the roll scales it, and what
// one bonus point buys.
constexpr int kStartBase[kEditorBaseBounds] = {350, 80, 16, 16, 16, 16, 16, 16};
constexpr int kBaseGrowth[kEditorBaseBounds] = {1580, 160, 80, 80, 80, 80, 80, 80};
constexpr int kBaseStep[kEditorBaseBounds] = {10, 4, 1, 1, 1, 1, 1, 1};

// Each accessor indexes consecutive int32_t fields from the first one, so the profile must keep
// those fields adjacent and in this order.
int32_t* BaseValue(CharacterProfile& p, int k) { return &p.BaseHp + k; }
int32_t* Growth(CharacterProfile& p, int k) { return &p.GrowthHp + k; }
int32_t* Tendency(CharacterProfile& p, int t) { return &p.AttackTendency + t; }

}  // namespace

// Fills the slot with a level 1 starter and returns its bonus points. Each growth is kBaseGrowth *
// roll / 100, with roll = 60 plus five RollRandom(10) results. For example, if those sum to 25,
// roll is 85 and Hp growth is 1580 * 85 / 100 = 1343.
int RollNewCharacterBase(int character, int* bounds) {
  if (!IsCharacterId(character)) return 0;
  // Base values and growth written below overwrite anything the hook set for them; GrowthPotential
  // keeps the hook's value, cut to 60%.
  if (QuestHooks.RollCharacterStats != nullptr) QuestHooks.RollCharacterStats(character);
  CharacterProfile& p = CharacterProfiles[character];
  for (int k = 0; k < kEditorBaseBounds; k++) {
    *BaseValue(p, k) = kStartBase[k];
    // The floors are the starting values, so a refund can take back only points spent on this
    // roll.
    if (bounds != nullptr) bounds[k] = kStartBase[k];
  }
  for (int k = 0; k < kEditorBaseBounds; k++) {
    int roll = 60;
    for (int d = 0; d < 5; d++) roll += RollRandom(10);
    *Growth(p, k) = kBaseGrowth[k] * roll / 100;
  }
  // Integer scaling, so 150 becomes 90 and 1 becomes 0.
  p.GrowthPotential = p.GrowthPotential * 60 / 100;
  // Bonus is 20 plus RollRandom(10), then eight chances, each taken when RollRandom(300) < 100, to
  // add RollRandom(5) more.
  int bonus = 20 + RollRandom(10);
  for (int i = 0; i < 8; i++)
    if (RollRandom(300) < 100) bonus += RollRandom(5);

  CharacterState& s = CharacterStates[character];
  p.Kind = 1;
  p.StartLevel = 1;
  s.Level = 1;
  p.Age = 18;
  p.Karma = 50;
  p.OperationMode = 1;
  p.AttackTendency = 40;
  p.RecoveryTendency = 30;
  p.AssistTendency = 30;
  p.StartClass = kStartClass;
  s.Class = kStartClass;
  p.OwnClasses[0] = kStartClass;
  p.RequiredPrestige = 2000;
  p.Pride = 5;
  return bonus;
}

int StartNewCharacter(int character, int* bounds) {
  if (!IsCharacterId(character)) return 0;
  const int bonus = RollNewCharacterBase(character, bounds);
  if (QuestHooks.AssignUniqueCharacterNumber != nullptr)
    QuestHooks.AssignUniqueCharacterNumber(character);
  CharacterProfile& p = CharacterProfiles[character];
  AssignBattleLines(p.SpeechType, &CharacterLineSets[character], &CharacterLineFlagSets[character]);
  LineText& own = CharacterLineSets[character].Lines[0];
  // Zeroing first leaves no bytes of the generated line behind the shorter greeting.
  std::memset(own.Text, 0, sizeof own.Text);
  std::strcpy(own.Text, "よろしく。");
  return bonus;
}

// Freeing before loading makes the slot show the character's current face, for example after a
// gender change.
void RebuildEditorPortrait(int character) {
  FreeFaceSlot(kEditorFaceSlot);
  LoadCharacterFace(character, kEditorFaceSlot, 0);
}

// Byte length, capped at sizeof(LineText), plus 8 for each @k, @d or @w found at an even offset,
// so each such pair counts as 10 bytes. For example, "@kab" counts 4 + 8 = 12.
int CountedLineLength(const char* text) {
  const int n = static_cast<int>(strnlen(text, sizeof(LineText)));
  int length = n;
  for (int i = 0; i + 1 < n; i += 2) {
    if (text[i] == '@' && (text[i + 1] == 'k' || text[i + 1] == 'd' || text[i + 1] == 'w'))
      length += 8;
  }
  return length;
}

int SetCharacterLine(int character, int line, const char* text) {
  if (!IsCharacterId(character) || line < 0 || line >= kLineKinds) return 0;
  // An over-long line is rejected with 0 and the stored line is left unchanged.
  if (CountedLineLength(text) > kEditorLineBytes) return 0;
  LineText& target = CharacterLineSets[character].Lines[line];
  std::memset(target.Text, 0, sizeof target.Text);
  // At most sizeof - 1 bytes are copied, so the zeroed buffer always ends in a terminator.
  std::memcpy(target.Text, text, strnlen(text, sizeof target.Text - 1));
  return 1;
}

// Sets one of the three tendencies, then moves the other two one point at a time until the three
// sum to 100. For example, 40/30/30 with Attack set to 60 sums to 120; ten rounds each take one
// from Recovery and one from Assist, giving 60/20/20.
void BalanceTendencies(int character, int tendency, int value) {
  if (!IsCharacterId(character) || tendency < 0 || tendency > 2) return;
  CharacterProfile& p = CharacterProfiles[character];
  *Tendency(p, tendency) = value;
  auto sum = [&p] { return p.AttackTendency + p.RecoveryTendency + p.AssistTendency; };
  // The decreasing pass never takes a tendency below 0, and both passes stop after 100 rounds.
  for (int round = 0; round < 100 && sum() > 100; round++) {
    for (int t = 0; t < 3 && sum() > 100; t++)
      if (t != tendency && *Tendency(p, t) > 0) --*Tendency(p, t);
  }
  for (int round = 0; round < 100 && sum() < 100; round++) {
    for (int t = 0; t < 3 && sum() < 100; t++)
      if (t != tendency) ++*Tendency(p, t);
  }
}

// A positive sign spends one bonus point for kBaseStep[k] (10 Hp, 4 Ap, 1 for the rest). Otherwise
// it refunds one point while the value is above bounds[k]. Returns 1 only when a value changed; at
// Hp 350 with floor 350, a refund returns 0.
int StepBaseValue(int character, int k, int sign, int* bonus, const int* bounds) {
  if (!IsCharacterId(character) || k < 0 || k >= kEditorBaseBounds) return 0;
  int32_t* value = BaseValue(CharacterProfiles[character], k);
  if (sign > 0) {
    if (*bonus <= 0) return 0;
    *value += kBaseStep[k];
    --*bonus;
    return 1;
  }
  if (*value <= bounds[k]) return 0;
  *value -= kBaseStep[k];
  ++*bonus;
  return 1;
}

// Records the class picked on the class change screen as the start and first own class. The
// starting skill is marked acquired before the recalculation and then goes into the first empty
// equip slot; if no slot is 0, it is not equipped.
void ApplyCreationChoices(int workSlot, int startingSkill) {
  CharacterProfile& p = CharacterProfiles[workSlot];
  const int cls = CharacterStates[workSlot].Class;
  p.StartClass = cls;
  p.OwnClasses[0] = cls;
  if (IsSkillId(startingSkill)) CharacterSkillSets[workSlot].Acquired[startingSkill] = 1;
  RecalculateCharacter(workSlot, 1);
  if (!IsSkillId(startingSkill)) return;
  for (int& slot : p.EquippedSkills) {
    if (slot == 0) {
      slot = startingSkill;
      break;
    }
  }
}

// Reverts the skill and the current class, and empties every equip slot.
void UndoCreationChoices(int workSlot, int startingSkill) {
  if (IsSkillId(startingSkill)) CharacterSkillSets[workSlot].Acquired[startingSkill] = 0;
  CharacterStates[workSlot].Class = kStartClass;
  for (int& slot : CharacterProfiles[workSlot].EquippedSkills) slot = 0;
}

// Returns 1 only when the character was placed. If the class change screen does not return 1,
// nothing is applied. When the player declines or placing fails, the choices are undone and the
// portrait is reloaded so the editor shows it again.
int FinishCharacterCreation(int workSlot, int startingSkill, int bonus) {
  if (!IsCharacterId(workSlot)) return 0;
  if (RunClassChangeScreen(workSlot, 1) != 1) return 0;
  ApplyCreationChoices(workSlot, startingSkill);
  FreeFaceSlot(kEditorFaceSlot);
  ShowCreationCard(workSlot, bonus);
  if (QuitFlag == 0 && AskYesNo("このキャラを作成しますか？")) {
    if (PlaceCreatedCharacter(workSlot) > 0) return 1;
    ShowNotice("これ以上キャラを作成できません。");
  }
  UndoCreationChoices(workSlot, startingSkill);
  LoadCharacterFace(workSlot, kEditorFaceSlot, 0);
  return 0;
}

// Shows the detail screen with a note of the bonus points left; Country and Life are swapped only
// for the duration of the screen and then restored.
void ShowCreationCard(int workSlot, int bonus) {
  if (!IsCharacterId(workSlot)) return;
  // The card shows him as he joins: the guild's, with his lives.
  CharacterState& s = CharacterStates[workSlot];
  const int country = s.Country, life = s.Life;
  s.Country = kQuestGuild;
  s.Life = kCreatedCharacterLife;
  char note[96] = "";
  if (bonus > 0) std::snprintf(note, sizeof note, "ボーナスポイントが%d残っています。", bonus);
  DetailScreenNote = note;
  RunCharacterDetailScreen(workSlot, 1);
  // The note points into this function's buffer, so it is cleared before returning.
  DetailScreenNote = nullptr;
  s.Country = country;
  s.Life = life;
}

void EditCharacterLine(int character, int line) {
  // The buffer is 4 bytes longer than the input limit and starts zeroed, so the text stays
  // terminated.
  char buffer[kEditorLineBytes + 4] = {};
  InputText(buffer, kEditorLineBytes);
  if (SetCharacterLine(character, line, buffer)) return;
  ShowNotice("文字数が３０文字を越えています。");
  Sleep(1500);
}

namespace {

// Items of the editor. Codes 10..17 are the base values Hp..Com.
enum EditorCode {
  kItemNone = 0,
  kItemName = 1,
  kItemGender = 2,
  kItemAge = 3,
  kItemKarma = 4,
  kItemBase = 10,
  kItemTendency = 20,  // 20..22
  kItemSpeech = 30,
  kItemKind = 31,
  kItemEdit = 32,
  kItemBubble = 33,
  kItemAuto = 34,
  kItemFace = 35,
  kItemColour = 36,
  kItemReset = 40,
  kItemFinish = 41,
  kItemCancel = 42,
  kItemSkill = 43,
  kItemDelete = 44,
};

// Where an item shows: both modes, create mode only, edit mode only.
enum ItemMode { kBoth, kCreateOnly, kEditOnly };

// Items with GreyInEdit set are drawn greyed in edit mode and never become the hovered item; Mode
// decides whether the item is drawn at all.
struct EditorItem {
  int Code;
  int X, Y;
  const char* Label;
  const char* Help;
  int GreyInEdit;
  ItemMode Mode;
};

constexpr const char kStatHelp[] = "パラメータを左クリックで＋、右クリック－します。";
constexpr const char kTendencyHelp[] = "キャラの操作をＣＯＭにした際の行動傾向を入力します。";

// Draw order. Skil and 削除 share a position but never show together, since one is create-only and
// the other edit-only.
constexpr EditorItem kEditorItems[] = {
    {kItemName, 25, 25, "Name", "キャラの名前を入力します。", 1, kBoth},
    {kItemGender, 25, 45, "gender", "性別を変更します。", 1, kBoth},
    {kItemAge, 125, 45, "Age", "年齢を入力します。", 1, kBoth},
    {kItemBase + 0, 25, 100, "Hp", kStatHelp, 1, kBoth},
    {kItemBase + 1, 125, 100, "Ap", kStatHelp, 1, kBoth},
    {kItemBase + 2, 25, 120, "Str", kStatHelp, 1, kBoth},
    {kItemBase + 3, 125, 120, "Vit", kStatHelp, 1, kBoth},
    {kItemBase + 4, 25, 140, "Dex", kStatHelp, 1, kBoth},
    {kItemBase + 5, 125, 140, "Agi", kStatHelp, 1, kBoth},
    {kItemBase + 6, 25, 160, "Mag", kStatHelp, 1, kBoth},
    {kItemBase + 7, 125, 160, "Com", kStatHelp, 1, kBoth},
    {kItemKarma, 25, 180, "Karma", "カルマを入力します。", 1, kBoth},
    {kItemTendency + 0, 35, 245, "Attack", kTendencyHelp, 1, kBoth},
    {kItemTendency + 1, 35, 260, "Recovery", kTendencyHelp, 1, kBoth},
    {kItemTendency + 2, 35, 275, "Assist", kTendencyHelp, 1, kBoth},
    {kItemSkill, 25, 325, "Skil", "キャラが最初から所持しているスキルを選択します。", 0,
     kCreateOnly},
    {kItemReset, 180, 230, "能力初期化", "能力を初期化します。", 0, kCreateOnly},
    {kItemFinish, 25, 375, "決定", "キャラの基本情報の入力を完了します。", 0, kCreateOnly},
    {kItemCancel, 90, 375, "中止", "キャラの作成を中止します。", 0, kCreateOnly},
    {kItemDelete, 25, 325, "削除", "キャラを削除します。", 0, kEditOnly},
    {kItemSpeech, 250, 25, "口調", "キャラの基本口調を変更します。", 0, kBoth},
    {kItemKind, 250, 75, "種類", "編集する台詞の種類を変更します。", 0, kBoth},
    {kItemEdit, 320, 75, "編集", "キャラの台詞を入力します。", 0, kBoth},
    {kItemBubble, 390, 75, "吹き出し", "台詞の吹き出しを変更します。", 0, kBoth},
    {kItemAuto, 470, 75, "自動", "全台詞をキャラの口調に応じて自動入力します。", 0, kBoth},
    {kItemFace, 250, 180, "絵設定", "キャラの絵を変更します。", 0, kBoth},
    {kItemColour, 335, 180, "色変更", "キャラの色を変更します。", 0, kBoth},
};

// Bounds holds the floors set by the last roll, LineKind the line shown and edited, and Closed is
// set by finish, cancel or delete to end the loop.
struct EditorState {
  int Mode;
  int Bonus;
  int Bounds[kEditorBaseBounds];
  int LineKind;
  int StartingSkill;
  int Closed;
};

void White(int x, int y, const char* text) {
  DrawColoredText(x, y, text, 255, 255, 255, NormalFont);
}
void WhiteNumber(int x, int y, int n) { DrawColoredNumber(x, y, n, 255, 255, 255, NormalFont); }

// Draws nothing unless the editor slot is loaded with a positive image. The face is drawn twice:
// first one pixel down and right, then in place on top.
void DrawPortrait(int x, int y) {
  if (FaceSlotLoaded[kEditorFaceSlot] != 1 || FaceSlots[kEditorFaceSlot][1] <= 0) return;
  const int image = FaceSlots[kEditorFaceSlot][1];
  DrawImagePart(6, x + 1, y + 1, 0, 0, kFaceImageWidth, kFaceImageHeight, 255, image, 0);
  DrawImagePart(2, x, y, 0, 0, kFaceImageWidth, kFaceImageHeight, 255, image, 0);
}

// One frame of the editor; the item under the pointer.
int DrawEditor(int character, const EditorState& st) {
  const CharacterProfile& p = CharacterProfiles[character];
  const int create = st.Mode == kEditorCreate;
  DrawSceneBackground();
  DrawWindowFrame(10, 10, 220, 70, -1);
  DrawWindowFrame(10, 85, 220, 125, -1);
  DrawWindowFrame(10, 215, 150, 90, -1);
  if (create) {
    DrawWindowFrame(10, 310, 210, 45, -1);
    DrawWindowFrame(165, 215, 100, 45, -1);
    DrawWindowFrame(10, 360, 60, 45, -1);
    DrawWindowFrame(75, 360, 60, 45, -1);
  } else {
    DrawWindowFrame(10, 310, 60, 45, -1);
  }
  DrawWindowFrame(235, 10, 180, 45, -1);
  DrawWindowFrame(235, 60, 300, 100, -1);
  DrawWindowFrame(235, 165, 80, 45, -1);
  DrawWindowFrame(320, 165, 80, 45, -1);

  int hover = kItemNone;
  const char* help = nullptr;
  for (const EditorItem& item : kEditorItems) {
    if ((item.Mode == kCreateOnly && !create) || (item.Mode == kEditOnly && create)) continue;
    const int grey = item.GreyInEdit && !create;
    if (DrawTextItem(item.X, item.Y, item.Label, grey ? 1 : 0) && !grey) {
      hover = item.Code;
      help = item.Help;
    }
  }
  White(85, 25, CharacterNames[character].Text);
  White(85, 45, p.Gender == 0 ? "♂" : "♀");
  WhiteNumber(185, 45, p.Age);
  for (int k = 0; k < kEditorBaseBounds; k++)
    WhiteNumber((k % 2 == 0 ? 25 : 125) + 60, 100 + 20 * (k / 2), (&p.BaseHp)[k]);
  WhiteNumber(85, 180, p.Karma);
  DrawTextItem(125, 180, "Bonus", -1);
  WhiteNumber(185, 180, st.Bonus);
  DrawTextItem(25, 230, "Tendency", -1);
  for (int t = 0; t < 3; t++) {
    WhiteNumber(105, 245 + 15 * t, (&p.AttackTendency)[t]);
    White(135, 245 + 15 * t, "%");
  }
  // Skill 0's name is shown while no valid skill is chosen.
  if (create) White(65, 325, SkillNames[IsSkillId(st.StartingSkill) ? st.StartingSkill : 0].Text);
  if (p.SpeechType >= 0 && p.SpeechType < kSpeechTypesOffered)
    White(310, 25, kSpeechTypeNames[p.SpeechType]);
  DrawPortrait(250, 100);
  // One byte longer than a line, so the text is terminated even when all sizeof(LineText) bytes
  // are used.
  char line[sizeof(LineText) + 1] = {};
  std::memcpy(line, CharacterLineSets[character].Lines[st.LineKind].Text, sizeof(LineText));
  DrawBubbleText(character, character, line, 280, 95, 0,
                 CharacterLineFlagSets[character].Flags[st.LineKind] != 0 ? 1 : 0, 14, 3, "剣");
  if (help != nullptr) DrawHelpBox(help, 10, 410);
  return hover;
}

void RunEditorItem(int character, EditorState& st, int item) {
  CharacterProfile& p = CharacterProfiles[character];
  // A left click on a base value spends a point; refunds come from EditorRightClick.
  if (item >= kItemBase && item < kItemBase + kEditorBaseBounds) {
    StepBaseValue(character, item - kItemBase, 1, &st.Bonus, st.Bounds);
    return;
  }
  if (item >= kItemTendency && item < kItemTendency + 3) {
    BalanceTendencies(
        character, item - kItemTendency,
        std::clamp(InputNumber((&p.AttackTendency)[item - kItemTendency], 100), 0, 100));
    return;
  }
  switch (item) {
    case kItemName: {
      char name[sizeof(CharacterName)] = {};
      // Only 16 bytes are edited; the whole name field is then zeroed so no bytes of a longer old
      // name remain.
      std::memcpy(name, CharacterNames[character].Text, 16);
      InputText(name, 16);
      std::memset(CharacterNames[character].Text, 0, sizeof(CharacterName));
      std::memcpy(CharacterNames[character].Text, name, strnlen(name, 16));
      break;
    }
    case kItemGender:
      p.Gender = p.Gender == 0 ? 1 : 0;
      RebuildEditorPortrait(character);
      break;
    case kItemAge:
      p.Age = std::clamp(InputNumber(p.Age, 999), 0, 999);
      break;
    case kItemKarma:
      p.Karma = std::clamp(InputNumber(p.Karma, 100), 0, 100);
      break;
    case kItemSpeech: {
      const int k = RunPopupMenuEntries(kSpeechTypeNames, kSpeechTypesOffered);
      // Any result outside 1..count sets the first entry.
      p.SpeechType = k >= 1 && k <= kSpeechTypesOffered ? k - 1 : 0;
      break;
    }
    case kItemKind: {
      const int k = RunLongPopupMenuEntries(kLineKindNames, kLineKinds);
      st.LineKind = k >= 1 && k <= kLineKinds ? k - 1 : 0;
      break;
    }
    case kItemEdit:
      EditCharacterLine(character, st.LineKind);
      break;
    case kItemBubble: {
      int32_t& flag = CharacterLineFlagSets[character].Flags[st.LineKind];
      // Toggles the bubble style of the current line kind, which DrawEditor reads on the next
      // frame.
      flag = flag == 0 ? 1 : 0;
      break;
    }
    case kItemAuto:
      if (AskYesNo("台詞を自動で設定しますか？"))
        AssignBattleLines(p.SpeechType, &CharacterLineSets[character],
                          &CharacterLineFlagSets[character]);
      break;
    case kItemFace:
      RunFacePicker(character);
      break;
    case kItemColour:
      RunFaceColourList(character);
      break;
    case kItemReset:
      // Rerolling replaces the base values, floors and bonus, so points already spent are lost;
      // the name and lines are kept.
      st.Bonus = RollNewCharacterBase(character, st.Bounds);
      break;
    case kItemSkill:
      st.StartingSkill = ChooseStartingSkill();
      break;
    case kItemFinish:
      // The editor stays open when creation is declined or cannot be placed.
      if (FinishCharacterCreation(character, st.StartingSkill, st.Bonus) == 1) st.Closed = 1;
      break;
    case kItemCancel:
      st.Closed = 1;
      break;
    case kItemDelete:
      if (AskYesNo("このキャラを削除しますか？")) {
        // Resources are recounted after the delete so country totals stop counting the removed
        // character.
        DeleteCharacter(character);
        RecountCountryResources(1);
        st.Closed = 1;
      }
      break;
    default:
      break;
  }
}

// A right click; 1 when the editor closes.
int EditorRightClick(int character, EditorState& st, int item) {
  // In edit mode a right click anywhere closes the editor.
  if (st.Mode == kEditorEdit) return 1;
  const int x = MousePosition[0], y = MousePosition[1];
  if (item >= kItemBase && item < kItemBase + kEditorBaseBounds) {
    PlaySoundEffect(1, 0, Settings.SoundOff);
    StepBaseValue(character, item - kItemBase, -1, &st.Bonus, st.Bounds);
  } else {
    PlaySoundEffect(32, 0, Settings.SoundOff);
    if (AskYesNo("作成を中止しますか？")) return 1;
  }
  // Puts the pointer back where it was, since a dialog may have moved it.
  MoveMouse(x, y);
  return 0;
}

}  // namespace

void RunCharacterEditor(int character, int mode) {
  if (!IsCharacterId(character)) return;
  // The state is static but reset on every call, so nothing carries over from a previous run.
  static EditorState st;
  st = EditorState{};
  st.Mode = mode == kEditorEdit ? kEditorEdit : kEditorCreate;
  if (Settings.MouseMoveOff == 0) MoveMouse(20, 20);
  if (st.Mode == kEditorCreate) {
    // Create mode clears the slot both here and on exit, so a creation cut short never leaves a
    // half-made character behind.
    DeleteCharacter(character);  // empty already, unless a run was cut short
    st.Bonus = StartNewCharacter(character, st.Bounds);
  }
  RebuildEditorPortrait(character);
  // The loop ends on close, on quit, or when BeginFrame returns false.
  while (st.Closed == 0 && QuitFlag == 0 && BeginFrame(0, 5)) {
    const int item = DrawEditor(character, st);
    EndFrame();
    // A right click is handled first, so a frame with both clicks ignores the left one.
    if (WasMouseClicked(1, kClickOnce)) {
      if (EditorRightClick(character, st, item)) break;
      continue;
    }
    if (!WasMouseClicked(0, kClickOnce) || item == kItemNone) continue;
    PlaySoundEffect(32, 0, Settings.SoundOff);
    const int x = MousePosition[0], y = MousePosition[1];
    RunEditorItem(character, st, item);
    // After an item runs, the pointer goes back to where it was clicked unless the editor closed.
    if (st.Closed == 0) MoveMouse(x, y);
  }
  FreeFaceSlot(kEditorFaceSlot);
  if (st.Mode == kEditorCreate) DeleteCharacter(character);
}
