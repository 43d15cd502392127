// test_man_page.cpp: the manual page and --help cannot drift apart: both
// name exactly the options the parser takes, and the same switches.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "ShowOptions.h"

namespace {

std::string ReadText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every word that stands right after `before`, is made of one or more
// characters that `belongs` accepts, and is followed by `after`. (A hand-written scan: GCC's
// std::regex trips -Wmaybe-uninitialized in the sanitizer build.)
std::set<std::string> WordsBetween(const std::string& text, const std::string& before, int (*belongs)(int),
                                   const std::string& after) {
  std::set<std::string> found;
  for (size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
    size_t end = at + before.size();
    while (end < text.size() && belongs(static_cast<unsigned char>(text[end]))) ++end;
    const size_t start = at + before.size();
    if (end > start && text.compare(end, after.size(), after) == 0) found.insert(text.substr(start, end - start));
  }
  return found;
}

std::set<std::string> WithPrefix(const std::string& prefix, const std::set<std::string>& words) {
  std::set<std::string> prefixed;
  for (const std::string& word : words) prefixed.insert(prefix + word);
  return prefixed;
}

// Text from the line that starts Heading up to the next heading.
std::string Section(const std::string& text, const std::string& heading) {
  const size_t start = text.find(heading);
  if (start == std::string::npos) return {};
  const size_t end = text.find("\n.SH ", start + heading.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// An option's name after its "--": lower-case words joined by hyphens.
int OptionChar(int c) { return std::islower(c) || c == '-'; }

// The page with roff's \- back to plain minus signs.
std::string Unescaped(std::string page) {
  for (size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);
  return page;
}

TEST(ManPage, NamesExactlyTheOptionsOfTheParserAsHelpDoes) {
  const std::string parser = ReadText(FERROLITH_OPTION_PARSER);
  const std::string page = ReadText(FERROLITH_MAN_PAGE);
  ASSERT_FALSE(parser.empty()) << "cannot read " << FERROLITH_OPTION_PARSER;
  ASSERT_FALSE(page.empty()) << "cannot read " << FERROLITH_MAN_PAGE;
  // The parser compares each argument with its options' names.
  const std::set<std::string> options = WithPrefix("--", WordsBetween(parser, "argument == \"--", OptionChar, "\""));
  ASSERT_GE(options.size(), 10u);
  for (const std::string& option : options)
    EXPECT_EQ(ParseShowOptions({option}).Error.find("unknown option"), std::string::npos) << option;
  EXPECT_EQ(WithPrefix("--", WordsBetween(ShowUsage({}), "--", OptionChar, "")), options);
  // roff writes each minus sign of an option as \-.
  EXPECT_EQ(WithPrefix("--", WordsBetween(Unescaped(page), "--", OptionChar, "")), options);
}

TEST(ManPage, NamesTheSwitchesHelpNames) {
  const std::string page = ReadText(FERROLITH_MAN_PAGE);
  const std::set<std::string> inHelp = WordsBetween(ShowUsage({}), "\n  ", isupper, " ");
  EXPECT_EQ(inHelp, (std::set<std::string>{"DEBUG", "NOVSYNC", "SHOWFPS"}));
  EXPECT_EQ(WordsBetween(Section(page, ".SH SWITCHES"), "\n.TP\n.B ", isupper, "\n"), inHelp);
}

}  // namespace
