#include "story/speech.h"

#include "frame/draw.h"

// TODO(stub): the lines worded by speech type; only the fixed lines so far.
int ComposeSituationLine(char* text, int character, int situation) {
  (void)character;
  const char* line = "";
  switch (situation) {
    case kSituationStrategyTurn:
      line = "戦略ターンです。@n武具の開発や兵士の編成などができます。";
      break;
    case kSituationTacticsTurn:
      line = "戦術ターンです。@n師団の配置と指示をお願いします。";
      break;
    case kSituationExplorationTurn:
      line = "探索ターンです。@n探索に向かわせた師団の操作ができます。";
      break;
    case kSituationNewMember:
      line = "身命を賭して働きます。";
      break;
    default:
      break;
  }
  CopyTextBounded(text, kSpeechTextSize, line);
  return 0;
}

// TODO(stub): no aide bubble yet; the message is skipped.
void ShowAideMessage(const char* text, int flag) {
  (void)text;
  (void)flag;
}
