/*
 * Writes the ticker's text once and then moves it. Start gathers the summary's facts, the score
 * and the spawned disasters, and Compose joins them into one string: the lead story goes by mode
 * and objective, the second story is the first rule that fits, and flavour lines fill the rest.
 * The helpers also read SaveState, Localization and Random, so the same arguments to Compose can
 * give different text. FixedUpdate relies on the speed that Start has converted.
 */
#include "screens/news/NewsCrawl.h"

#include "disasters/kinds/DisasterManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/CollectionExtensions.h"
#include "foundation/util/Helpers.h"
#include "foundation/util/Localization.h"
#include "foundation/util/StringHelpers.h"
#include "play/objectives/GameScore.h"
#include "screens/news/NewsText.h"

namespace {

std::string CrawlLeadStory(const PostGameFacts& f) {
  if (f.gameMode == GameMode::DailyChallengeMode) {
    const int streak = SaveState::ChallengeStreak();
    // A lost challenge with no streak has a text of its own, since the usual one is filled with
    // the streak's length.
    if (!f.didWin && streak == 0) return Localization::Get("Summary/LeadStory/DailyChallengeLoseAlt");
    const std::string key = Format("Summary/LeadStory/DailyChallenge{0}", f.Result());
    return NewsText::Format(key, Localization::Get(key), streak);
  }
  // A custom objective is told by its task directive. Without a specific directive it falls
  // through to the general key, built from the objective's name and the result.
  if (f.objective == DetailedObjectiveType::Custom && f.taskDirective != Task::Directive::Undefined &&
      f.taskDirective != Task::Directive::Custom)
    return Localization::Get("Summary/LeadStory/Task/{0}{1}", Reflect::EnumName(f.taskDirective), f.Result());
  return Localization::Get(Format("Summary/LeadStory/{0}{1}", Reflect::EnumName(f.objective), f.Result()) +
                           (f.LostOnTargets() ? "OnTargets" : ""));
}

// The rules are tried from top to bottom and the first that fits wins; an empty result tells
// Compose to use a flavour line instead.
std::string CrawlSecondStory(const PostGameFacts& f, const NewsCrawl::Inputs& in) {
  const bool story = f.gameMode == GameMode::StoryMode, arcade = f.gameMode == GameMode::ArcadeMode;
  if ((story || arcade) && f.isNewRecord) return Localization::Get("Summary/SecondStory/HighScore");
  // A win with two stars or fewer names the bound for one star more: a score of 2 asks scoreBounds
  // for 3. Without a bounds function the number shown is 0.
  if (in.score <= 2 && f.didWin && (story || f.gameMode == GameMode::DailyChallengeMode)) {
    const char* key = "Summary/SecondStory/ScoreTarget";
    return NewsText::Format(key, Localization::Get(key), in.scoreBounds ? in.scoreBounds(in.score + 1) : 0);
  }
  if (arcade) {
    const char* key = "Summary/SecondStory/BestCombo";
    return NewsText::Format(key, Localization::Get(key), f.highestStreak);
  }
  std::string teaser;
  if (NewsCrawl::GetExplainableFeatureString(teaser)) return teaser;
  // The chance falls as the story goes on: one in four at level 4, one in ten at level 10. The
  // list can still come back empty when no disaster was spawned.
  if (story && Random::value() < 1.0f / static_cast<float>(SaveState::Level()))
    return NewsCrawl::GetCrawlString(f.didWin, f.cityName, in.spawnedDisasterTypes);
  return {};
}

// The flavour text's lines up to its first empty one.
std::vector<std::string> CrawlFlavourLines(const PostGameFacts& f) {
  std::string text;
  switch (f.gameMode) {
    case GameMode::DailyChallengeMode: text = Localization::Get("Summary/Flavor/DailyChallenge"); break;
    case GameMode::ArcadeMode: text = Localization::Get("Summary/Flavor/Arcade"); break;
    case GameMode::StoryMode: text = Localization::Get("Summary/Flavor/Day{0}", SaveState::Level()); break;
    default: text = Localization::Get("Summary/Flavor/General"); break;
  }
  std::vector<std::string> lines;
  for (std::string& line : NewsText::ReadLines(text)) {
    if (line.empty()) break;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

bool NewsCrawl::GetExplainableFeatureString(std::string& text) {
  // One feature is drawn per call, with no second draw if it has been explained already or has no
  // text; the caller then moves on to its next rule.
  const ExplainableFeature feature = Helpers::RandomEnumValue<ExplainableFeature>();
  if (SaveState::HasExplainedFeature(feature)) return false;
  return Localization::TryGet(Format("Summary/ExplainableFeature/{0}", Reflect::EnumName(feature)), text);
}

std::string NewsCrawl::GetCrawlString(bool won, std::string cityName, const std::vector<DisasterType>& spawned) {
  if (spawned.empty()) return {};
  std::string list;
  for (DisasterType type : spawned) {
    const std::string name = Localization::Get("Summary/Disaster/{0}", Reflect::EnumName(type));
    // A disaster without a localized name is left out before the comma is added, so the list gets
    // no stray separators.
    if (name.empty()) continue;
    if (!list.empty()) list += ", ";
    list += name;
  }
  if (cityName.empty()) {
    Log::Info("failed to load city name, defaulting to fallback");
    cityName = "CITY";
  }
  const char* key = won ? "Summary/DisasterListWin" : "Summary/DisasterListLose";
  return NewsText::Format(key, Localization::Get(key), cityName, list);
}

std::string NewsCrawl::Compose(const PostGameFacts& f, const Inputs& in) {
  const std::string stars = StringHelpers::GetScoreString(in.score);
  const std::string lead = CrawlLeadStory(f);
  std::string second = CrawlSecondStory(f, in);

  std::vector<std::string> candidates = CrawlFlavourLines(f);
  std::string flavour[3];
  // Three picks are made whatever follows, although the first may be replaced below and the third
  // is used only when there is no second story.
  for (std::string& pick : flavour) pick = CollectionExtensions::GetRandom(candidates, true);
  // Arcade mode is tested first, so an arcade game never gets the megastructure line, even when it
  // had no setpiece disaster.
  if (f.gameMode == GameMode::ArcadeMode) {
    if (f.setpieceDisaster != DisasterType::None)
      flavour[0] = Localization::Get("Summary/Flavor/Setpiece/{0}{1}", Reflect::EnumName(f.setpieceDisaster),
                                     f.didActivateSetpieceDisaster ? "Used" : "NotUsed");
  } else if (f.objective == DetailedObjectiveType::Megastructure ||
             f.objective == DetailedObjectiveType::LaunchMegastructure) {
    flavour[0] = Localization::Get("Summary/Flavor/{0}{1}", Reflect::EnumName(f.megastructure), f.Result());
  }
  if (second.empty()) second = flavour[2];

  // Four pieces stand between five copies of the star score. Capitals are applied to the joined
  // text, so inserted names such as the city's are covered too.
  const std::string crawl = stars + " " + lead + " " + stars + " " + second + " " + stars + " " + flavour[0] + " " +
                            stars + " " + flavour[1] + " " + stars;
  return StringExtensions::ToCase(crawl, StringCase::Upper);
}

void NewsCrawl::Start() {
  const PostGameSummary* summary = postGameSummary.Get();
  Inputs in;
  if (const GameScore* score = gameScore.Get()) {
    in.score = score->Score();
    // The function holds a plain pointer to the score. It lives only in the local inputs, which
    // end with Start.
    in.scoreBounds = [score](int stars) { return score->GetScoreBounds(stars); };
  }
  if (const DisasterManager* d = disasterManager.Get()) in.spawnedDisasterTypes = d->SpawnedDisasterTypes();
  // Without a summary the crawl is still written, from default facts.
  if (Text* l = label.Get()) l->text = Compose(summary ? summary->Facts() : PostGameFacts{}, in);
  // Turns canvas widths into world units: a rate of 0.5 on a canvas 800 wide at scale 0.01 becomes
  // 0.5 * 8 = 4 units per second. It multiplies the field in place, so it must run only once.
  if (const RectTransform* canvas = canvasTransform.Get())
    rate *= canvas->rect().width * canvas->transform().localScale().x;
}

void NewsCrawl::FixedUpdate() {
  transform().SetPosition(transform().position() + Vector3::left() * (rate * Time::fixedDeltaTime()));
}

void NewsCrawl::DescribeType(Reflect::TypeBuilder<NewsCrawl>& t) {
  t.Base<Component>();
  t.Field("postGameSummary", &NewsCrawl::postGameSummary);
  t.Field("gameScore", &NewsCrawl::gameScore);
  t.Field("disasterManager", &NewsCrawl::disasterManager);
  t.Field("label", &NewsCrawl::label);
  t.Field("canvasTransform", &NewsCrawl::canvasTransform);
  t.Field("rate", &NewsCrawl::rate);
}

REGISTER_TYPE(NewsCrawl)
