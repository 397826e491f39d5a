/*
 * Builds random names for free characters from syllable tables and checks them against names
 * already in use. Non-Japanese classes get one syllable, then more short syllables until the name
 * has two characters, then a gender ending. Classes 12 and 13 get a head and a tail from gender
 * tables instead. Text is handled as 2-byte characters throughout: every append copies byte pairs
 * and stops before the buffer fills, and NameLength halves the byte count. The raw name then goes
 * through CleanUpRawName and is padded back to two characters when clean-up shortened it.
 * GenerateCharacterName redraws up to 20 times while the name is taken.
 */
#include "title/random_names.h"

#include <cstring>

#include "frame/frame_loop.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "model/text_fields.h"
#include "model/world_tables.h"

namespace {

// The name tables, in draw order.
const char* const kSyllables[] = {
    "ア",   "イ",   "ウ",   "エ",   "オ",   "カ",   "キ",   "ク",   "ケ",   "コ",   "サ",
    "シ",   "ス",   "セ",   "ソ",   "タ",   "チ",   "ツ",   "テ",   "ト",   "ナ",   "ニ",
    "ヌ",   "ネ",   "ノ",   "ハ",   "ヒ",   "フ",   "ヘ",   "ホ",   "マ",   "ミ",   "ム",
    "メ",   "モ",   "ヤ",   "ユ",   "ヨ",   "ラ",   "リ",   "ル",   "レ",   "ロ",   "ワ",
    "ガ",   "ギ",   "グ",   "ゲ",   "ゴ",   "ザ",   "ジ",   "ズ",   "ゼ",   "ゾ",   "ダ",
    "ヂ",   "ヅ",   "デ",   "ド",   "バ",   "ビ",   "ブ",   "ベ",   "ボ",   "パ",   "ピ",
    "プ",   "ペ",   "ポ",   "ヴァ", "ヴィ", "ヴ",   "ヴェ", "ヴォ", "ウァ", "ウィ", "ウェ",
    "ウォ", "ジャ", "ジュ", "ジェ", "ジョ", "ファ", "フィ", "フェ", "フォ", "リャ", "リュ",
    "リョ", "シャ", "シュ", "ショ", "チャ", "チュ", "チョ", "ディ", "デュ",
};
// Drawn only in mode 1, by index k of 0..6, so this table must keep exactly seven entries to match
// the k <= 6 test.
const char* const kShortSyllables[] = {
    "ー", "ン", "レイ", "レィ", "レ", "リア", "ド",
};
const char* const kMaleEndings[] = {
    "ク",       "ウィン", "セン",     "ダン",     "ッシュ", "ルク",   "ガン",   "ゴン",   "ン",
    "ルガ",     "グナ",   "コリオ",   "ルーガ",   "ムロ",   "ブック", "ムラン", "ッツ",   "ド",
    "ウス",     "ヴィン", "ラティ",   "ウィン",   "ラド",   "ウド",   "ラン",   "ルス",   "ナン",
    "シス",     "ラク",   "チス",     "バール",   "グバ",   "チャ",   "ッキオ", "ルノ",   "セフ",
    "ーザ",     "ナサン", "カス",     "フォード", "シーナ", "ムウ",   "ディシ", "ーズ",   "ドゥル",
    "ナレフ",   "スイ",   "ルマ",     "ア",       "ウェイ", "ツォ",   "ボゥ",   "ッサン", "ックス",
    "ッタ",     "リ",     "ルト",     "レイ",     "ーク",   "イト",   "イバー", "ット",   "ソン",
    "ーソン",   "ング",   "ニィ",     "イロ",     "マン",   "ッシャ", "ブレイ", "ブレー", "ングス",
    "ング",     "ータ",   "ロット",   "ウラ",     "ルド",   "ス",     "スカ",   "ーム",   "ック",
    "スロット", "ッド",   "ディン",   "ダス",     "ニム",   "ープス", "ボス",   "ナール", "ロス",
    "タロス",   "フォン", "ルフォン", "リム",     "ズ",     "ッズ",   "ンテス", "テガ",   "タフ",
    "ルト",     "ベル",   "ドン",     "ツ",       "シム",   "ルフ",   "カード", "デル",   "ンデル",
    "マス",     "ムス",   "トリア",   "ルジュ",   "ジュ",   "ソン",   "ンス",   "アン",   "テール",
    "テル",     "リグ",   "ヌーン",   "ニス",     "ラム",   "ドル",   "ディ",   "ルトン", "オット",
    "ント",     "セント", "イブ",     "イヴ",     "レ",     "バル",   "ニバル",
};
const char* const kFemaleEndings[] = {
    "リ",     "ン",       "ニャン", "ット",     "リア",     "シア",     "ツア",     "ツィア",
    "フル",   "レン",     "ロン",   "デッド",   "ピス",     "シア",     "ムル",     "ザ",
    "ンテ",   "ア",       "ィ",     "ゥ",       "ミィ",     "リィ",     "ゼ",       "オン",
    "イラ",   "ラ",       "ナン",   "リス",     "リエ",     "ーナ",     "ティーナ", "チェル",
    "エル",   "ムダ",     "ルン",   "リサ",     "ッシュ",   "リーン",   "メス",     "チュア",
    "ビア",   "リン",     "セル",   "エルン",   "リアス",   "ドール",   "ルマ",     "ラァ",
    "リイ",   "ーン",     "ディア", "ロット",   "ロッテ",   "オラ",     "ラ",       "ス",
    "ルバ",   "ルヴァ",   "テシア", "ティア",   "ティシア", "ミィシア", "ミサ",     "ミア",
    "ーダ",   "ンノ",     "ノ",     "ナ",       "ニカ",     "ッサ",     "レカ",     "トリ",
    "オーネ", "リオーネ", "ヌ",     "サハ",     "ーカ",     "ッセ",     "ンナ",     "ナス",
    "ディン", "シス",     "ヴィア", "ビア",     "テュ",     "ルテュ",   "テナ",     "テマ",
    "イジー", "ンヌ",     "チェ",   "ティ",     "フィ",     "ンダ",     "アン",     "ミナ",
    "レーン", "オーヌ",   "シダ",   "ネブ",     "ニス",     "ニア",     "クア",     "アス",
    "リアス", "ネス",     "リカ",   "ジェリカ", "ジェリア", "ロル",     "リーヌ",   "ーヌ",
    "ネリア", "イト",     "リル",   "ファ",     "ララ",     "ルル",     "レット",   "レッタ",
    "ノア",   "ルシュ",   "アナ",   "エット",   "ネット",   "ディ",     "ニラ",     "イザ",
    "シェル", "シェリ",   "テラ",   "ル",       "ガー",     "サー",     "ザー",
};
const char* const kJapaneseMaleHeads[] = {
    "ノブ", "イエ", "ヒデ",   "シン",   "ケン", "コ",   "モト", "ゲン", "マサ", "テル", "ハル",
    "カゲ", "コウ", "ヨシ",   "ヒサ",   "ナガ", "タダ", "カツ", "カズ", "トシ", "ソウ", "ウジ",
    "ユキ", "マサ", "ミキ",   "カシ",   "ケイ", "サノ", "ヤス", "ヘイ", "クニ", "エイ", "タカ",
    "シカ", "サイ", "リュウ", "リョウ", "トラ", "イチ", "アリ", "キク", "ハン", "カン", "クラ",
    "タケ", "ミツ", "イノ",   "オリ",   "カツ", "アキ", "ナリ", "シゲ", "オキ", "サダ",
};
// Heads and tails share entries, which is why tails are drawn through AppendTail.
const char* const kJapaneseMaleTails[] = {
    "ナガ",   "ヨシ",     "ヤス",   "スケ",     "ノスケ", "ロウ",     "タロウ", "ジロウ",
    "ゴロウ", "サブロウ", "シロウ", "ロクロウ", "ベエ",   "ハチロウ", "クロウ", "ジュウロウ",
    "テル",   "マサ",     "モト",   "モリ",     "ヒサ",   "ジ",       "ゾウ",   "カツ",
    "ヒデ",   "イエ",     "ノブ",   "ヨシ",     "チカ",   "アキ",     "マス",   "ウジ",
    "ナリ",   "タ",       "タケ",   "ミチ",     "マ",     "ユキ",     "ゲン",   "シン",
    "トラ",   "タダ",     "ハル",   "カゲ",     "ザネ",   "フユ",     "タネ",   "オキ",
    "トヨ",   "サダ",
};
const char* const kJapaneseFemaleHeads[] = {
    "サヤ", "ヤス", "スズ", "マイ", "フユ", "ハル", "マミ", "マド", "キョウ", "マツ",
    "ネ",   "イネ", "イナ", "ヒサ", "タダ", "アキ", "エリ", "タエ", "ユキ",   "リエ",
    "ナツ", "リツ", "アイ", "メグ", "ヒト", "サエ", "チ",   "エミ", "ヒメ",   "マユ",
    "レイ", "アス", "アサ", "マリ", "アヤ", "エイ", "ユイ", "ミ",   "アズ",   "トモ",
    "ミサ", "セツ", "カナ", "ミツ", "オリ", "ナナ", "セリ", "リ",   "コト",   "イチ",
    "ノリ", "チカ", "ユリ", "ヨウ", "サク", "ミズ", "ユズ", "チヅ",
};
const char* const kJapaneseFemaleTails[] = {
    "コ", "ミ", "ナ", "エ", "サ", "カ", "メ", "ヤ", "リ", "ヒメ", "キ", "ノ", "ハ", "ヒ", "ホ",
};

// Gives the element count of a table, so every draw follows the table's size without a
// hand-written number.
template <int N>
constexpr int Count(const char* const (&)[N]) {
  return N;
}

// One entry of a table of n, each equally likely.
int DrawIndex(int n) { return RollRandom(100 * n - 1) / 100; }

// Appends the whole characters of part that fit into text.
void AppendWhole(char* text, int size, const char* part) {
  // Copies a pair only while both bytes are present and the pair plus the terminator fit. With
  // size 8 and 6 bytes used, 6 + 2 >= 8 stops the copy, leaving the terminator at byte 6. An odd
  // last byte of part is never copied.
  int used = static_cast<int>(std::strlen(text));
  for (int i = 0; part[i] != 0 && part[i + 1] != 0; i += 2) {
    if (used + 2 >= size) break;
    text[used++] = part[i];
    text[used++] = part[i + 1];
  }
  text[used] = 0;
}

// These are index ranges of kSyllables, so inserting or moving table entries changes which
// syllables are damped. In mode 0, a draw from these ranges is replaced by entry 0 unless its
// extra roll passes.
int IsUncommonSyllable(int v) {
  return (v >= 44 && v <= 73) || (v >= 78 && v <= 81) || (v >= 86 && v <= 88);
}
// A narrower range with a stricter roll: it must be below 64 instead of 128.
int IsRareSyllable(int v) { return v >= 92 && v <= 94; }

// Compares one 2-byte character, so a and b need at least two readable bytes.
int SameCharacter(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }

// Draws a tail part up to 100 times while it equals the whole text so far.
void AppendTail(char* text, int size, const char* const* table, int n) {
  // The check compares against the whole text, which is only the head when a tail is drawn. After
  // 100 equal draws, the last draw is used anyway.
  const char* part = table[0];
  for (int tries = 0; tries < 100; tries++) {
    part = table[DrawIndex(n)];
    if (std::strcmp(part, text) != 0) break;
  }
  AppendWhole(text, size, part);
}

void AppendEnding(char* text, int size, int gender) {
  if (gender == 1) {
    AppendFemaleNameEnding(text, size);
  } else {
    AppendMaleNameEnding(text, size);
  }
}

}  // namespace

int NameLength(const char* text) { return static_cast<int>(std::strlen(text)) / 2; }

// In mode 1, k comes from RollRandom(1299) / 100; k of 0..6 appends that short syllable and
// returns, and a larger k falls through to an ordinary syllable. Mode 0 is used for the first
// syllable and damps the uncommon and rare ranges. Any other mode draws plainly.
void AppendNameSyllable(char* text, int size, int mode) {
  if (mode == 1) {
    const int k = RollRandom(1299) / 100;
    if (k <= 6) {
      AppendWhole(text, size, kShortSyllables[k]);
      return;
    }
  }
  int v = DrawIndex(Count(kSyllables));
  if (mode == 0) {
    if (IsUncommonSyllable(v)) {
      if (RollRandom(256) >= 128) v = 0;
    } else if (IsRareSyllable(v)) {
      if (RollRandom(256) >= 64) v = 0;
    }
  }
  AppendWhole(text, size, kSyllables[v]);
}

void AppendMaleNameEnding(char* text, int size) {
  AppendWhole(text, size, kMaleEndings[DrawIndex(Count(kMaleEndings))]);
}

void AppendFemaleNameEnding(char* text, int size) {
  AppendWhole(text, size, kFemaleEndings[DrawIndex(Count(kFemaleEndings))]);
}

void AppendJapaneseMaleNameHead(char* text, int size) {
  AppendWhole(text, size, kJapaneseMaleHeads[DrawIndex(Count(kJapaneseMaleHeads))]);
}

void AppendJapaneseMaleNameTail(char* text, int size) {
  AppendTail(text, size, kJapaneseMaleTails, Count(kJapaneseMaleTails));
}

void AppendJapaneseFemaleNameHead(char* text, int size) {
  AppendWhole(text, size, kJapaneseFemaleHeads[DrawIndex(Count(kJapaneseFemaleHeads))]);
}

void AppendJapaneseFemaleNameTail(char* text, int size) {
  AppendTail(text, size, kJapaneseFemaleTails, Count(kJapaneseFemaleTails));
}

// Reads at most nine characters. A character is skipped when it repeats the last kept one, or when
// it forms one of the listed pairs with it. last moves only on a kept character, so the tests
// compare with what is already in out. Repeats of the two listed characters are allowed in the
// second half: for raw length 6, length / 2 = 3, so from j = 3 on.
void CleanUpRawName(const char* raw, char* out, int size) {
  out[0] = 0;
  const int length = NameLength(raw);
  const char* last = nullptr;
  for (int j = 0; j < 9 && j < length; j++) {
    const char* c = raw + 2 * j;
    if (last != nullptr) {
      const int doubledAllowed =
          (SameCharacter(c, "ラ") || SameCharacter(c, "ル")) && j >= length / 2;
      if (SameCharacter(c, last) && !doubledAllowed) continue;
      if (SameCharacter(c, "ー") && (SameCharacter(last, "ッ") || SameCharacter(last, "ン")))
        continue;
      if (SameCharacter(c, "ッ") && SameCharacter(last, "ー")) continue;
    }
    const char one[3] = {c[0], c[1], 0};
    const int before = static_cast<int>(std::strlen(out));
    AppendWhole(out, size, one);
    // No growth means the buffer is full, and no later character would fit either, so reading
    // stops.
    if (static_cast<int>(std::strlen(out)) == before) break;
    last = c;
  }
}

namespace {

// Classes 12 and 13 use the Japanese tables. raw is built first in its own 64-byte buffer, and
// only the cleaned copy is bounded by size.
void ComposeCharacterName(const CharacterProfile& p, char* name, int size) {
  const int japanese = p.StartClass == 12 || p.StartClass == 13;
  char raw[64] = {};
  if (!japanese) {
    AppendNameSyllable(raw, sizeof raw, 0);
    // The ten-try bound ends the loop even if an append adds nothing.
    for (int i = 0; i < 10 && NameLength(raw) < 2; i++) AppendNameSyllable(raw, sizeof raw, 1);
    AppendEnding(raw, sizeof raw, p.Gender);
  } else if (p.Gender == 1) {
    AppendJapaneseFemaleNameHead(raw, sizeof raw);
    // A one-character female head always gets a tail; a longer head gets one when RollRandom(1000)
    // is below 750.
    if (NameLength(raw) < 2 || RollRandom(1000) < 750)
      AppendJapaneseFemaleNameTail(raw, sizeof raw);
  } else {
    AppendJapaneseMaleNameHead(raw, sizeof raw);
    AppendJapaneseMaleNameTail(raw, sizeof raw);
  }
  // Measured before clean-up. For Japanese names, the final ending test uses this raw length, so
  // clean-up shortening a Japanese name adds no ending unless raw itself was short.
  const int rawLength = NameLength(raw);
  std::memset(name, 0, size);
  CleanUpRawName(raw, name, size);
  if (!japanese) {
    // Clean-up can drop doubled characters, so western names are padded back to two characters.
    for (int i = 0; i < 10 && NameLength(name) < 2; i++) AppendNameSyllable(name, size, 1);
  }
  if ((japanese ? rawLength : NameLength(name)) < 2) AppendEnding(name, size, p.Gender);
}

// A name another character in play or a country already bears (a free
// character may found a country of his name).
int IsNameTaken(int id, const char* name) {
  // id itself is skipped so a character's current name never blocks it. Rows with PersonalId 0 are
  // not in play and never block a name.
  for (int c = 1; c <= kMaxCharacterId; c++) {
    if (c != id && CharacterProfiles[c].PersonalId != 0 &&
        std::strncmp(CharacterNames[c].Text, name, sizeof CharacterNames[c].Text) == 0) {
      return 1;
    }
  }
  for (int c = 1; c <= kMaxCountryId; c++) {
    if (Countries[c].Sovereign > 0 &&
        std::strncmp(CountryNames[c].Text, name, sizeof CountryNames[c].Text) == 0) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

// After 20 taken names, the last one drawn is kept. ComposeCharacterName zeroes the buffer on each
// try, so the copy writes a fully terminated field.
void GenerateCharacterName(int id) {
  if (!IsCharacterId(id)) return;
  char name[sizeof CharacterNames[id].Text] = {};
  for (int tries = 0; tries < 20; tries++) {
    ComposeCharacterName(CharacterProfiles[id], name, sizeof name);
    if (!IsNameTaken(id, name)) break;
  }
  std::memcpy(CharacterNames[id].Text, name, sizeof name);
}
