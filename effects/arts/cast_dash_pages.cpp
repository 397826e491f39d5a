/*
 * Picks, for each listed casting or dash art kind, a StartArtKindPage call with that kind's fixed
 * arguments and its list of slot pairs. Each StartCastDashPage instantiation forwards to StartPage
 * with its kind. An unlisted kind yields an empty start of {0, 0}. Kind 200 also writes one extra
 * hit record after its page starts and counts it in the returned Hits.
 */
#include "effects/arts/cast_dash_pages.h"

#include "effects/arts/late_art_pages.h"
#include "frame/settings.h"
#include "model/battle_records.h"

namespace {

constexpr int kFlameArt = 180;
constexpr int kDarkFallArt = 206;

// The switch is the only table of page arguments; a new kind needs a case here and an
// instantiation below.
ArtKindStart StartPage(int kind) {
  switch (kind) {
    case 190:
      return StartArtKindPage(190, 2, 8, kFlameArt, {{7, 1}, {8, 1}, {9, 0}, {10, 1}, {11, 1}}, 1,
                              0, 1);
    case 192:
      return StartArtKindPage(192, 2, 8, 343, {{8, 1}}, 1, 0, 1);
    case 193:
      return StartArtKindPage(193, 2, 8, 344, {{7, 1}, {8, 1}, {9, 0}, {11, 1}}, 1, 0, 1);
    case 194:
      return StartArtKindPage(194, 2, 8, 345, {{7, 1}, {8, 1}, {9, 1}, {10, 0}}, 1, 0, 1);
    case 198:
      return StartArtKindPage(198, 2, 8, 346, {{7, 1}, {8, 1}, {9, 0}}, 1, 0, 1);
    case 199:
      return StartArtKindPage(199, 3, 9, 347, {{8, 1}, {9, 1}, {10, 1}}, 1, 0, 1);
    case 200: {
      // Six slots on the whole side; unit 12 only in slot 3, unit 10 missed.
      ArtKindStart start = StartArtKindPage(200, 2, 8, kDarkFallArt,
                                            {{7, 1}, {8, 1}, {9, 1}, {10, 0}, {11, 1}}, 6, 0, 1);
      // This is written after StartArtKindPage returns, and the returned Hits is raised by one to
      // count it.
      HitRecord& only = HitRecords[12][3];
      only.State = 1;
      only.Amount = 40;
      only.Art = kDarkFallArt;
      only.Valid = 1;
      return {start.Shown, start.Hits + 1};
    }
    case 205:
      // Each beam hits every valid slot 0, so a page fires one: in art 207's
      // red at animation settings 0-3, in art 211's darkness above them.
      return StartArtKindPage(205, 2, 8, Settings.BattleAnimation <= 3 ? 207 : 211,
                              {{7, 1}, {8, 1}, {9, 0}}, 1, 0, 1);
    case 206:
      return StartArtKindPage(206, 2, 8, 349, {{8, 1}}, 1, 0, 1);
    case 207:
      return StartArtKindPage(207, 2, 8, 222, {{8, 1}}, 1, 0, 1);
    case 208:
      // Kind 208 is the only page with the pair 9, 3 and a slot list of just slot 3.
      return StartArtKindPage(208, 9, 3, 223, {{3, 1}}, 1, 0, 1);
    case 211:
      return StartArtKindPage(211, 2, 8, 348, {{8, 1}}, 1, 0, 1);
    case 213:
      return StartArtKindPage(213, 2, 8, 224, {{7, 1}, {8, 1}, {9, 0}, {10, 1}}, 1, 0, 1);
    // An unknown kind starts nothing and reports nothing shown and no hits.
    default:
      return {0, 0};
  }
}

}  // namespace

// The template is defined only in this file, so callers can use just the kinds instantiated below.
template <int kKind>
ArtKindStart StartCastDashPage() {
  return StartPage(kKind);
}

// Each explicit instantiation makes one kind linkable from other files; any kind left out fails to
// link.
template ArtKindStart StartCastDashPage<190>();
template ArtKindStart StartCastDashPage<192>();
template ArtKindStart StartCastDashPage<193>();
template ArtKindStart StartCastDashPage<194>();
template ArtKindStart StartCastDashPage<198>();
template ArtKindStart StartCastDashPage<199>();
template ArtKindStart StartCastDashPage<200>();
template ArtKindStart StartCastDashPage<205>();
template ArtKindStart StartCastDashPage<206>();
template ArtKindStart StartCastDashPage<207>();
template ArtKindStart StartCastDashPage<208>();
template ArtKindStart StartCastDashPage<211>();
template ArtKindStart StartCastDashPage<213>();
