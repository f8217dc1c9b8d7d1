/*
 * Holds command-line handling to exact results in three areas: splitting words into options and
 * positionals, naming a default output file, and turning a monitor word into an area. The option
 * cases go through Parse, which hands ParseOptions one small table, and then look at the returned
 * values or at the UsageError text. The name cases pass a fixed time and a callback over a set, so
 * neither the clock nor the disk has a say. The monitor cases take two steps, ParseMonitorChoice
 * for the word and ChosenMonitorArea for a made-up monitor list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli/DefaultOutputName.h"
#include "cli/MonitorChoice.h"
#include "cli/OptionParser.h"
#include "cli/Subcommand.h"
#include "imaging/Exceptions.h"

namespace snaplark {
namespace {

// The last field completes the "needs ..." message; nullptr marks an option that takes no value,
// which is why --clipboard=yes is an error.
constexpr OptionSpec kSpecs[] = {
    {'d', "delay", "a number of seconds"}, {'o', "output", "a file name"}, {'c', "clipboard", nullptr}};

ParsedOptions Parse(std::vector<std::string> words) {
  // These pointers lead into words, which is a copy owned by this function and outlives the call.
  // No program name goes in front, so the first word is parsed like the rest.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), kSpecs);
}

TEST(OptionParser, ShortLongAndInlineFormsGiveTheSameValues) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"desktop", "-d", "5", "-o", "x.png", "-c"},
        std::vector<std::string>{"--delay", "5", "desktop", "--output", "x.png", "--clipboard"},
        std::vector<std::string>{"--delay=5", "--output=x.png", "-c", "desktop"}}) {
    const ParsedOptions parsed = Parse(words);
    EXPECT_EQ(parsed.Value("delay"), "5");
    EXPECT_EQ(parsed.Value("output"), "x.png");
    EXPECT_TRUE(parsed.Has("clipboard"));
    EXPECT_EQ(parsed.positional, std::vector<std::string>{"desktop"});
  }
}

TEST(OptionParser, DashIsAWordAndDoubleDashEndsTheOptions) {
  // The first "-" is consumed as the value of -o. The "--" itself is dropped, and the -d after it
  // is positional, so delay stays unset.
  const ParsedOptions parsed = Parse({"-o", "-", "--", "-d", "-"});
  EXPECT_EQ(parsed.Value("output"), "-");
  EXPECT_FALSE(parsed.Has("delay"));
  EXPECT_EQ(parsed.positional, (std::vector<std::string>{"-d", "-"}));
}

TEST(OptionParser, WrongUseIsAUsageErrorNamingTheOption) {
  // Long names must match in full, so --dela is not short for --delay, and -dd is not -d with the
  // value "d". An empty value counts as a missing one in both forms. The message repeats the
  // spelling used, -d or --delay, without the "=".
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--dela", "5"}, "unknown option '--dela'"},
      {{"-dd"}, "unknown option '-dd'"},
      {{"-d"}, "-d needs a number of seconds"},
      {{"--delay"}, "--delay needs a number of seconds"},
      {{"--delay="}, "--delay needs a number of seconds"},
      {{"-o", ""}, "-o needs a file name"},
      {{"--clipboard=yes"}, "--clipboard takes no value"},
  };
  for (const auto& [words, message] : cases) {
    try {
      Parse(words);
      ADD_FAILURE() << "no error for " << words[0];
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

TEST(DefaultOutputName, TimeStampedAndCountedPastTakenNames) {
  std::tm time{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 come out as 2026-12.
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 6;
  time.tm_hour = 7;
  time.tm_min = 5;
  time.tm_sec = 9;
  std::set<std::string> taken;
  const auto isTaken = [&](const std::string& name) { return taken.count(name) != 0; };
  EXPECT_EQ(DefaultOutputName(time, ".png", isTaken), "Snaplark_2026-12-06_07-05-09.png");
  // Numbering starts at 2, so with the plain name and _2 taken the next is _3. The extension is
  // part of the name looked up, so the .jpg name is still free and gets no number.
  taken = {"Snaplark_2026-12-06_07-05-09.png", "Snaplark_2026-12-06_07-05-09_2.png"};
  EXPECT_EQ(DefaultOutputName(time, ".png", isTaken), "Snaplark_2026-12-06_07-05-09_3.png");
  EXPECT_EQ(DefaultOutputName(time, ".jpg", isTaken), "Snaplark_2026-12-06_07-05-09.jpg");
}

TEST(MonitorChoice, WordsAndTheAreasTheyChoose) {
  const std::vector<TMonitor> monitors = {{"LEFT", TRect{0, 0, 1920, 1080}, false},
                                          {"RIGHT", TRect{1920, 0, 3200, 1024}, true}};
  // The bounds of both monitors together: RIGHT ends at 1024, so "all" also covers 56 rows below
  // it that belong to no monitor.
  const TRect desktop{0, 0, 3200, 1080};
  struct Case {
    const char* word;
    TRect area;
  };
  for (const Case& c : {Case{"0", TRect{0, 0, 1920, 1080}}, Case{"1", TRect{1920, 0, 3200, 1024}},
                        Case{"primary", TRect{1920, 0, 3200, 1024}}, Case{"all", TRect{0, 0, 3200, 1080}}}) {
    const std::optional<MonitorChoice> choice = ParseMonitorChoice(c.word);
    ASSERT_TRUE(choice) << c.word;
    EXPECT_EQ(ChosenMonitorArea(monitors, *choice, desktop), c.area) << c.word;
  }
  for (const char* word : {"", "-1", "1x", "Primary", "ALL", " 1"}) EXPECT_FALSE(ParseMonitorChoice(word)) << word;
  // "2" is a well-formed word, since parsing knows nothing of the monitors; the index is checked
  // against the list only when the area is chosen.
  EXPECT_THROW(ChosenMonitorArea(monitors, *ParseMonitorChoice("2"), desktop), Exception);
}

TEST(MonitorChoice, WithoutAPrimaryTheMonitorAtTheOriginWithoutMonitorsTheDesktop) {
  // The monitor at the origin is listed second, so simply taking the first entry would fail here.
  const std::vector<TMonitor> unmarked = {{"B", TRect{1920, 0, 3840, 1080}, false},
                                          {"A", TRect{0, 0, 1920, 1080}, false}};
  const TRect desktop{0, 0, 3840, 1080};
  EXPECT_EQ(ChosenMonitorArea(unmarked, *ParseMonitorChoice("primary"), desktop), (TRect{0, 0, 1920, 1080}));
  EXPECT_EQ(ChosenMonitorArea({}, *ParseMonitorChoice("primary"), desktop), desktop);
  EXPECT_EQ(ChosenMonitorArea({}, *ParseMonitorChoice("all"), desktop), desktop);
  // A numbered monitor has no fallback to the desktop, unlike "primary" and "all".
  EXPECT_THROW(ChosenMonitorArea({}, *ParseMonitorChoice("0"), desktop), Exception);
}

}  // namespace
}  // namespace snaplark
