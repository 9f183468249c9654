// The post-game news: the headline and the crawl written from a level's
// facts, the disaster list, the deciding task, and texts that are no valid
// format.
#include <gtest/gtest.h>

#include <string>

#include "NewsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/news/NewsCrawl.h"
#include "screens/news/NewsHeadline.h"
#include "screens/news/PostGameSummary.h"
#include "toolkit/ui/TextTypeout.h"

namespace {

// Compose joins the words of a headline with no-break spaces, so expected headlines are built with
// this and not with a plain space.
const std::string kNbsp = "\u00A0";

class PostGameNewsTest : public NewsTest {
 protected:
  // Fills in what the choice of text depends on most; the remaining facts keep their defaults
  // until a test sets them.
  static PostGameFacts Facts(GameMode mode, DetailedObjectiveType objective, bool won) {
    PostGameFacts f;
    f.gameMode = mode;
    f.objective = objective;
    f.didWin = won;
    return f;
  }
  // The bounds answer 12 for two stars and 6 for three. The 99 for other counts makes a question
  // about the wrong star visible in the crawl: a score of 1 must ask about star 2 and show 12.
  static NewsCrawl::Inputs Score(int stars) {
    NewsCrawl::Inputs in;
    in.score = stars;
    in.scoreBounds = [](int s) { return s == 2 ? 12 : s == 3 ? 6 : 99; };
    return in;
  }
};

// Each case singles out one rule. At city 12 a special headline takes over: Chicago on level 3,
// Washington on level 4, the latter even for a megastructure. The same level 3 facts at city 11
// fall back to the general headline.
TEST_F(PostGameNewsTest, TheHeadlineIsChosenByModeCityObjectiveAndResult) {
  Texts({{"Summary/Headline/TypedTargetLoseOnTargets", "Wrong {0} down"},
         {"Summary/Headline/Special/ChicagoWin", "Chicago falls"},
         {"Summary/Headline/GeneralWin", "big news"},
         {"Summary/Headline/DailyChallengeLose", "daily flop"},
         {"Summary/Headline/MegastructureWin", "{0} falls"},
         {"Summary/Headline/Special/WashingtonWin", "capital: {0}"},
         {"Summary/Headline/ArcadeLose", "{0} down"},
         {"Megastructure/Dam", "the dam"}});
  // This headline takes no argument, so the {0} in its text is expected to remain as written.
  PostGameFacts lostOnTargets = Facts(GameMode::StoryMode, DetailedObjectiveType::TypedTarget, false);
  lostOnTargets.didLoseOnTargets = true;
  PostGameFacts dam = Facts(GameMode::StoryMode, DetailedObjectiveType::Megastructure, true);
  // The name comes from the text Megastructure/Dam and is put in place of {0} before capitals are
  // applied, giving THE DAM FALLS.
  dam.megastructure = MegastructureType::Dam;
  PostGameFacts arcade = Facts(GameMode::ArcadeMode, DetailedObjectiveType::Arcade, false);
  // In arcade mode {0} receives this number, hence "250 down".
  arcade.buildingsDestroyed = 250;
  struct Case {
    PostGameFacts facts;
    int level, city;
    std::string headline;
  };
  for (const Case& c :
       {Case{lostOnTargets, 2, 3, "WRONG" + kNbsp + "{0}" + kNbsp + "DOWN"},
        Case{Facts(GameMode::StoryMode, DetailedObjectiveType::General, true), 3, 12, "CHICAGO" + kNbsp + "FALLS"},
        Case{Facts(GameMode::StoryMode, DetailedObjectiveType::General, true), 3, 11, "BIG" + kNbsp + "NEWS"},
        Case{Facts(GameMode::DailyChallengeMode, DetailedObjectiveType::General, false), -3, 0,
             "DAILY" + kNbsp + "FLOP"},
        Case{dam, 2, 4, "THE" + kNbsp + "DAM" + kNbsp + "FALLS"},
        Case{dam, 4, 12, "CAPITAL:" + kNbsp + "THE" + kNbsp + "DAM"}, Case{arcade, -1, 0, "250" + kNbsp + "DOWN"}}) {
    EXPECT_EQ(NewsHeadline::Compose(c.facts, c.level, c.city), c.headline);
  }
  // The {0} left standing in the typed target headline must not be reported as a bad format.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// There are two ways to be invalid here: a brace that is not closed, and an index {1} where there
// is a single argument, numbered 0. Either text still goes through the usual capitals and spacing,
// and the logged error names its key so that the text can be found.
TEST_F(PostGameNewsTest, ATextThatIsNoValidFormatIsShownAsItStandsAndNamed) {
  Texts({{"Summary/Headline/MegastructureLose", "{ still stands"},
         {"Summary/SecondStory/ScoreTarget", "{1} strikes"},
         {"Resources/StarFilled", "*"},
         {"Resources/StarEmpty", "o"}});
  PostGameFacts f = Facts(GameMode::StoryMode, DetailedObjectiveType::Megastructure, false);
  EXPECT_EQ(NewsHeadline::Compose(f, 2, 2), "{" + kNbsp + "STILL" + kNbsp + "STANDS");
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Summary/Headline/MegastructureLose"));

  SaveState::SetLevel(2);
  const std::string crawl =
      NewsCrawl::Compose(Facts(GameMode::StoryMode, DetailedObjectiveType::General, true), Score(1));
  EXPECT_NE(crawl.find("{1} STRIKES"), std::string::npos) << crawl;
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Summary/SecondStory/ScoreTarget"));
}

// The score of 0 gives three empty stars, the OOO between stories. The blank line ends the list of
// flavours, so "never" must not appear. The remaining two come in random order, which is why both
// orders are accepted.
TEST_F(PostGameNewsTest, ALostDailyChallengeWithoutAStreakLeadsWithTheAlternative) {
  Texts({{"Resources/StarFilled", "*"},
         {"Resources/StarEmpty", "o"},
         {"Summary/LeadStory/DailyChallengeLoseAlt", "alt"},
         {"Summary/LeadStory/DailyChallengeLose", "streak of {0} ends"},
         {"Summary/Flavor/DailyChallenge", "x\ny\n\nnever"}});
  const PostGameFacts lost = Facts(GameMode::DailyChallengeMode, DetailedObjectiveType::General, false);
  const std::string crawl = NewsCrawl::Compose(lost, Score(0));
  EXPECT_TRUE(crawl == "OOO ALT OOO  OOO X OOO Y OOO" || crawl == "OOO ALT OOO  OOO Y OOO X OOO") << crawl;

  // With a streak the ordinary text is used and receives the 2. The comparison stops after 27
  // characters, just before the flavours and their random order.
  SaveState::SetChallengeStreak(2);
  EXPECT_EQ(NewsCrawl::Compose(lost, Score(0)).substr(0, 27), "OOO STREAK OF 2 ENDS OOO  O");
}

// A Protect task has a lead story of its own. Custom and Undefined directives both fall back to
// the text of the custom objective. For typed targets, the reason for the loss picks the text.
TEST_F(PostGameNewsTest, TheLeadStoryFollowsTheDecidingTaskAndTheTargets) {
  Texts({{"Summary/LeadStory/Task/ProtectWin", "protected"},
         {"Summary/LeadStory/CustomWin", "custom"},
         {"Summary/LeadStory/TypedTargetLoseOnTargets", "wrong ones"},
         {"Summary/LeadStory/TypedTargetLose", "too few"}});
  PostGameFacts protect = Facts(GameMode::StoryMode, DetailedObjectiveType::Custom, true);
  protect.taskDirective = Task::Directive::Protect;
  PostGameFacts custom = protect;
  custom.taskDirective = Task::Directive::Custom;
  PostGameFacts none = protect;
  none.taskDirective = Task::Directive::Undefined;
  PostGameFacts onTargets = Facts(GameMode::StoryMode, DetailedObjectiveType::TypedTarget, false);
  onTargets.didLoseOnTargets = true;
  PostGameFacts tooFew = onTargets;
  tooFew.didLoseOnTargets = false;
  SaveState::SetLevel(1);
  struct Case {
    PostGameFacts facts;
    const char* lead;
  };
  for (const Case& c : {Case{protect, "PROTECTED"}, Case{custom, "CUSTOM"}, Case{none, "CUSTOM"},
                        Case{onTargets, "WRONG ONES"}, Case{tooFew, "TOO FEW"}}) {
    const std::string crawl = NewsCrawl::Compose(c.facts, Score(3));
    // No star texts are written in this test, so the separator before the lead is empty and the
    // lead begins after a single space, at index 1.
    EXPECT_EQ(crawl.substr(1, std::string(c.lead).size()), c.lead) << crawl;
  }
}

// The cases show the order of the rules. A new record beats the score target, although one star
// would allow both. With three stars there is no target left to name, so the combo or the disaster
// list gets its turn. When nothing applies, a flavour fills the place.
TEST_F(PostGameNewsTest, TheSecondStoryIsTheFirstRuleThatApplies) {
  Texts({{"Summary/SecondStory/HighScore", "record"},
         {"Summary/SecondStory/ScoreTarget", "{0} would do"},
         {"Summary/SecondStory/BestCombo", "combo {0}"},
         {"Summary/Disaster/Meteor", "meteors"},
         {"Summary/DisasterListWin", "{0} hit by {1}"},
         {"Summary/Flavor/Day1", "f"}});
  PostGameFacts record = Facts(GameMode::StoryMode, DetailedObjectiveType::General, true);
  record.isNewRecord = true;
  PostGameFacts won = Facts(GameMode::StoryMode, DetailedObjectiveType::General, true);
  won.cityName = "Springfield";
  PostGameFacts arcade = Facts(GameMode::ArcadeMode, DetailedObjectiveType::Arcade, true);
  arcade.highestStreak = 7;
  NewsCrawl::Inputs meteors = Score(3);
  // Three stars keep the score target out of the way, so the disaster list can be reached.
  meteors.spawnedDisasterTypes = {DisasterType::Meteor};
  SaveState::SetLevel(1);  // the disaster list's chance is 1 on day 1
  struct Case {
    PostGameFacts facts;
    NewsCrawl::Inputs inputs;
    const char* second;
  };
  for (const Case& c : {Case{record, Score(1), "RECORD"}, Case{won, Score(1), "12 WOULD DO"},
                        Case{won, Score(2), "6 WOULD DO"}, Case{arcade, Score(3), "COMBO 7"},
                        Case{won, meteors, "SPRINGFIELD HIT BY METEORS"}, Case{won, Score(3), "F"}}) {
    const std::string crawl = NewsCrawl::Compose(c.facts, c.inputs);
    // The star separators are empty here, so the spaces around them meet and the second story
    // stands between double spaces.
    EXPECT_NE(crawl.find(std::string("  ") + c.second + "  "), std::string::npos) << c.second << ": " << crawl;
  }
}

// Rain has no text and is left out in the middle as well as at the end, without a stray comma. An
// empty list gives an empty string, not a sentence with a gap, and an empty city name is replaced
// by CITY. The result is not yet in capitals; Compose sees to that.
TEST_F(PostGameNewsTest, TheDisasterListLeavesNoTraceOfATypeWithoutAText) {
  Texts({{"Summary/Disaster/Earthquake", "a"},
         {"Summary/Disaster/Tornado", "b"},
         {"Summary/Disaster/Meteor", "c"},
         {"Summary/DisasterListWin", "{0}: {1}"},
         {"Summary/DisasterListLose", "{0} survives {1}"}});
  EXPECT_EQ(
      NewsCrawl::GetCrawlString(true, "Town", {DisasterType::Earthquake, DisasterType::Rain, DisasterType::Meteor}),
      "Town: a, c");
  EXPECT_EQ(
      NewsCrawl::GetCrawlString(false, "Town", {DisasterType::Earthquake, DisasterType::Tornado, DisasterType::Rain}),
      "Town survives a, b");
  EXPECT_EQ(NewsCrawl::GetCrawlString(true, "Town", {}), "");
  EXPECT_EQ(NewsCrawl::GetCrawlString(true, "", {DisasterType::Meteor}), "CITY: c");
  EXPECT_TRUE(log->Contains(LogLevel::Info, "failed to load city name, defaulting to fallback"));
}

// The ordinary flavours are written too, so the special ones have to be chosen ahead of "plain".
// The set piece text depends on the disaster having been activated, and the megastructure text on
// its type and the result.
TEST_F(PostGameNewsTest, TheFirstFlavourTellsOfTheSetpieceOrTheMegastructure) {
  Texts({{"Summary/Flavor/Arcade", "plain"},
         {"Summary/Flavor/General", "plain"},
         {"Summary/Flavor/Setpiece/KaijuUsed", "monster seen"},
         {"Summary/Flavor/DamLose", "dam holds"}});
  PostGameFacts arcade = Facts(GameMode::ArcadeMode, DetailedObjectiveType::Arcade, true);
  arcade.setpieceDisaster = DisasterType::Kaiju;
  arcade.didActivateSetpieceDisaster = true;
  PostGameFacts dam = Facts(GameMode::Undefined, DetailedObjectiveType::LaunchMegastructure, false);
  dam.megastructure = MegastructureType::Dam;
  EXPECT_NE(NewsCrawl::Compose(arcade, Score(3)).find("MONSTER SEEN"), std::string::npos);
  EXPECT_NE(NewsCrawl::Compose(dam, Score(0)).find("DAM HOLDS"), std::string::npos);
}

// The accented letters lie outside ASCII, so capitals made byte by byte would leave them small.
TEST_F(PostGameNewsTest, TheCrawlIsInCapitalsOfEveryScript) {
  Texts({{"Summary/LeadStory/GeneralWin", "école détruite"}, {"Summary/Flavor/General", "ß"}});
  const std::string crawl =
      NewsCrawl::Compose(Facts(GameMode::Undefined, DetailedObjectiveType::General, true), Score(3));
  EXPECT_NE(crawl.find("ÉCOLE DÉTRUITE"), std::string::npos) << crawl;
}

// A summary whose level had a new record and no services.
class RecordSummary : public PostGameSummary {
 public:
  // Names the base class to the reflection system, alongside the REGISTER_TYPE line at the end.
  static void DescribeType(Reflect::TypeBuilder<RecordSummary>& t) { t.Base<PostGameSummary>(); }

 protected:
  // Gives a fixed answer, so that the summary can start in a test without asking anything else for
  // the record.
  bool ReadIsNewRecord() const override { return true; }
};

// The summary is given no game, so its facts are an undefined mode and a loss, which select the
// two UndefinedLose texts and the loss colour.
TEST_F(PostGameNewsTest, TheNewsInterfaceWritesItsLinesWhenItStartsAndTheCrawlScrollsLeft) {
  Texts({{"Summary/Headline/UndefinedLose", "nothing happened"}, {"Summary/LeadStory/UndefinedLose", "quiet day"}});
  GameObject* news = GameObject::Create("News");
  // Kept inactive until summary, headline and crawl refer to one another, because their lines are
  // written when they start.
  news->SetActive(false);
  auto* canvas = news->AddComponent<RectTransform>();
  canvas->SetSizeDelta(Vector2(1000.0f, 200.0f));
  // The scale halves the canvas width of 1000 to 500 units in the world, which the crawl's speed
  // has to take into account.
  news->transform().SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  auto* summary = news->AddComponent<RecordSummary>();
  auto* tint = GameObject::CreateChild("Band", *news)->AddComponent<Image>();
  summary->darkElements.push_back(tint);
  auto* typeout = GameObject::CreateChild("Headline", *news)->AddComponent<TextTypeout>();
  typeout->label = typeout->gameObject()->AddComponent<Text>();
  typeout->playOnStart = false;
  auto* headline = news->AddComponent<NewsHeadline>();
  headline->postGameSummary = summary;
  headline->headlineTypeout = typeout;
  GameObject* ticker = GameObject::CreateChild("Ticker", *news);
  auto* crawl = ticker->AddComponent<NewsCrawl>();
  crawl->postGameSummary = summary;
  crawl->label = ticker->AddComponent<Text>();
  crawl->canvasTransform = canvas;
  // Set as a share of the canvas width per second; at its start the crawl turns it into a speed.
  crawl->rate = 0.1f;
  news->SetActive(true);
  Frame();

  EXPECT_EQ(tint->color, summary->darkLossColor);
  // Checks the content handed to the typeout, which is whole at once while the label is still
  // being typed.
  EXPECT_EQ(typeout->content, "NOTHING" + kNbsp + "HAPPENED");
  EXPECT_EQ(crawl->label->text.substr(0, 11), " QUIET DAY ");
  // 0.1 of a width of 1000 at scale 0.5 makes 50 units per second.
  EXPECT_FLOAT_EQ(crawl->rate, 0.1f * 1000.0f * 0.5f);
  const float x = ticker->transform().position().x;
  engine->StepSeconds(1.0f);
  // One second at that speed moves the ticker 50 units to the left; the tolerance allows for whole
  // frames.
  EXPECT_NEAR(ticker->transform().position().x, x - 50.0f, 2.0f);
}

// After the win the failed first task is passed over and Protect decides, ahead of the later
// passed one. After the loss the failed Target decides. If no task fits, as in a loss with
// everything passed or an empty list, the result is Undefined.
TEST(PostGameSummary, TheDecidingTaskIsTheFirstPassedAfterAWinAndTheFirstNotPassedAfterALoss) {
  auto task = [](Task::Directive d, Result r) {
    Task t;
    t.directive = d;
    t.state.SetValue(r);
    return t;
  };
  const std::vector<Task> tasks = {task(Task::Directive::Target, Result::Fail),
                                   task(Task::Directive::Protect, Result::Pass),
                                   task(Task::Directive::DestroyMoreThan, Result::Pass)};
  EXPECT_EQ(PostGameSummary::DecidingDirective(tasks, true), Task::Directive::Protect);
  EXPECT_EQ(PostGameSummary::DecidingDirective(tasks, false), Task::Directive::Target);
  EXPECT_EQ(PostGameSummary::DecidingDirective({tasks[1]}, false), Task::Directive::Undefined);
  EXPECT_EQ(PostGameSummary::DecidingDirective({}, true), Task::Directive::Undefined);
}

}  // namespace

// Stands outside the unnamed namespace, whose class is still visible here within the same source
// file.
REGISTER_TYPE(RecordSummary)
