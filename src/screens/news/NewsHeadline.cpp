/*
 * Chooses the headline's localization key, fills in the objective's fact and hands the result to
 * the typeout. Start does this once and does nothing if the summary or the typeout is not there;
 * Compose holds the choice itself and takes the level and city as arguments rather than reading
 * the save.
 */
#include "screens/news/NewsHeadline.h"

#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Helpers.h"
#include "foundation/util/Localization.h"
#include "foundation/util/StringHelpers.h"
#include "screens/news/NewsText.h"
#include "toolkit/ui/TextTypeout.h"

std::string NewsHeadline::Compose(const PostGameFacts& facts, int level, int city) {
  SpecialCity special = SpecialCity::None;
  std::string key;
  // A special city comes before the objective, but only in story mode. IsSpecialCity also fills in
  // which city it is, and the key is built from that.
  if (facts.gameMode == GameMode::StoryMode && Helpers::IsSpecialCity(level, city, special))
    key = Format("Summary/Headline/Special/{0}{1}", Reflect::EnumName(special), facts.Result());
  else if (facts.gameMode == GameMode::DailyChallengeMode)
    key = Format("Summary/Headline/DailyChallenge{0}", facts.Result());
  else
    key = Format("Summary/Headline/{0}{1}", Reflect::EnumName(facts.objective), facts.Result()) +
          (facts.LostOnTargets() ? "OnTargets" : "");
  std::string text = Localization::Get(key);
  // The objective's own fact goes into whichever headline was chosen.
  if (facts.objective == DetailedObjectiveType::Megastructure)
    text = NewsText::Format(key, text, Localization::Get("Megastructure/{0}", Reflect::EnumName(facts.megastructure)));
  else if (facts.objective == DetailedObjectiveType::Arcade)
    text = NewsText::Format(key, text, facts.buildingsDestroyed);
  // Capitals come after the facts have gone in, so an inserted megastructure name is capitalised
  // as well.
  return StringHelpers::Format(text, StringHelpers::FormattingOptions::NonBreakingSpace, StringCase::Upper);
}

void NewsHeadline::Start() {
  const PostGameSummary* summary = postGameSummary.Get();
  TextTypeout* typeout = headlineTypeout.Get();
  if (!summary || !typeout) return;
  typeout->content = Compose(summary->Facts(), SaveState::Level(), SaveState::City());
  typeout->Type(typeout->content);
}

void NewsHeadline::DescribeType(Reflect::TypeBuilder<NewsHeadline>& t) {
  t.Base<Component>();
  t.Field("postGameSummary", &NewsHeadline::postGameSummary);
  t.Field("headlineTypeout", &NewsHeadline::headlineTypeout);
}

REGISTER_TYPE(NewsHeadline)
