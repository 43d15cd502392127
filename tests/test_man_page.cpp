// test_man_page.cpp: the manual page and --help cannot drift apart: both
// name exactly the options the parser takes, and the same switches.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ShowOptions.h"

namespace {

std::string ReadText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The first group of every match of Pattern in Text.
std::set<std::string> Matches(const std::string& text, const char* pattern) {
  std::set<std::string> found;
  const std::regex expression(pattern);
  for (auto match = std::sregex_iterator(text.begin(), text.end(), expression); match != std::sregex_iterator(); ++match)
    found.insert((*match)[1].str());
  return found;
}

// Text from the line that starts Heading up to the next heading.
std::string Section(const std::string& text, const std::string& heading) {
  const size_t start = text.find(heading);
  if (start == std::string::npos) return {};
  const size_t end = text.find("\n.SH ", start + heading.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ManPage, NamesExactlyTheOptionsOfTheParserAsHelpDoes) {
  const std::string parser = ReadText(FERROLITH_OPTION_PARSER);
  const std::string page = ReadText(FERROLITH_MAN_PAGE);
  ASSERT_FALSE(parser.empty()) << "cannot read " << FERROLITH_OPTION_PARSER;
  ASSERT_FALSE(page.empty()) << "cannot read " << FERROLITH_MAN_PAGE;
  // The parser compares each argument with its options' names.
  const std::set<std::string> options = Matches(parser, R"re(argument == "(--[a-z]+)")re");
  ASSERT_GE(options.size(), 10u);
  for (const std::string& option : options)
    EXPECT_EQ(ParseShowOptions({option}).Error.find("unknown option"), std::string::npos) << option;
  EXPECT_EQ(Matches(ShowUsage({}), R"((--[a-z]+))"), options);
  // roff writes each minus sign of an option as \-.
  std::set<std::string> inPage;
  for (const std::string& option : Matches(page, R"(\\-\\-([a-z]+))")) inPage.insert("--" + option);
  EXPECT_EQ(inPage, options);
}

TEST(ManPage, NamesTheSwitchesHelpNames) {
  const std::string page = ReadText(FERROLITH_MAN_PAGE);
  const std::set<std::string> inHelp = Matches(ShowUsage({}), R"(\n  ([A-Z]+) )");
  EXPECT_EQ(inHelp, (std::set<std::string>{"DEBUG", "NOVSYNC", "SHOWFPS"}));
  EXPECT_EQ(Matches(Section(page, ".SH SWITCHES"), R"(\n\.TP\n\.B ([A-Z]+)\n)"), inHelp);
}

}  // namespace
